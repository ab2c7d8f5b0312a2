/*
 * Converts a rectangle in screen pixels to fractions of the screen and sets them as the anchors of
 * the listed panels, from Awake.
 */
#include "game/ui/framework/CanvasBoundsSetter.h"

#include "platform/engine/Fields.h"
#include "platform/engine/system/Screen.h"

void CanvasBoundsSetter::Awake() {
    ApplySafeArea(engine::Screen::safeArea());
}

void CanvasBoundsSetter::ApplySafeArea(const engine::Rect& area) {
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    // No size yet (a display being set up): anchors divided by zero would be NaN.
    if (!(width > 0) || !(height > 0)) return;
    // On a 2000 pixel wide screen, an area at x 100 with width 1800 gives 0.05 and 0.95.
    const engine::Vector2 anchorMin(area.x / width, area.y / height);
    const engine::Vector2 anchorMax((area.x + area.width) / width, (area.y + area.height) / height);
    for (auto& entry : rectTransforms) {
        // Set for empty entries too, so it ends as the last entry.
        panel = entry;
        if (engine::RectTransform* rect = entry.TryGet()) {
            rect->SetAnchorMin(anchorMin);
            rect->SetAnchorMax(anchorMax);
        }
    }
}

VDR_COMPONENT(CanvasBoundsSetter, rectTransforms);
