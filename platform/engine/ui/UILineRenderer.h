#pragma once
// A polyline in the rect's local space (canvas units), drawn in the graphic's colour.
#include <vector>

#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/Graphic.h"

namespace engine {

class UILineRenderer : public Graphic {
public:
    UILineRenderer() { raycastTarget = false; }
    std::vector<Vector2> points;
    float lineThickness = 2;
};

}  // namespace engine

namespace engine {}  // namespace engine
