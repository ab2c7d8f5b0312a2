#pragma once
// Position, rotation and scale of a GameObject in its parent's space, and the hierarchy.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/BlockPool.h"
#include "platform/engine/Component.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

enum class Space { World, Self };

class Transform : public Component {
public:
    // Pooled effects and weapons move between characters and the pools all match long, and each
    // move can grow a list: the lists draw on the engine's kept blocks, so those moves allocate
    // nothing.
    using ChildList = std::vector<Transform*, detail::BlockAllocator<Transform*>>;

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& r);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& r);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }

    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& r);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }
    void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }
    void SetUp(const Vector3& u) { SetRotation(Quaternion::FromToRotation(Vector3::up, u)); }
    void SetRight(const Vector3& r) { SetRotation(Quaternion::FromToRotation(Vector3::right, r)); }

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(const Vector3& p) const;
    // Directions ignore scale; vectors do not.
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& t, Space space = Space::Self);
    void Rotate(const Vector3& eulers, Space space = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up) {
        LookAt(target.position(), worldUp);
    }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
    const ChildList& children() const { return children_; }
    // Path of child names separated by '/', relative to this transform; nullptr when absent.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* parent) const;
    void DetachChildren();

    // Set whenever the transform changes; cleared by whoever watches it.
    bool hasChanged = false;

    // Bumped by every change of any transform, so services that mirror transforms (physics) can
    // skip their scan when nothing has moved since they last looked.
    static uint64_t changeStamp() { return changeStamp_; }
    // The stamp of the last change that reached this transform's world placement (its own or an
    // ancestor's): a mirror that read the placement at a later stamp holds it still.
    uint64_t changedAt() const { return changedAt_; }

protected:
    // Runs at the end of SetParent, before activation is refreshed, so a subclass (the UI's
    // RectTransform) can keep its own layout state in step with the new parent.
    virtual void OnParentChanged(Transform* /*oldParent*/, bool /*worldPositionStays*/) {}

private:
    friend class GameObject;
    friend class detail::World;
    void MarkDirty();

    Vector3 localPosition_ = Vector3::zero;
    Quaternion localRotation_ = Quaternion::identity;
    Vector3 localScale_ = Vector3::one;
    Transform* parent_ = nullptr;
    ChildList children_;
    mutable Matrix4x4 world_;
    mutable Quaternion worldRotation_;
    mutable bool dirty_ = true;
    uint64_t changedAt_ = 0;
    static inline uint64_t changeStamp_ = 0;
};

}  // namespace engine
