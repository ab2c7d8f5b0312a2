#pragma once
// A polyline in the rect's local space (canvas units), drawn in the graphic's colour.
#include <vector>

#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/UiFields.h"

namespace engine {

class UILineRenderer : public Graphic {
public:
    UILineRenderer() { raycastTarget = false; }
    std::vector<Vector2> points;
    float lineThickness = 2;
};

}  // namespace engine

namespace engine {
inline const bool vdr_ui_registered_UILineRenderer =
    detail::UiType<UILineRenderer>("UILineRenderer")
        .With(detail::GraphicFields<UILineRenderer>)
        .Field("points", &UILineRenderer::points)
        .Field("lineThickness", &UILineRenderer::lineThickness)
        .Register();
}  // namespace engine
