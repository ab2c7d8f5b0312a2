/*
 * Registers the polyline's points and thickness beside the shared graphic fields, so templates can
 * set them, with thickness limited to 0..1000.
 */
#include "platform/engine/ui/UILineRenderer.h"
#include "platform/engine/ui/UiFields.h"

namespace engine {

[[maybe_unused]] static const bool vdr_ui_registered_UILineRenderer =
    detail::UiType<UILineRenderer>("UILineRenderer")
        .With(detail::GraphicFields<UILineRenderer>)
        .Field("points", &UILineRenderer::points)
        .Field("lineThickness", &UILineRenderer::lineThickness)
        .Register();

VDR_FIELD_RANGE(UILineRenderer, lineThickness, 0, 1000);

}  // namespace engine
