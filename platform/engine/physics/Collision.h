#pragma once
// What contact callbacks receive: the other side and the contact points, seen from the receiver.
#include <vector>

#include "platform/engine/math/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point;
    Vector3 normal;  // from the other collider towards the receiver's
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// Valid for the duration of the callback.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's rigidbody, if any
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;  // the other rigidbody's transform, else the other collider's
    Vector3 relativeVelocity;        // the other side's velocity minus the receiver's
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
};

}  // namespace engine
