#pragma once
// What a character's two controllers share: the target with its reach and sight tests and the rule
// of who may be one, the shoot, block and sprint intentions handed on to the weapons and the
// animation, jump and roll, the manual aim point, and the aim replicated to the other clients. The
// character's root keeps one controller active and ticks only that one, each frame.
#include <cstdint>
#include <vector>

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/RaycastHit.h"

namespace engine {
class CapsuleCollider;
class Collider;
class Rigidbody;
}  // namespace engine

namespace VDR {

class ActorAbilitiesManager;
class ActorAnimationManager;
class ActorNetworkLink;
class ActorWeaponsManager;

// Which actors a controller accepts as targets.
namespace AimingMode {
inline constexpr int Enemies = 0;
inline constexpr int Allies = 1;  // the own team, the actor itself included
inline constexpr int Anyone = 2;
inline constexpr int KnockedAllies = 3;
}  // namespace AimingMode

class ActorController : public engine::Component {
public:
    template <class T>
    using Ref = engine::Ref<T>;
    using Vector3 = engine::Vector3;

    // ---- inspector ----
    bool canSprint = true;
    int aimingModeDefault = AimingMode::Enemies;
    Ref<engine::Transform> targetTransform;
    bool shootingIntentionManual = false;
    bool shootingIntentionAuto = false;
    bool blockingIntentionManual = false;
    bool blockingIntentionAuto = false;
    bool controlSprintIntention = false;

    // ---- target ----
    Ref<ActorData> targetData;
    Ref<engine::Collider> targetCollider;
    Ref<engine::Rigidbody> targetRigidbody;
    std::int32_t targetActorId = -1;
    std::int32_t targetTeamId = 0;
    float targetDistance = 0;
    float reachDistance = 0;
    bool targetInReach = false;
    Vector3 targetPoint;
    Vector3 lastSeenTargetPoint{-100000, 0, 0};
    std::int32_t lastReplicatedTargetId = -1;

    // ---- candidates ----
    const std::vector<Ref<ActorData>>* allActors = nullptr;
    std::vector<ActorData*> targetCandidates;

    // ---- aiming ----
    int aimingMode = AimingMode::Enemies;
    bool manualAimActive = false;
    Vector3 manualAimPoint;
    Vector3 aimPoint;
    Vector3 targetVelocity;
    Vector3 targetLastPosition;
    Vector3 freeAimDirection;
    float targetApproachDot = 0;
    Vector3 pathStepVector;

    // ---- movement hand-off ----
    Vector3 moveDirection;
    Vector3 lookAngles;  // Euler degrees: x pitch, y yaw
    bool sprintRequested = false;

    // ---- timing (the subclasses run the timers) ----
    float thinkInterval = 0.25f;
    float thinkTimer = 0;
    float slowThinkInterval = 5;
    float slowThinkTimer = 0;

    // ---- tuning ----
    bool strafesNearTarget = true;
    float detectionRange = 100;
    float sightRange = 30;

    // ---- player scratch ----
    bool targetFromAim = false;
    float targetRayLength = 15;
    float assistTargetSqrDistance = 10000;

    // ---- links, set by Init ----
    Ref<ComponentFinder> componentFinder;
    Ref<engine::Transform> ownTransform;
    Ref<engine::Collider> ownCollider;
    Ref<ActorAnimationManager> animationManager;
    Ref<ActorWeaponsManager> weaponsManager;
    Ref<ActorAbilitiesManager> abilitiesManager;
    Ref<ActorNetworkLink> networkAgent;
    Ref<ActorData> actorData;
    Ref<engine::Transform> aimPivot;
    Ref<engine::CapsuleCollider> bodyCapsule;
    float bodyCapsuleRadius = 0;

    // ---- virtual operations ----
    virtual void Jump();
    virtual void NextWeapon();
    virtual void ChooseWeapon();
    virtual void SetTarget(ActorData& data);
    virtual void Init(ComponentFinder& finder);
    virtual void FindTarget() {}
    virtual void OnActorEnable() {}
    virtual bool Roll();
    virtual void SetBlockButton(bool /*pressed*/) {}
    virtual void Tick();
    virtual void ClearTarget();
    virtual void SetShooting(bool wanted);
    virtual Vector3 GetAimPoint() { return {-10000, 0, 0}; }
    // Every damaging hit, with its knock-back.
    virtual void OnDamaged(const Vector3& /*push*/) {}
    virtual void SetBlocking(bool wanted);
    virtual void OnActorStart();
    virtual void OnActorDisable() {}
    virtual bool CanSeeTarget() { return true; }
    virtual void OnReviveButton() {}
    virtual void OnControlChanged(bool gained);
    virtual std::int32_t GetTargetActorId() { return targetActorId; }
    virtual void SetShootButton(bool /*pressed*/) {}
    virtual bool RollInDirection(const Vector3& direction);
    virtual void OnKnockedChanged(bool /*knocked*/) {}
    virtual bool IsReadyToRevive() { return true; }
    virtual void RequestRevive() {}

    // ---- shared operations ----
    bool IsTargetInReach(float range);
    bool HasLineOfSight(const ActorData& other);
    bool IsValidTarget(const ActorData& candidate) const;
    void SetAimingMode(int mode);
    void ResetAimingMode() { SetAimingMode(aimingModeDefault); }
    void SetManualAimPoint(bool active, const Vector3& point) {
        manualAimActive = active;
        manualAimPoint = point;
    }
    void SetBodyColliderEnabled(bool on);
    void WriteNetworkState();
    void ReadNetworkState();

    // The point others aim at and measure to: the body centre, else the root.
    static engine::Transform* AimTargetOf(const ActorData& data);
    static engine::Transform* RootOf(const ActorData& data) { return data.actorTransform.TryGet(); }
    // This client simulates the actor.
    bool IsSimulatedHere() const;
    bool IsKnocked() const;
    Vector3 OwnPosition() const;
    engine::Transform* AimPivotOrRoot() const;
    // The frame time, 0 when not finite (the controllers divide by it only when above 0).
    static float FrameTime();

protected:
    // The level part of a direction or offset, its height dropped.
    static Vector3 Flat(const Vector3& v) { return {v.x, 0, v.z}; }
    // Lower target scores first; equal scores by actor id, so the order never depends on the sort.
    static bool ByTargetScore(const ActorData* a, const ActorData* b);
    // The drawn weapon's arch type (1: melee); 0 without one.
    int CurrentArchType() const;
    // One of the character's abilities is in use.
    bool AbilityInProgress() const;

    engine::RaycastHit rayHit;

private:
    bool shootRequestWritten_ = false;
};

}  // namespace VDR

// The two controllers come with their base: the character's parts reach all three through here.
#include "game/actor/ActorControllerAi.h"
#include "game/actor/ActorControllerPlayer.h"
