#pragma once
// The palette on the colour picker screen: dragging over it previews the colour of the texel under
// the finger on the armory dummy; lifting the finger stores it in the current equipment set.
#include <cstdint>
#include <memory>
#include <vector>

#include "game/core/GameEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/EventData.h"

namespace engine {
class Canvas;
class Image;
class RectTransform;
struct Sprite;
}  // namespace engine

namespace VDR {

// In content: {"name": "Skin", "width": 4, "height": 2, "texels": ["#RRGGBB", ...]}, rows from the
// bottom up, each left to right; every texel given, each side 1 to 256.
struct PaletteSprite : std::shared_ptr<engine::Sprite> {};

class ColorPickerUi : public engine::Behaviour,
                      public engine::IPointerDownHandler,
                      public engine::IDragHandler,
                      public engine::IPointerUpHandler {
public:
    PaletteSprite eyesPalette;
    PaletteSprite mainPalette;
    PaletteSprite scleraPalette;
    engine::Ref<engine::Canvas> canvas;
    engine::Vector2 pointerPosition;
    ItemSlot slot = ItemSlot::None;
    engine::Color currentColor = engine::Color::white;
    engine::Ref<engine::Image> paletteImage;
    std::vector<engine::Color> palettePixels;
    int textureWidth = 0, textureHeight = 0;
    engine::Vector2 normalizedPosition;
    float screenWidth = 0, screenHeight = 0;
    float minY = 0, maxY = 0, minX = 0, maxX = 0;
    bool measured = false;
    std::int32_t openingValue = -1;
    engine::Ref<engine::RectTransform> rectangle;

    void Open(ItemSlot editedSlot);
    void ApplyStoredColor();
    // Drags before the palette is measured, or over a rectangle of no size, pick nothing.
    void PickAt(engine::Vector2 position);
    void StoreCurrentColor();
    const std::shared_ptr<engine::Sprite>& GetPaletteFor(ItemSlot editedSlot) const;

    void OnPointerDown(engine::PointerEventData&) override {}
    void OnDrag(engine::PointerEventData& e) override { PickAt(e.position); }
    void OnPointerUp(engine::PointerEventData&) override { StoreCurrentColor(); }

private:
    engine::Coroutine Measure();
};

}  // namespace VDR
