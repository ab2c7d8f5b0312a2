#pragma once
// A page-snapping scroll view. The pages are the active children of `content`, each the size
// of the viewport; vertical views stack them bottom-up (child 0 lowest), horizontal ones left
// to right. A drag moves the content and snaps to a page when it ends; the wheel steps a page.
#include "platform/engine/GameObject.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine {

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // unset: this object's rect
    bool vertical = true;
    float swipeThreshold = 0.15f;  // share of a page a drag must cover to turn the page

    int currentPage() const { return page_; }
    int pageCount() const;
    // Places the pages and the content again (after pages were added, removed or resized).
    void Relayout();
    // A page outside 0 … pageCount - 1 is ignored.
    void GoToPage(int page);

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void OnEnable() override;

private:
    RectTransform* View() const;
    float PageExtent() const;
    float Along(Vector2 v) const { return vertical ? v.y : v.x; }
    void PlaceContent(float offset);  // offset in view units along the axis, 0 = page 0
    bool LocalPoint(Vector2 screen, const PointerEventData& e, Vector2& out) const;

    int page_ = 0;
    bool dragging_ = false;
    float dragStartOffset_ = 0;
    Vector2 dragStartPoint_;
    float offset_ = 0;
};

}  // namespace engine

namespace engine {}  // namespace engine
