/*
 * Works out how a graphic looks and whether it is hit from its own colour and rect and from the
 * canvases and canvas groups above it.
 */
#include "platform/engine/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"

namespace engine {

Color Graphic::drawnColor() const {
    return color_ * tint_;
}

RectTransform* Graphic::rectTransform() const {
    return ComponentCast<RectTransform>(transform());
}

Canvas* Graphic::canvas() const {
    return GetComponentInParent<Canvas>(true);
}

bool Graphic::IsDrawn() const {
    return isActiveAndEnabled() && detail::UnderEnabledCanvases(gameObject());
}

// Three alphas of 0.5 give 0.125. drawnColor leaves the groups' share out.
float Graphic::EffectiveAlpha() const {
    return color_.a * tint_.a * CanvasGroup::EffectiveAlpha(gameObject());
}

bool Graphic::Raycast(Vector2 screenPoint, const Camera* camera) const {
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, camera);
}

}  // namespace engine
