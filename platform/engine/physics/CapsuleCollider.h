/*
 * Holds a capsule's dimensions in local space; the setters end in ShapeChanged, and WorldShape
 * turns the fields into a world-space segment and radius.
 */
#pragma once
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/Collider.h"

namespace engine {

// A capsule along one local axis (`direction` 0 = x, 1 = y, 2 = z); `height` includes both caps.
class CapsuleCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c) { center_ = c, ShapeChanged(); }
    float radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r, ShapeChanged(); }
    float height() const { return height_; }
    void SetHeight(float h) { height_ = h, ShapeChanged(); }
    int direction() const { return direction_; }
    // WorldShape uses the value to index three-element arrays, so anything outside 0 to 2, such as
    // -1 or 3, becomes 1.
    void SetDirection(int axis) { direction_ = axis < 0 || axis > 2 ? 1 : axis, ShapeChanged(); }

private:
    bool WorldShape(const Matrix4x4& localToWorld, const Vector3 axes[3], const float scale[3],
                    geom::Shape& out) const override;
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};

}  // namespace engine
