#pragma once
// A control inside a scroll view that keeps drags and the wheel over it from the view: as the
// handler of these events on its object it takes them and drops them. The armory's selection frame
// carries one, so the list stays on the item being read.
#include "platform/engine/Component.h"
#include "platform/engine/ui/EventData.h"

namespace VDR {

class FixScrollRect : public engine::Behaviour,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler,
                      public engine::IScrollHandler {
public:
    void OnBeginDrag(engine::PointerEventData& /*e*/) override {}
    void OnDrag(engine::PointerEventData& /*e*/) override {}
    void OnEndDrag(engine::PointerEventData& /*e*/) override {}
    void OnScroll(engine::PointerEventData& /*e*/) override {}
};

}  // namespace VDR
