/*
 * Turns pointer events on a control's copy into moves and reports them to ControlsSettingsManager.
 * A press records dragOffset and announces the copy, each drag event uses that offset to place it,
 * and the end of the drag reports where it stands.
 */
#include "game/ui/input/ControlElementVisualizer.h"

#include "game/ui/input/ControlsSettingsManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/input/Input.h"

namespace VDR {

void ControlElementVisualizer::Awake() {
    myRectTransform = gameObject()->GetComponent<engine::RectTransform>();
}

void ControlElementVisualizer::OnPointerDown(engine::PointerEventData& e) {
    if (const engine::RectTransform* rect = myRectTransform.TryGet()) {
        const engine::Vector3 p = rect->position();
        // Keeps the grabbed point under the finger: a press at (110, 205) on a copy at (100, 200)
        // stores (10, 5), and a drag to (150, 215) then asks for (140, 210).
        dragOffset = {e.position.x - p.x, e.position.y - p.y};
    }
    ControlsSettingsManager::NotifyElementPressed(myRectTransform.TryGet());
}

void ControlElementVisualizer::OnDrag(engine::PointerEventData& e) {
    if (engine::Input::touchCount() > 1) return;
    engine::RectTransform* rect = myRectTransform.TryGet();
    const engine::Vector2 candidate = e.position - dragOffset;
    // Outside its borders the copy waits where it was last accepted rather than sliding along the edge.
    if (!rect || !engine::RectTransformUtility::RectangleContainsScreenPoint(borders.TryGet(), candidate))
        return;
    rect->SetPosition({candidate.x, candidate.y, 0});
}

void ControlElementVisualizer::OnEndDrag(engine::PointerEventData&) {
    dragOffset = {0, 0};
    const engine::RectTransform* rect = myRectTransform.TryGet();
    const engine::Vector3 p = rect ? rect->position() : engine::Vector3::zero;
    // Reports the copy's last accepted position, not the pointer's, which may have ended outside
    // the borders.
    ControlsSettingsManager::NotifyElementDragEnded({p.x, p.y});
}

VDR_COMPONENT(ControlElementVisualizer, borders);
VDR_REQUIRED_REFS(ControlElementVisualizer, borders);

}  // namespace VDR
