#pragma once
// Sets the scale factor of the root canvas on its object: constant, or from the screen size
// against a reference resolution.
#include "platform/engine/Component.h"
#include "platform/engine/math/Vector2.h"

namespace engine {

class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;  // ConstantPixelSize
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0 width, 1 height, between: blended in log space

    // The factor for the current screen.
    float ComputeScaleFactor() const;
};

}  // namespace engine

namespace engine {}  // namespace engine
