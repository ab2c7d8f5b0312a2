#pragma once
// Moves a character's physics body: a dynamic body with the engine's gravity off, a capsule over
// the upper body and a downward ray that holds the body at a fixed height above the ground like a
// spring, so small steps and slopes are walked over. On top of the walking velocity it keeps a
// vertical velocity (jumps, falls), a decaying horizontal impulse (knock-back) and the spring's
// ground-snap velocity. It never turns the body about its vertical axis.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/RaycastHit.h"

namespace engine {
class CapsuleCollider;
class Rigidbody;
}  // namespace engine

namespace VDR {

class ActorData;
class ActorNetworkLink;
class ComponentFinder;

class ActorMovement : public engine::Component {
public:
    using Vector3 = engine::Vector3;

    float stepHeightRatio = 0.25f;
    float slopeLimit = 60;
    float colliderHeight = 2;
    float colliderThickness = 0.8f;
    Vector3 colliderOffset{0, 0.5f, 0};
    float inertia = 5;
    float gravityPowerMultiplyer = 1;

    // The ground ray reached the ground at the last check (elsewhere: the replicated flag).
    bool grounded = false;

    void Initialize(ComponentFinder& finder);
    void Tick();
    void FixedTick();
    // After FixedTick in the same physics step, on the simulating client.
    void Move(const Vector3& desiredVelocity, bool alignToGround);
    void Jump(const Vector3& jumpVelocity);
    void AddKnockback(const Vector3& impulse, bool velocityChange);
    void AlignModelToGround(bool align);
    float GetSpeed() const;
    const Vector3& GetTakeoffImpulse() const { return takeoffImpulse_; }

    // Read-outs for the animation and for tests.
    const Vector3& GetImpulseVelocity() const { return impulseVelocity_; }
    const Vector3& GetVerticalVelocity() const { return verticalVelocity_; }
    const Vector3& GetGroundSnapVelocity() const { return groundSnapVelocity_; }
    const Vector3& GetMoveVelocity() const { return moveVelocity_; }
    float GetHoverHeight() const { return hoverHeight_; }
    float GetGroundRayLength() const { return groundRayLength_; }
    const Vector3& GetRayOrigin() const { return rayOrigin_; }
    bool IsOnSteepSlope() const;

private:
    void SetUpCollider();
    void SetGrounded(bool value);
    void CheckGround();
    bool RestsOnEdge();
    Vector3 GetGroundMoveVelocity(Vector3 v);
    Vector3 GetAirMoveVelocity(const Vector3& v, const Vector3& previous);
    void AlignModel(const Vector3& forward, const Vector3& normal);
    engine::Transform* ModelTransform() const;
    Vector3 ActorPosition() const;
    bool IsSimulatedHere() const;

    engine::Ref<ComponentFinder> componentFinder_;
    engine::Ref<engine::Rigidbody> body_;
    engine::Ref<engine::Transform> actorTransform_;
    engine::Ref<ActorData> actorData_;
    engine::Ref<ActorNetworkLink> networkAgent_;
    engine::Ref<engine::CapsuleCollider> capsule_;
    Vector3 rayOrigin_;
    Vector3 smoothedMoveVelocity_;
    Vector3 gravity_;
    Vector3 moveVelocity_;
    Vector3 verticalVelocity_;
    Vector3 impulseVelocity_;
    Vector3 smoothedImpulseVelocity_;
    Vector3 groundSnapVelocity_;
    Vector3 groundMoveVelocity_;
    Vector3 takeoffImpulse_;
    float hoverHeight_ = 0;
    float groundCheckPause_ = 0;
    float groundRayLength_ = 0;
    float control_ = 0;
    float groundRayBaseLength_ = 0;
    engine::RaycastHit groundHit_;
    float observedSpeed_ = 0;
    Vector3 lastPosition_;
    float lastFixedY_ = 0;      // the height at the last ground check
    bool edgeSupport_ = false;  // held up by a ledge under the capsule's rim, not by the ray
};

}  // namespace VDR
