#include "game/actor/ActorMovement.h"

#include "game/actor/ActorData.h"
#include "game/actor/ActorNetworkLink.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/actor/audio/FootStepsManager.h"
#include "game/core/GameConstants.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"

namespace VDR {

using engine::Quaternion;
using engine::Vector3;

namespace {
constexpr float kSnapSpeedMax = 3;    // m/s of the spring that holds the hover height
constexpr float kSnapSteps = 5;       // physics steps the spring takes to close the height error
constexpr float kFinalSpeedMax = 10;  // walking plus impulse
constexpr float kAirControl = 0.01f;  // steering share in the air
constexpr float kAirImpulseShare = 0.2f;
constexpr float kLiftThreshold = 1;     // an upward knock-back of more lifts the body off the ground
constexpr float kWalkableDrift = 45;    // degrees of ground slope from which walkers drift downhill
constexpr float kStallDropMin = 0.02f;  // metres per step a fall must owe before a hold counts
}  // namespace

void ActorMovement::Initialize(ComponentFinder& finder) {
    componentFinder_ = &finder;
    actorData_ = finder.actorData;
    ActorData* data = actorData_.TryGet();
    if (data) {
        capsule_ = data->collider;
        actorTransform_ = data->actorTransform;
    }
    if (!actorTransform_) actorTransform_ = transform();
    body_ = finder.rigidBody;
    networkAgent_ = finder.networkAgent;
    gravity_ = engine::Physics::gravity() * gravityPowerMultiplyer;
    SetUpCollider();
    if (engine::Rigidbody* body = body_.TryGet()) {
        body->useGravity = false;
        body->constraints |= engine::FreezeRotationX | engine::FreezeRotationZ;
    }
    lastPosition_ = ActorPosition();
    lastFixedY_ = lastPosition_.y;
}

void ActorMovement::SetUpCollider() {
    const float h = colliderHeight, r = stepHeightRatio, s = actorTransform_->localScale().x;
    Vector3 center = colliderOffset * h;
    float radius = colliderThickness / 2;
    // The capsule covers only the body above the step height; the ray carries the rest.
    center.y += r * h / 2;
    const float height = h * (1 - r);
    if (radius > height / 2) radius = height / 2;
    if (engine::CapsuleCollider* c = capsule_.TryGet()) {
        c->SetCenter(center);
        c->SetHeight(height);
        c->SetRadius(radius);
        c->SetDirection(1);
    }
    // The ray starts at the capsule's centre as placed in the world: a scaled character's centre
    // sits lower, and a ray from the unscaled centre would never reach the ground.
    rayOrigin_ = center * s;
    const float feet = h * (1 - r) / 2 + h * r;
    groundRayBaseLength_ = feet * 1.001f * s;
    groundRayLength_ = feet * s;
    hoverHeight_ = h * s * (1 - r) / 2 + h * s * r;
}

bool ActorMovement::IsSimulatedHere() const {
    const ActorData* data = actorData_.TryGet();
    return !data || data->isMine;
}

Vector3 ActorMovement::ActorPosition() const {
    return actorTransform_->position();
}

engine::Transform* ActorMovement::ModelTransform() const {
    const ComponentFinder* finder = componentFinder_.TryGet();
    return finder ? finder->modelTransform.TryGet() : nullptr;
}

void ActorMovement::SetGrounded(bool value) {
    const float stepReach = colliderHeight * actorTransform_->localScale().x * stepHeightRatio;
    if (value != grounded) {
        ComponentFinder* finder = componentFinder_.TryGet();
        if (!value) {
            if (finder)
                if (ActorAnimationManager* animation = finder->animationManager.TryGet())
                    animation->OnRootMotionAnimationEnd();
        } else if (finder) {
            if (FootStepsManager* steps = finder->footStepsManager.TryGet()) steps->LandingEvent();
        }
    }
    grounded = value;
    control_ = value ? 1.0f : kAirControl;
    // A grounded body looks one step further down, so it keeps contact down steps and slopes.
    groundRayLength_ = value ? groundRayBaseLength_ + stepReach : groundRayBaseLength_;
}

void ActorMovement::CheckGround() {
    const float dt = engine::Time::fixedDeltaTime();
    if (groundCheckPause_ > 0) {
        groundCheckPause_ -= dt;
        SetGrounded(false);
    } else {
        const bool hit = engine::Physics::Raycast(ActorPosition() + rayOrigin_, -Vector3::up, groundHit_,
                                                  groundRayLength_, GameConstants::GROUNDED_CHECK_LAYERS,
                                                  engine::QueryTriggerInteraction::Ignore);
        const bool onEdge = !hit && RestsOnEdge();
        edgeSupport_ = onEdge;
        SetGrounded(hit || onEdge);
    }
    lastFixedY_ = ActorPosition().y;
    if (grounded) {
        groundSnapVelocity_ =
            actorTransform_->up() * ((hoverHeight_ - groundHit_.distance) / (kSnapSteps * dt));
        groundSnapVelocity_ = Vector3::ClampMagnitude(groundSnapVelocity_, kSnapSpeedMax);
    } else {
        groundSnapVelocity_ = Vector3::zero;
    }
}

// A body whose centre has passed a ledge can hang on it by the capsule's rim: the ray misses, the
// fall is held by the ledge, and an airborne body can neither steer nor speed up, so it would hang
// there for good. A fall that the last physics step did not carry out counts as ground when a
// sweep of the capsule's width finds support under it, and stays ground while the sweep does.
bool ActorMovement::RestsOnEdge() {
    const float expectedDrop = -verticalVelocity_.y * engine::Time::fixedDeltaTime();
    const bool stalled =
        !grounded && expectedDrop > kStallDropMin && lastFixedY_ - ActorPosition().y < 0.25f * expectedDrop;
    const engine::CapsuleCollider* c = capsule_.TryGet();
    if (!(stalled || edgeSupport_) || !c) return false;
    const float radius = c->radius() * actorTransform_->localScale().x * 0.9f;
    const Vector3 origin = ActorPosition() + rayOrigin_;
    engine::RaycastHit support;
    // The sweep reaches no lower than the ray: the feet, not the rim, must find the support.
    if (!engine::Physics::SphereCast(origin, radius, -Vector3::up, support, groundRayLength_ - radius,
                                     GameConstants::GROUNDED_CHECK_LAYERS,
                                     engine::QueryTriggerInteraction::Ignore))
        return false;
    // The spring lifts the feet to the ledge's height; an edge has no face to tilt the walk by.
    groundHit_ = support;
    groundHit_.distance = origin.y - support.point.y;
    groundHit_.normal = Vector3::up;
    return true;
}

void ActorMovement::FixedTick() {
    if (!IsSimulatedHere()) {
        if (const ActorNetworkLink* agent = networkAgent_.TryGet()) grounded = agent->grounded;
        return;
    }
    const float dt = engine::Time::fixedDeltaTime();
    smoothedImpulseVelocity_ = Vector3::Lerp(smoothedImpulseVelocity_, impulseVelocity_, 10 * dt);
    impulseVelocity_ = impulseVelocity_ * (1 - control_ / 5);
    CheckGround();
    if (grounded) {
        takeoffImpulse_ = impulseVelocity_;
        verticalVelocity_ = Vector3::zero;
    } else {
        // The fall speed is capped at the gravity's own magnitude per second.
        verticalVelocity_.y += gravity_.y * dt;
        if (verticalVelocity_.y < gravity_.y) verticalVelocity_ = gravity_;
    }
}

void ActorMovement::Move(const Vector3& desiredVelocity, bool alignToGround) {
    const float dt = engine::Time::fixedDeltaTime();
    const ActorData* data = actorData_.TryGet();
    const Vector3 v = desiredVelocity * (data ? data->GetSlowDownFactor() : 1.0f);
    moveVelocity_ = grounded ? GetGroundMoveVelocity(v) : GetAirMoveVelocity(v, moveVelocity_);
    if (alignToGround && grounded)
        AlignModel(actorTransform_->forward(), groundHit_.normal);
    else if (engine::Transform* model = ModelTransform())
        model->SetLocalRotation(Quaternion::identity);
    smoothedMoveVelocity_ = Vector3::Lerp(smoothedMoveVelocity_, moveVelocity_, dt * inertia);
    const Vector3 finalVelocity =
        Vector3::ClampMagnitude(smoothedMoveVelocity_ + smoothedImpulseVelocity_, kFinalSpeedMax);
    if (engine::Rigidbody* body = body_.TryGet()) {
        Vector3 velocity = finalVelocity + groundSnapVelocity_;
        if (!grounded) velocity += verticalVelocity_;
        body->SetVelocity(velocity);
    }
}

bool ActorMovement::IsOnSteepSlope() const {
    return Vector3::Angle(groundHit_.normal, actorTransform_->up()) > slopeLimit;
}

Vector3 ActorMovement::GetGroundMoveVelocity(Vector3 v) {
    if (IsOnSteepSlope()) return gravity_;  // it slides down and cannot walk
    const float d = Vector3::Dot(actorTransform_->forward(), v.normalized());
    if (d < 0) v = v * (1 + 0.4f * d);  // backwards is slower
    const Vector3& n = groundHit_.normal;
    if (Vector3::Angle(v, n) < 90)  // downhill keeps its speed
        groundMoveVelocity_ = Vector3::ProjectOnPlane(v, n).normalized() * v.magnitude();
    else  // uphill is slower by the slope
        groundMoveVelocity_ = Vector3::ProjectOnPlane(v, n);
    const float groundAngle = Vector3::Angle(n, Vector3::up);
    if (groundAngle > kWalkableDrift) {
        const Vector3 uphill = Vector3::ProjectOnPlane(Vector3::up, n);
        groundMoveVelocity_ = groundMoveVelocity_ - uphill.normalized() * (groundAngle / slopeLimit);
    }
    const ActorData* data = actorData_.TryGet();
    const float cap = 2 * (data ? data->GetSpeedMax() : 0.0f);
    if (groundMoveVelocity_.magnitude() > cap) return groundMoveVelocity_.normalized() * cap;
    return groundMoveVelocity_;
}

Vector3 ActorMovement::GetAirMoveVelocity(const Vector3& v, const Vector3& previous) {
    groundMoveVelocity_ = Vector3::ProjectOnPlane(previous, Vector3::up) + v * control_;
    // Steering in the air, but no speeding up.
    return Vector3::ClampMagnitude(groundMoveVelocity_, previous.magnitude());
}

void ActorMovement::AlignModel(const Vector3& forward, const Vector3& normal) {
    engine::Transform* model = ModelTransform();
    if (!model) return;
    const Quaternion target = Quaternion::LookRotation(Vector3::ProjectOnPlane(forward, normal), normal);
    model->SetRotation(Quaternion::Lerp(model->rotation(), target, 5 * engine::Time::fixedDeltaTime()));
}

void ActorMovement::AlignModelToGround(bool align) {
    if (!align) {
        if (engine::Transform* model = ModelTransform()) model->SetLocalRotation(Quaternion::identity);
        return;
    }
    if (engine::Physics::Raycast(ActorPosition() + rayOrigin_, -Vector3::up, groundHit_, groundRayLength_,
                                 GameConstants::FLOOR_LAYERS, engine::QueryTriggerInteraction::Ignore))
        AlignModel(actorTransform_->forward(), groundHit_.normal);
}

void ActorMovement::Jump(const Vector3& jumpVelocity) {
    AddKnockback(jumpVelocity, true);
    SetGrounded(false);
    groundCheckPause_ = engine::Time::fixedDeltaTime();
}

void ActorMovement::AddKnockback(const Vector3& impulse, bool velocityChange) {
    const float f = grounded ? 1.0f : kAirImpulseShare;
    const engine::Rigidbody* body = body_.TryGet();
    // Force-like: heavier bodies move less. A body without mass takes it as a velocity change.
    const bool byMass = !velocityChange && body && body->mass > 0;
    const Vector3 dv = byMass ? impulse * (100 / body->mass) * f : impulse * f;
    const Vector3 vertical = Vector3::Project(dv, Vector3::up);
    const Vector3 horizontal = Vector3::ProjectOnPlane(dv, Vector3::up);
    if (vertical.y > kLiftThreshold) {
        verticalVelocity_ += vertical;
        groundSnapVelocity_ = Vector3::zero;
        groundCheckPause_ = engine::Time::fixedDeltaTime();
    } else if (vertical.y < 0) {
        verticalVelocity_ += vertical;
    }
    impulseVelocity_ += horizontal;
}

void ActorMovement::Tick() {
    const Vector3 now = ActorPosition();
    const float dt = engine::Time::deltaTime();
    if (dt > 0) observedSpeed_ = Vector3::Distance(lastPosition_, now) / dt;
    lastPosition_ = now;
}

float ActorMovement::GetSpeed() const {
    if (IsSimulatedHere())
        if (const engine::Rigidbody* body = body_.TryGet()) return body->velocity().magnitude();
    return observedSpeed_;
}

}  // namespace VDR

namespace VDR {

VDR_COMPONENT(ActorMovement, stepHeightRatio, slopeLimit, colliderHeight, colliderThickness, colliderOffset,
              inertia, gravityPowerMultiplyer);
VDR_FIELD_RANGE(ActorMovement, stepHeightRatio, 0, 1);
VDR_FIELD_RANGE(ActorMovement, slopeLimit, 0, 90);
VDR_FIELD_RANGE(ActorMovement, colliderHeight, 0.01, 100);
VDR_FIELD_RANGE(ActorMovement, colliderThickness, 0.01, 100);
VDR_FIELD_RANGE(ActorMovement, inertia, 0, 1000);
VDR_FIELD_RANGE(ActorMovement, gravityPowerMultiplyer, 0, 100);

}  // namespace VDR
