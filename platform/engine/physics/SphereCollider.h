/*
 * Describes a sphere by centre and radius; both setters store the value and then call
 * ShapeChanged, so the physics world works out the shape again, through WorldShape, at a later
 * sync.
 */
#pragma once
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c) { center_ = c, ShapeChanged(); }
    float radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r, ShapeChanged(); }

private:
    bool WorldShape(const Matrix4x4& localToWorld, const Vector3 axes[3], const float scale[3],
                    geom::Shape& out) const override;
    Vector3 center_;
    float radius_ = 0.5f;
};

}  // namespace engine
