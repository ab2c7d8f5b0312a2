#pragma once
// Something drawn in a UI tree and hit by pointer rays within its rect.
#include "platform/engine/Component.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"

namespace engine {

class Camera;
class Canvas;
class RectTransform;

class Graphic : public Behaviour {
public:
    const Color& color() const { return color_; }
    virtual void SetColor(const Color& c) { color_ = c; }
    // Set by a selectable's colour transition; multiplies the colour when drawn.
    const Color& tint() const { return tint_; }
    void SetTint(const Color& c) { tint_ = c; }
    Color drawnColor() const;

    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The nearest canvas over it (its own object included).
    Canvas* canvas() const;
    // Active, enabled and under canvases that are all enabled.
    bool IsDrawn() const;
    // Colour alpha times tint alpha times the canvas groups over it.
    float EffectiveAlpha() const;
    // Whether a pointer ray at the screen point hits it.
    virtual bool Raycast(Vector2 screenPoint, const Camera* camera) const;

private:
    Color color_ = Color::white;
    Color tint_ = Color::white;
};

}  // namespace engine
