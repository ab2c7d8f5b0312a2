#pragma once
// Base of every collider. A collider takes part in queries while it is enabled and its object is
// active; enabling, disabling, moving it or changing its object's layer shows in the very next
// query, with no simulation step in between.
#include "platform/engine/Component.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/physics/Bounds.h"
#include "platform/engine/physics/RaycastHit.h"

namespace engine {

class Rigidbody;

namespace geom {
struct Shape;
}
namespace detail::physics {
struct ColliderRec;
class World;
}  // namespace detail::physics

class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    // World-space box around the collider; empty while the collider is disabled.
    Bounds bounds() const;
    // The rigidbody on this object or the nearest parent, if any.
    Rigidbody* attachedRigidbody() const;
    // Nearest point of the collider to `position` (the position itself when inside).
    Vector3 ClosestPoint(const Vector3& position) const;
    // A ray against this collider alone, whatever its layer; false while it is disabled.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider() = default;
    // Subclasses call this when a field of their shape changes.
    void ShapeChanged();

private:
    friend class detail::physics::World;
    // The shape in world space for the given local-to-world matrix and its geom::AxesOf; false
    // for a mesh.
    virtual bool WorldShape(const Matrix4x4& localToWorld, const Vector3 axes[3], const float scale[3],
                            geom::Shape& out) const = 0;

    detail::physics::ColliderRec* rec_ = nullptr;
    bool isTrigger_ = false;
};

}  // namespace engine
