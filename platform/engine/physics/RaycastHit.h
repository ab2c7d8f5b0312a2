#pragma once
// What ray and shape casts report.
#include "platform/engine/Object.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// Whether a query reports trigger colliders: as the global setting says, never, or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct Ray {
    Vector3 origin;
    Vector3 direction;  // normalised on construction

    Ray() = default;
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;  // zero after a miss
    float distance = 0;
    Ref<Collider> collider;  // missing after a miss

    // The hit rigidbody's transform when the collider has one, else the collider's own.
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

}  // namespace engine
