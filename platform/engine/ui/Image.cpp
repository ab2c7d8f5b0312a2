/*
 * Holds the image setters that need more than an assignment, and registers the fields of Image and
 * Outline by name, with ranges for some of them.
 */
#include "platform/engine/ui/Image.h"

#include <cmath>

#include "platform/engine/math/Mathf.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiFields.h"

namespace engine {

void Image::SetFillAmount(float amount) {
    // NaN is tested first because it fails every ordered comparison and could slip through a
    // clamp.
    fillAmount_ = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount);
}

// A sprite is kept only if it has this name and no texture of its own; one with a texture is
// replaced by the named one.
void Image::SetSpriteName(const std::string& name) {
    if (name.empty())
        sprite_.reset();
    else if (!sprite_ || sprite_->name != name || sprite_->texture)
        sprite_ = Sprite::Named(name);
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite_) return;
    // With both anchors at one point the size delta is the whole size: a 64 by 32 sprite gives
    // (64, 32).
    rt->SetAnchors(rt->anchorMin(), rt->anchorMin());
    rt->SetSizeDelta({sprite_->rect.width, sprite_->rect.height});
}

}  // namespace engine

namespace engine {

[[maybe_unused]] static const bool vdr_ui_registered_Image =
    detail::UiType<Image>("Image")
        .With(detail::GraphicFields<Image>)
        .Property("sprite", &Image::spriteName, &Image::SetSpriteName)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Register();

[[maybe_unused]] static const bool vdr_ui_registered_Outline =
    detail::UiType<Outline>("Outline")
        .Field("effectColor", &Outline::effectColor)
        .Field("effectDistance", &Outline::effectDistance)
        .Register();

// The upper bounds of type and fillMethod are their last enumerators, so they must grow with the
// enums.
VDR_FIELD_RANGE(Image, type, 0, 3);
VDR_FIELD_RANGE(Image, fillMethod, 0, 4);
VDR_FIELD_RANGE(Image, fillOrigin, 0, 3);
VDR_FIELD_RANGE(Image, fillAmount, 0, 1);

}  // namespace engine
