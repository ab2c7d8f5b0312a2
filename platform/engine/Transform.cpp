/*
 * Keeps each transform's local position, rotation and scale as the stored truth and derives the
 * world matrix and rotation from them on demand. Setters, world-space ones included, end in a
 * local value plus MarkDirty, which flags the subtree; the next read through localToWorldMatrix
 * rebuilds what is stale, parents first. So a clean transform has clean ancestors, and a dirty one
 * has only dirty descendants. The hierarchy calls edit the parent's child list together with the
 * parent pointer, and SetParent refuses cycles because the walks up and down the tree would not
 * end on one.
 */
#include "platform/engine/Transform.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/engine/system/Debug.h"

namespace engine {

void Transform::MarkDirty() {
    // Each transform reached takes its own stamp: moving a clean parent with two clean leaf
    // children raises the counter by 3.
    changedAt_ = ++changeStamp_;
    hasChanged = true;
    // A dirty transform's descendants are dirty already, each stamped when it became so: no read
    // of their placement since.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        if (parent_) {
            world_ = parent_->localToWorldMatrix() * local;
            // The parent's cached rotation can be read directly only because the matrix call above
            // has just refreshed it.
            worldRotation_ = parent_->worldRotation_ * localRotation_;
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return world_;
}

Vector3 Transform::position() const {
    const Matrix4x4& m = localToWorldMatrix();
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    // Called for its side effect: it brings worldRotation_ up to date.
    localToWorldMatrix();
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& r) {
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * r : r);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
    SetPosition(p);
    SetRotation(r);
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& r) {
    localRotation_ = r.normalized();
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    // Multiplies per axis and ignores rotations between levels: local x scale 2 under a parent of
    // 3 gives 6.
    for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
    return s;
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return localToWorldMatrix().inverse().MultiplyPoint3x4(p);
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return localToWorldMatrix().inverse().MultiplyVector(v);
}

void Transform::Translate(const Vector3& t, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(t) : t));
}

void Transform::Rotate(const Vector3& eulers, Space space) {
    Quaternion q = Quaternion::Euler(eulers);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space space) {
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
    else
        SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    // With point (1,0,0), position (3,0,0) and a half turn about up, the offset (2,0,0) becomes
    // (-2,0,0) and the result is (-1,0,0).
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 dir = worldPosition - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->IsChildOf(this))) {
        Debug::LogError("Can't parent a transform to itself or to one of its children.");
        return;
    }
    // The world placement must be read before parent_ changes, since it is computed through the
    // old parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    Transform* oldParent = parent_;
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
        detail::SetScene(gameObject(), parent->gameObject()->scene());
    }
    dirty_ = false;  // force the descendants to be marked below
    MarkDirty();
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one;
        // World scale 6 under a parent of 3 becomes local 2; on an axis where the parent's scale
        // is 0, the world value is used undivided.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    }
    OnParentChanged(oldParent, worldPositionStays);
    detail::World::Get().RefreshActive(gameObject());
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

// An empty path returns this transform. For "a/b" the first child named "a" is taken, then "b" is
// sought under it alone; a later sibling also named "a" is not tried.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;  // root order is not tracked
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    std::erase(s, this);
    // Clamped after the removal, so the index counts the remaining siblings: moving A of [A,B,C]
    // to 5 gives 2, hence [B,C,A].
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// True for the transform itself as well, which SetSiblingIndex never needs but callers must allow
// for; false for null.
bool Transform::IsChildOf(const Transform* p) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == p) return true;
    return false;
}

void Transform::DetachChildren() {
    // Iterates over a copy because SetParent erases each child from children_.
    ChildList children = children_;
    for (Transform* c : children) c->SetParent(nullptr, true);
}

}  // namespace engine
