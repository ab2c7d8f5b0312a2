#pragma once
// Stands between a character's logic and its animator: turns the controller's move, sprint and
// look input into locomotion parameters and the physics-step velocity, runs one action at a time
// on the full-body (root motion) or the masked (upper body) action layer, blocks, rolls, jumps, is
// stunned, frozen or crawling, and turns the body toward the look yaw or a held rotation.
#include "game/animation/AnimationEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class Animator;
}

namespace VDR {

class ActorData;
class ActorMovement;
class ActorNetworkLink;
class ComponentFinder;
class IKTargeting;
struct WeaponTypeData;

class ActorAnimationManager : public engine::Component {
public:
    using Vector3 = engine::Vector3;
    using Quaternion = engine::Quaternion;
    using Mode = AnimationActionMode;

    // Inspector fields.
    float rootAnimationSpeedCoeff = 1;
    int spawnAnimationIndex = 0;

    static constexpr float movementSpeedMultiplier = 1.0f;
    static constexpr float jumpUpSpeed = 5.0f;
    static constexpr float bodyTurnRate = 10.0f;
    // Action types the manager itself gives meaning to.
    static constexpr int kFrozenAction = 0;
    static constexpr int kRollAction = 1;
    static constexpr int kIdleAction = 9000;
    static constexpr int kStunAction = 10000;
    static constexpr int kMaskedLayer = 1;
    static constexpr int kFullBodyLayer = 2;

    // Run-time state, readable by the game and tests.
    Mode mode = Mode::None;
    int currentActionType = 0;
    bool pendingAction = false;
    bool jumpRollLocked = false;
    bool bodyFollowsYaw = true;
    Quaternion targetRotation;
    bool blockRequested = false;
    bool stunned = false, frozen = false, crawling = false;
    bool sprinting = false, sprintPaid = false;
    bool grounded = false;
    bool idleIkEnabled = false;
    IkTargetMode weaponIkTargetMode = IkTargetMode::Off;
    float weaponPoseType = 0;
    Vector3 moveInput;
    float yaw = 0, pitch = 0;
    bool yawArmed = false;
    Vector3 rootMotionVelocity;
    float targetSpeed = 0;
    Vector3 lastPhysicsPosition;
    Vector3 planarDisplacement;
    Vector3 localMoveDirection;
    float movementSpeedRatio = 0;
    bool fullBodyBusy = false;
    // An action layer's end, told by the layer: the first idle update after a busy one arms it, the
    // second ends the action (a chained action makes the layer busy again in between).
    struct LayerEnd {
        bool wasBusy = false, armed = false;
        void Restart() { wasBusy = false; }  // a new action: its own busy update comes first
        bool Ended(bool busy) {
            const bool ended = !busy && armed;
            armed = !busy && wasBusy;
            wasBusy = busy;
            return ended;
        }
    };
    LayerEnd fullBodyEnd, maskedEnd;
    const WeaponTypeData* currentWeaponType = nullptr;

    // ---- lifecycle (the actor root) ----
    void Init(ComponentFinder& finder);
    void OnActorStart();
    void PhysicsStep();
    void OnAnimatorMove() override;  // ApplyAnimatorMotion
    void OnAnimationEvent(const engine::AnimationEvent& event) override;

    // ---- input and movement (the controllers) ----
    void SetMoveInput(bool sprintWish, const Vector3& move, float yawIn, float pitchIn);
    bool TryJump(const Vector3& velocity, bool forced);
    bool TryJumpUp() { return TryJump(Vector3(0, jumpUpSpeed, 0), false); }
    bool TryRoll();
    bool TryRollInDirection(const Vector3& direction);
    void SetBlocking(bool wanted);

    // ---- actions (weapons, abilities, effects) ----
    void EnterAction(bool fullBody, bool interruptible, ActionIkPolicy ikPolicy, bool turnToAim,
                     int actionType, bool repeat);
    bool TryRepeatAction(bool fullBody, int actionType);
    void ClearActionBool();
    void SetStunned(bool on);
    void SetFrozen(bool on);
    void SetCrawling(bool on);
    void PlaySpawnAnimation(bool ownedHere);
    void PlayHitReaction(bool blocked);
    void SetWeaponType(const WeaponTypeData* weaponType);
    void SetWeaponPoseType(int poseType);
    void SetIkMode(IkMode ikMode);
    void RestoreWeaponIkMode();
    void SetIkTargetMode(IkTargetMode targetMode);
    void SetWeaponIkTargetMode(IkTargetMode targetMode);

    // ---- animation events and state callbacks ----
    void OnRootMotionAnimationEnd();
    void OnMaskedAnimationEnd();
    void OnRotateToLookDirection() { SetTargetRotation(false); }
    void OnStopAiming();
    void ApplyRotationMode(ActorRotationMode kind) {
        SetTargetRotation(kind == ActorRotationMode::FaceMoveDirection);
    }

    // ---- queries ----
    bool CanStartAction() const;
    bool IsFullBodyLayerBusy() const;
    bool IsMaskedLayerBusy() const;
    bool IsBlocking() const { return mode == Mode::Block; }
    bool IsIncapacitated() const { return stunned || frozen || crawling; }
    bool IsActionFree() const;
    bool AllowsMaskedAction() const { return mode == Mode::None || mode == Mode::Masked; }
    bool AllowsStaminaRegen() const { return (mode == Mode::None || mode == Mode::Block) && !sprinting; }
    bool ShouldSprint(bool wish) const;

private:
    bool IsLocal() const;
    void UpdateLocomotionParameters(float dt);
    void StartPendingAction();
    void ExecuteActionType(int actionType);
    void SetTargetRotation(bool faceMove);
    void EndAction();
    void ResetActionLayers();
    void CancelActiveAbilities();
    void ReenterHeldPose();
    void PlayHit();
    void PlayBlockHit();
    bool AbilityActive() const;
    bool LayerBusy(int layer, int idleHash) const;

    engine::Ref<ActorData> actorData_;
    engine::Ref<ActorMovement> movement_;
    engine::Ref<engine::Animator> animator_;
    engine::Ref<IKTargeting> ik_;
    engine::Ref<ActorNetworkLink> networkAgent_;
    engine::Ref<ComponentFinder> finder_;
    engine::Ref<engine::Transform> aimPivot_;

    struct Pending {
        bool fullBody = false;
        ActionIkPolicy ikPolicy = ActionIkPolicy::Keep;
        bool turnToAim = false;
        int actionType = 0;
    } pending_;
};

}  // namespace VDR
