#pragma once
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PropertyFields.h"

namespace engine {

class BoxCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c) { center_ = c, ShapeChanged(); }
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& s) { size_ = s, ShapeChanged(); }

private:
    bool WorldShape(const Matrix4x4& localToWorld, geom::Shape& out) const override;
    Vector3 center_;
    Vector3 size_ = Vector3::one;
};

VDR_PROPERTY_COMPONENT(BoxCollider, VDR_PROPERTY(BoxCollider, isTrigger, SetIsTrigger),
                       VDR_PROPERTY(BoxCollider, center, SetCenter),
                       VDR_PROPERTY(BoxCollider, size, SetSize));

}  // namespace engine
