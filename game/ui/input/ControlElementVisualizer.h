#pragma once
// The drag handle on each editor copy of the controls panel: a press selects the copy, a drag with
// one finger moves it while it stays inside its borders, and the drag's end commits its position.
#include "platform/engine/Component.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/RectTransform.h"

namespace VDR {

class ControlElementVisualizer : public engine::Behaviour,
                                 public engine::IPointerDownHandler,
                                 public engine::IDragHandler,
                                 public engine::IEndDragHandler {
public:
    engine::Ref<engine::RectTransform> myRectTransform;
    engine::Ref<engine::RectTransform> borders;
    engine::Vector2 dragOffset;

    void Awake() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
};

}  // namespace VDR
