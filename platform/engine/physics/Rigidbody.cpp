/*
 * Collects what game code asks of a body between steps and hands the component's life cycle to the
 * physics world. Forces and torques add up in one sum per mode, while a move request is kept as a
 * target and a flag; the world's step reads them and clears them. The accessors of RaycastHit,
 * which look up a collider's rigidbody, are defined here too.
 */
#include "platform/engine/physics/Rigidbody.h"

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/RaycastHit.h"
#include "platform/engine/physics/internal/World.h"

namespace engine {

using detail::physics::World;

Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() {
    World::Get().Enable(this);
}
void Rigidbody::OnDisable() {
    World::Get().Disable(this);
}
void Rigidbody::OnDestroy() {
    World::Get().Destroy(this);
}

// The step divides Force and Impulse by the mass and multiplies Force and Acceleration by dt. With
// mass 2 and dt 0.02, a value of 10 adds 0.1, 0.2, 5 or 10 to the velocity (Force, Acceleration,
// Impulse, VelocityChange), before drag.
void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            force_ += f;
            break;
        case ForceMode::Acceleration:
            accel_ += f;
            break;
        case ForceMode::Impulse:
            impulse_ += f;
            break;
        case ForceMode::VelocityChange:
            deltaV_ += f;
            break;
    }
}

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            torque_ += t;
            break;
        case ForceMode::Acceleration:
            angularAccel_ += t;
            break;
        case ForceMode::Impulse:
            torqueImpulse_ += t;
            break;
        case ForceMode::VelocityChange:
            deltaW_ += t;
            break;
    }
}

// A later call before the step replaces the target instead of adding to it.
void Rigidbody::MovePosition(const Vector3& p) {
    movePosition_ = p;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    moveRotation_ = q.normalized();
    hasMoveRotation_ = true;
}

Vector3 Rigidbody::position() const {
    return transform()->position();
}
Quaternion Rigidbody::rotation() const {
    return transform()->rotation();
}

Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider.TryGet();
    return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    Collider* c = collider.TryGet();
    if (!c) return nullptr;
    Rigidbody* rb = c->attachedRigidbody();
    return rb ? rb->transform() : c->transform();
}

}  // namespace engine

namespace engine {

VDR_COMPONENT(Rigidbody, mass, drag, angularDrag, useGravity, isKinematic, constraints);

VDR_FIELD_RANGE(Rigidbody, mass, 1e-7, 1e9);
VDR_FIELD_RANGE(Rigidbody, drag, 0, 1e6);
VDR_FIELD_RANGE(Rigidbody, angularDrag, 0, 1e6);
// 126 is the sum of the six freeze bits, 2 to 64.
VDR_FIELD_RANGE(Rigidbody, constraints, 0, 126);

}  // namespace engine
