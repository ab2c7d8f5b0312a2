/*
 * Turns anchors, pivot and size delta into a local position and a rect, and maps screen points
 * onto that rect. Sizes are computed on demand from the parent's, while the position is stored in
 * the Transform, with reference_ remembering the anchor point it was placed from. Setters write
 * their fields, call Place where the position depends on them, and Changed where child rects must
 * follow. The utility half sends a ray into the rect's local space, asking an installed bridge for
 * it when there is a camera.
 */
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiFields.h"

#include <cmath>

namespace engine {

namespace {
Vector2 XY(const Vector3& v) {
    return {v.x, v.y};
}
}  // namespace

// Without a rect as parent this is zero, so the anchors add nothing and size() is the size delta
// alone.
Vector2 RectTransform::ParentSize() const {
    auto* p = ComponentCast<RectTransform>(parent());
    return p ? p->size() : Vector2::zero;
}

Vector2 RectTransform::ParentRectMin() const {
    auto* p = ComponentCast<RectTransform>(parent());
    if (!p) return Vector2::zero;
    Rect r = p->rect();
    return {r.x, r.y};
}

Vector2 RectTransform::AnchorReference() const {
    // The pivot picks a point between the anchors: anchors 0.2 and 0.6 with pivot 0.5 give 0.4,
    // which on a parent 200 wide is 80 from its left edge.
    Vector2 anchor = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    return ParentRectMin() + Vector2::Scale(ParentSize(), anchor);
}

Vector2 RectTransform::size() const {
    return Vector2::Scale(ParentSize(), anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::rect() const {
    Vector2 s = size();
    return Rect{-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

// Measured from the stored reference, not a fresh one, so after the parent's rect has changed it
// still gives the old value, which RefreshLayout then places again.
Vector2 RectTransform::anchoredPosition() const {
    return XY(localPosition()) - reference_;
}

void RectTransform::Place(Vector2 anchored) {
    // From here anchoredPosition() reads against the new reference, so callers take the old value
    // before calling Place.
    reference_ = AnchorReference();
    Vector3 lp = localPosition();
    Vector3 to{reference_.x + anchored.x, reference_.y + anchored.y, lp.z};
    if (to.x != lp.x || to.y != lp.y) SetLocalPosition(to);
}

void RectTransform::Changed() {
    for (Transform* c : children())
        if (auto* rt = ComponentCast<RectTransform>(c)) rt->RefreshLayout();
}

void RectTransform::RefreshLayout() {
    Place(anchoredPosition());
    Changed();
}

// No Changed call: the rect is relative to the pivot, so moving it leaves the children's layout as
// it was.
void RectTransform::SetAnchoredPosition(Vector2 v) {
    Place(v);
}

// Leaves the local position alone, so the copied reference_ gives the other's anchored position
// only once its local position is taken too.
void RectTransform::CopyLayoutFrom(const RectTransform& other) {
    anchorMin_ = other.anchorMin_;
    anchorMax_ = other.anchorMax_;
    pivot_ = other.pivot_;
    sizeDelta_ = other.sizeDelta_;
    reference_ = other.reference_;
    Changed();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    SetAnchors(v, anchorMax_);
}
void RectTransform::SetAnchorMax(Vector2 v) {
    SetAnchors(anchorMin_, v);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (min.x == anchorMin_.x && min.y == anchorMin_.y && max.x == anchorMax_.x && max.y == anchorMax_.y)
        return;
    Vector2 ap = anchoredPosition();
    anchorMin_ = min;
    anchorMax_ = max;
    Place(ap);
    Changed();
}

void RectTransform::SetPivot(Vector2 v) {
    if (v.x == pivot_.x && v.y == pivot_.y) return;
    Vector2 ap = anchoredPosition();
    pivot_ = v;
    Place(ap);
    Changed();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    if (v.x == sizeDelta_.x && v.y == sizeDelta_.y) return;
    sizeDelta_ = v;
    Changed();
}

// Moves the lower-left corner and keeps the upper-right one. With pivot 0.5, position 0 and size
// delta 100, going from -50 to -30 gives delta 80 and position 10, so the far side stays at 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 d = v - offsetMin();
    Vector2 ap = anchoredPosition() + Vector2::Scale(d, Vector2::one - pivot_);
    SetSizeDelta(sizeDelta_ - d);
    Place(ap);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 d = v - offsetMax();
    Vector2 ap = anchoredPosition() + Vector2::Scale(d, pivot_);
    SetSizeDelta(sizeDelta_ + d);
    Place(ap);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = axis == Axis::Horizontal ? 0 : 1;
    Vector2 s = sizeDelta_;
    // Solves size() for the delta: 300 on a parent 400 wide with anchors 0 and 1 gives -100.
    s[i] = size - ParentSize()[i] * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(s);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int i = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
    bool far = edge == Edge::Top || edge == Edge::Right;
    Vector2 min = anchorMin_, max = anchorMax_, s = sizeDelta_, ap = anchoredPosition();
    min[i] = max[i] = far ? 1.0f : 0.0f;
    s[i] = size;
    // The pivot's offset from the edge, counted negative from a far one: top inset 10, size 40 and
    // pivot 0.5 give -30.
    ap[i] = far ? -inset - size * (1 - pivot_[i]) : inset + size * pivot_[i];
    // Written directly rather than through the setters, so the rect is placed once and the
    // children refreshed once.
    anchorMin_ = min;
    anchorMax_ = max;
    sizeDelta_ = s;
    Place(ap);
    Changed();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector3{r.x, r.y, 0}, Vector3{r.x, r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
            Vector3{r.xMax(), r.y, 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto c = GetLocalCorners();
    for (auto& p : c) p = TransformPoint(p);
    return c;
}

void RectTransform::OnParentChanged(Transform* /*oldParent*/, bool worldPositionStays) {
    if (worldPositionStays)
        reference_ = AnchorReference();  // the world position was kept; read it against the new parent
    else
        Place(anchoredPosition());  // keep the layout values and move with the new parent's rect
    Changed();
}

// ---- Utility ---------------------------------------------------------------------------------

namespace {
// Built on first use, so a bridge can be installed even during static initialisation.
RectTransformUtility::CameraBridge& Bridge() {
    static RectTransformUtility::CameraBridge b;
    return b;
}
}  // namespace

void RectTransformUtility::SetCameraBridge(CameraBridge bridge) {
    Bridge() = std::move(bridge);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 sp,
                                                              const Camera* camera, Vector2& local) {
    if (!rect) return false;
    // Without a camera the ray is a line along z through the screen point, and t may be negative,
    // so the rect's depth does not matter.
    Vector3 origin{sp.x, sp.y, 0}, dir{0, 0, 1};
    if (camera) {
        if (!Bridge().screenRay || !Bridge().screenRay(camera, sp, origin, dir)) return false;
    }
    Vector3 o = rect->InverseTransformPoint(origin);
    Vector3 d = rect->InverseTransformVector(dir);
    if (std::fabs(d.z) < 1e-9f) return false;  // the ray runs along the rect's plane
    // In local space the rect lies at z = 0. Origin and direction went through the same transform,
    // so t means the same in both spaces.
    float t = -o.z / d.z;
    if (camera && t < 0) return false;  // behind the camera
    local = {o.x + t * d.x, o.y + t * d.y};
    return std::isfinite(local.x) && std::isfinite(local.y);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 sp,
                                                        const Camera* camera) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, sp, camera, local) &&
           rect->rect().Contains(local.x, local.y);
}

// A camera with no worldToScreen installed falls back to the point's own x and y.
Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& world) {
    if (camera && Bridge().worldToScreen) return XY(Bridge().worldToScreen(camera, world));
    return XY(world);
}

}  // namespace engine

namespace engine {

// Registered with getters and setters, so a write does the placing and refreshing that a bare
// field would skip.
[[maybe_unused]] static const bool vdr_ui_registered_RectTransform =
    detail::UiType<RectTransform>("RectTransform")
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition)
        .Property("offsetMin", &RectTransform::offsetMin, &RectTransform::SetOffsetMin)
        .Property("offsetMax", &RectTransform::offsetMax, &RectTransform::SetOffsetMax)
        .Register();

}  // namespace engine
