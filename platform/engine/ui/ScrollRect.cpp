/*
 * Turns pointer and wheel input into a page index and a matching content offset. Relayout gives
 * each page its slot, and PlaceContent is the one place that stores the offset and moves the
 * content, so the two stay in step. Dragging slides the offset freely between the first and last
 * page; ending the drag picks a page and snaps to it.
 */
#include "platform/engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/UiFields.h"

namespace engine {

namespace {
// Rebuilt on each call, so activating or deactivating a child changes the count at once, while
// positions wait for Relayout.
std::vector<RectTransform*> Pages(RectTransform* content) {
    std::vector<RectTransform*> out;
    for (Transform* t : content->children())
        if (auto* rt = dynamic_cast<RectTransform*>(t); rt && rt->gameObject()->activeSelf())
            out.push_back(rt);
    return out;
}
}  // namespace

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.TryGet()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

float ScrollRect::PageExtent() const {
    RectTransform* v = View();
    return v ? Along(v->size()) : 0.0f;
}

int ScrollRect::pageCount() const {
    RectTransform* c = content.TryGet();
    return c ? static_cast<int>(Pages(c).size()) : 0;
}

// The content moves against the offset: at offset 200 a vertical content sits at y = -200,
// bringing page 1 of 200-unit pages into view.
void ScrollRect::PlaceContent(float offset) {
    offset_ = offset;
    if (RectTransform* c = content.TryGet())
        c->SetAnchoredPosition(vertical ? Vector2{0, -offset} : Vector2{-offset, 0});
}

void ScrollRect::Relayout() {
    RectTransform* c = content.TryGet();
    RectTransform* v = View();
    if (!c || !v) return;
    Vector2 pageSize = v->size();
    auto pages = Pages(c);
    for (size_t i = 0; i < pages.size(); ++i) {
        RectTransform* p = pages[i];
        float at = static_cast<float>(i);
        p->SetAnchors(Vector2::zero, Vector2::zero);
        p->SetSizeDelta(pageSize);
        Vector2 corner = vertical ? Vector2{0, at * pageSize.y} : Vector2{at * pageSize.x, 0};
        // Adding pivot times size puts the page's lower-left corner on its slot whatever its
        // pivot. For 300 x 200 pages with a centred pivot, vertical page 1 goes to (150, 300).
        p->SetAnchoredPosition(corner + Vector2::Scale(p->pivot(), pageSize));
    }
    float n = static_cast<float>(pages.size());
    c->SetAnchors(Vector2::zero, Vector2::zero);
    c->SetPivot(Vector2::zero);
    c->SetSizeDelta(vertical ? Vector2{pageSize.x, n * pageSize.y} : Vector2{n * pageSize.x, pageSize.y});
    // The inner max keeps the upper bound at 0 when there are no pages, since std::clamp needs low
    // <= high.
    page_ = std::clamp(page_, 0, std::max(0, static_cast<int>(pages.size()) - 1));
    PlaceContent(static_cast<float>(page_) * PageExtent());
}

void ScrollRect::GoToPage(int page) {
    if (page < 0 || page >= pageCount()) return;
    page_ = page;
    PlaceContent(static_cast<float>(page) * PageExtent());
}

bool ScrollRect::LocalPoint(Vector2 screen, const PointerEventData& e, Vector2& out) const {
    return RectTransformUtility::ScreenPointToLocalPointInRectangle(View(), screen, e.pressEventCamera(),
                                                                    out);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {}

// dragging_ is set only once the press point converts; until then OnDrag and OnEndDrag do nothing.
void ScrollRect::OnBeginDrag(PointerEventData& e) {
    // Measured from the press, so the content stays under the finger from the first move.
    if (e.button != PointerButton::Left || !content.IsLive() ||
        !LocalPoint(e.pressPosition, e, dragStartPoint_))
        return;
    dragging_ = true;
    dragStartOffset_ = offset_;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    Vector2 p;
    if (!dragging_ || !LocalPoint(e.position, e, p)) return;
    float last = std::max(0.0f, static_cast<float>(pageCount() - 1) * PageExtent());
    // Measured in the view's space, which moving the content leaves alone. From offset 200, a
    // pointer 50 further along the axis gives 150.
    PlaceContent(std::clamp(dragStartOffset_ - Along(p - dragStartPoint_), 0.0f, last));
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    if (!dragging_) return;
    dragging_ = false;
    float extent = PageExtent();
    int count = pageCount();
    if (!(extent > 0) || count == 0) return;
    float moved = offset_ - dragStartOffset_;
    int target = static_cast<int>(std::lround(offset_ / extent));
    // A short swipe still turns the page. With extent 200, going from 200 to 240 rounds back to
    // page 1, but 40 passes the threshold of 30 (0.15 x 200), so the target is page 2.
    if (target == page_ && std::fabs(moved) >= swipeThreshold * extent) target += moved > 0 ? 1 : -1;
    page_ = std::clamp(target, 0, count - 1);
    PlaceContent(static_cast<float>(page_) * extent);
}

void ScrollRect::OnScroll(PointerEventData& e) {
    float d = e.scrollDelta.y != 0 ? e.scrollDelta.y : e.scrollDelta.x;
    if (d > 0)
        GoToPage(page_ + 1);
    else if (d < 0)
        GoToPage(page_ - 1);
}

void ScrollRect::OnEnable() {
    Relayout();
}

}  // namespace engine

namespace engine {

[[maybe_unused]] static const bool vdr_ui_registered_ScrollRect =
    detail::UiType<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("vertical", &ScrollRect::vertical)
        .Field("swipeThreshold", &ScrollRect::swipeThreshold)
        .Register();

VDR_FIELD_RANGE(ScrollRect, swipeThreshold, 0, 1);

}  // namespace engine
