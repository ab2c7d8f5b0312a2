/*
 * Reads palettes from content as textures, and turns a pointer position over the shown palette
 * into a texel colour. Open sets the slot, the colour to return to and the texel copy, while the
 * coroutine Measure supplies the screen bounds; PickAt needs both and ignores drags until they are
 * there. A pick changes currentColor and the preview. The equipment set is written by
 * StoreCurrentColor when the pointer is lifted, and by ApplyStoredColor.
 */
#include "game/ui/armory/ColorPickerUi.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "game/actor/EquipmentSet.h"
#include "game/core/GameUtils.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/ui/armory/Armory.h"
#include "platform/engine/Fields.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Sprite.h"

namespace engine {

template <>
struct FieldTraits<VDR::PaletteSprite> {
    static void Read(const TemplateJson& j, VDR::PaletteSprite& out, const FieldReader& r) {
        r.Expect(j.is_object(), j, "a palette object");
        std::string name;
        std::int32_t width = 0, height = 0;
        std::vector<Color> texels;
        detail::ForEachMember(j, r, [&](std::string_view key, const TemplateJson& value) {
            if (key == "name")
                FieldTraits<std::string>::Read(value, name, r.At(".name"));
            else if (key == "width")
                FieldTraits<std::int32_t>::Read(value, width, r.At(".width"));
            else if (key == "height")
                FieldTraits<std::int32_t>::Read(value, height, r.At(".height"));
            else if (key == "texels")
                FieldTraits<std::vector<Color>>::Read(value, texels, r.At(".texels"));
            else
                r.At("." + std::string(key)).Fail("unknown field");
        });
        // A missing width or height is still 0 and fails here. The check comes before the product
        // so that no negative side is cast to size_t; a 4 by 2 palette then needs exactly 8
        // texels.
        if (width < 1 || width > 256 || height < 1 || height > 256)
            r.Fail("width and height must be 1 to 256");
        if (texels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
            r.At(".texels").Fail("holds " + std::to_string(texels.size()) + " texels, not width x height");
        auto texture = std::make_shared<Texture2D>(name, width, height);
        std::vector<Color32> pixels(texels.begin(), texels.end());
        texture->SetPixels32(std::move(pixels));
        out = VDR::PaletteSprite{Sprite::Create(std::move(texture), name)};
    }
};

}  // namespace engine

namespace VDR {

void ColorPickerUi::Open(ItemSlot editedSlot) {
    // Started first because Measure also finds paletteImage, which receives the sprite further
    // down. Once measured, later openings reuse the bounds.
    if (!measured) StartCoroutine(Measure());
    slot = editedSlot;
    openingValue =
        EquipmentSetsContainer::GetSetByIndex(EquipmentSetsContainer::GetSelectedIndex()).GetItemId(slot);
    ApplyStoredColor();
    const std::shared_ptr<engine::Sprite>& palette = GetPaletteFor(slot);
    if (engine::Image* image = paletteImage.TryGet()) image->SetSprite(palette);
    // Emptied first so that a slot without a palette texture leaves nothing to pick, instead of
    // the texels of the slot opened before.
    palettePixels.clear();
    textureWidth = textureHeight = 0;
    if (palette && palette->texture) {
        palettePixels = palette->texture->GetPixels();
        textureWidth = palette->texture->width();
        textureHeight = palette->texture->height();
    }
}

// Goes back to openingValue, which picks leave untouched, so it also undoes colours stored since
// the opening.
void ColorPickerUi::ApplyStoredColor() {
    currentColor = GameUtils::IntToColor32(openingValue);
    if (Armory* armory = Armory::GetInstance()) armory->PreviewColour(slot, currentColor);
    EquipmentSetsContainer::SetColour(slot, currentColor);
}

void ColorPickerUi::PickAt(engine::Vector2 position) {
    // The negated comparisons also turn away a NaN size, and a positive size keeps minX from
    // exceeding maxX, as std::clamp requires.
    if (!measured || !(screenWidth > 0) || !(screenHeight > 0) || palettePixels.empty()) return;
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
    const float x = std::clamp(position.x, minX, maxX);
    const float y = std::clamp(position.y, minY, maxY);
    pointerPosition = {x, y};
    // With minX 100, width 400 and x 300 this gives 0.5, which on a texture 4 wide is column 2.
    // The right edge gives 1.0, so 4, and is held to column 3 below.
    normalizedPosition = {(x - minX) / screenWidth, (y - minY) / screenHeight};
    // Clamped in float first: a value out of int range (or NaN) must never reach the cast.
    const float fx = std::clamp(normalizedPosition.x * static_cast<float>(textureWidth), 0.0f,
                                static_cast<float>(textureWidth - 1));
    const float fy = std::clamp(normalizedPosition.y * static_cast<float>(textureHeight), 0.0f,
                                static_cast<float>(textureHeight - 1));
    const int px = static_cast<int>(fx);
    const int py = static_cast<int>(fy);
    currentColor =
        palettePixels[static_cast<size_t>(py) * static_cast<size_t>(textureWidth) + static_cast<size_t>(px)];
    if (Armory* armory = Armory::GetInstance()) armory->PreviewColour(slot, currentColor);
}

// A press without a drag picks nothing, so lifting the pointer then stores the colour that was
// already current.
void ColorPickerUi::StoreCurrentColor() {
    EquipmentSetsContainer::SetColour(slot, currentColor);
}

// The range test relies on the order of ItemSlot: a slot placed between LipsColor and Cloth3Color
// gets mainPalette. A slot outside the named cases gets eyesPalette.
const std::shared_ptr<engine::Sprite>& ColorPickerUi::GetPaletteFor(ItemSlot editedSlot) const {
    const int s = static_cast<int>(editedSlot);
    if (s == static_cast<int>(ItemSlot::SkinColor) || s == static_cast<int>(ItemSlot::HairColor) ||
        (s >= static_cast<int>(ItemSlot::LipsColor) && s <= static_cast<int>(ItemSlot::Cloth3Color)))
        return mainPalette;
    if (editedSlot == ItemSlot::ScleraColor) return scleraPalette;
    return eyesPalette;
}

engine::Coroutine ColorPickerUi::Measure() {
    rectangle = dynamic_cast<engine::RectTransform*>(transform());
    paletteImage = GetComponent<engine::Image>();
    co_await engine::NextFrame{};
    engine::RectTransform* rect = rectangle.TryGet();
    if (!rect) co_return;
    const engine::Canvas* c = canvas.TryGet();
    // Converts the rectangle's own units to screen units: 200 wide at a scale of 1.5 becomes 300.
    // Without a canvas the size is taken as it is.
    const float scale = c ? c->scaleFactor() : 1.0f;
    screenWidth = rect->rect().width * scale;
    screenHeight = rect->rect().height * scale;
    const auto corners = rect->GetWorldCorners();
    minX = corners[0].x;
    minY = corners[0].y;
    // Nothing suspends between here and the end, so PickAt cannot see measured set while maxX and
    // maxY are still missing.
    measured = true;
    maxX = minX + screenWidth;
    maxY = minY + screenHeight;
}

VDR_COMPONENT(ColorPickerUi, eyesPalette, mainPalette, scleraPalette, canvas);

}  // namespace VDR
