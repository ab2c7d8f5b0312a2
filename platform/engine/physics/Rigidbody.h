#pragma once
// A simulated body: the colliders on its object and its children (those without a rigidbody of
// their own) move with it. Simulation runs inside every fixed step of the loop.
#include "platform/engine/Component.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

namespace detail::physics {
struct BodyRec;
class World;
}  // namespace detail::physics

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

enum RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    // Inspector fields, read at every step.
    float mass = 1;  // kg (a zero or negative mass counts as a tiny one)
    float drag = 0;  // linear damping, per second
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;  // moved only by code; carries what it touches
    int constraints = None;    // RigidbodyConstraints bits

    const Vector3& velocity() const { return velocity_; }
    void SetVelocity(const Vector3& v) { velocity_ = v; }
    // Radians per second, in world axes.
    const Vector3& angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(const Vector3& w) { angularVelocity_ = w; }

    // Applied at the next fixed step.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Moves the body to `position` during the next fixed step (a kinematic body carries what it
    // touches along); the transform follows after that step.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    Vector3 position() const;
    Quaternion rotation() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class detail::physics::World;
    detail::physics::BodyRec* rec_ = nullptr;
    Vector3 velocity_, angularVelocity_;
    // Pending until the next step: per mode, what AddForce and AddTorque asked for.
    Vector3 force_, accel_, impulse_, deltaV_;
    Vector3 torque_, angularAccel_, torqueImpulse_, deltaW_;
    bool hasMovePosition_ = false, hasMoveRotation_ = false;
    Vector3 movePosition_;
    Quaternion moveRotation_;
};

}  // namespace engine
