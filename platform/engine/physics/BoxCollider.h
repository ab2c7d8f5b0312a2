/*
 * Holds a box's centre and full size in local space; both setters end in ShapeChanged so the
 * physics world hears of the edit, and WorldShape builds the world-space box from the fields.
 */
#pragma once
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c) { center_ = c, ShapeChanged(); }
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& s) { size_ = s, ShapeChanged(); }

private:
    bool WorldShape(const Matrix4x4& localToWorld, const Vector3 axes[3], const float scale[3],
                    geom::Shape& out) const override;
    Vector3 center_;
    Vector3 size_ = Vector3::one;
};

}  // namespace engine
