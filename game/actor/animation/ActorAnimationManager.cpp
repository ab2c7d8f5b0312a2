/*
 * Turns movement input and action requests into animator parameters, body rotation and actual
 * movement. SetMoveInput stores the wishes, PhysicsStep moves the actor by them or by root motion,
 * and OnAnimatorMove collects root motion, detects finished actions, turns the body and updates
 * the locomotion blend. Actions are queued by EnterAction and begin in the next locomotion update,
 * which sets the mode that most other methods test. EndAction is the common way back to standing
 * or blocking. The owner's copy measures and decides, while a remote copy follows replicated state
 * and skips the stamina checks.
 */
#include "game/actor/animation/ActorAnimationManager.h"

#include <cmath>

#include "game/actor/ActorCustomizer.h"
#include "game/actor/ActorData.h"
#include "game/actor/ActorMovement.h"
#include "game/actor/ActorNetworkLink.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/animation/IKTargeting.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/WeaponTypeData.h"
#include "game/core/GameUtils.h"
#include "game/core/MatchView.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/math/Mathf.h"

namespace VDR {

namespace {

using engine::Animator;
using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

// Damping time in seconds for the locomotion floats, so blends glide to a new value instead of
// jumping.
constexpr float kDampTime = 0.1f;

// Parameter and state hashes, computed once.
struct Hashes {
    int movementSpeed = Animator::StringToHash("MovementSpeed_f");
    // Each string must match the animator controller's parameter letter for letter, unusual
    // spelling and capitals included, because a hash of a wrong name still looks valid.
    int movementSpeedMultiplier = Animator::StringToHash("MovementSpeedMultiplyer_f");
    int directionX = Animator::StringToHash("DirectionX_f");
    int directionY = Animator::StringToHash("DirectionY_f");
    int onGround = Animator::StringToHash("OnGround_b");
    int block = Animator::StringToHash("Block_b");
    int crawl = Animator::StringToHash("Crawl_b");
    int actionType = Animator::StringToHash("ActionType_i");
    int blockPose = Animator::StringToHash("BlockPose_I");
    int weaponPoseTypeI = Animator::StringToHash("WeaponPoseType_i");
    int weaponPoseTypeF = Animator::StringToHash("WeaponPoseType_f");
    int resetMasked = Animator::StringToHash("Reset_Masked_t");
    int resetRoot = Animator::StringToHash("Reset_Root_t");
    int execute = Animator::StringToHash("Execute_t");
    int blockTrigger = Animator::StringToHash("Block_t");
    int blockHit = Animator::StringToHash("BlockHit_t");
    int hit = Animator::StringToHash("Hit_t");
    int repeatRootAction = Animator::StringToHash("Repeat_Root_Action_b");
    // These two are full state paths, layer name first, because LayerBusy compares them with
    // fullPathHash.
    int fullBodyIdle = Animator::StringToHash("ActionsFullBody.FullBodyIdle");
    int maskedIdle = Animator::StringToHash("ActionsMasked.MaskedIdle");
};

// The table is built on the first call, which Init makes on purpose so that the hashing does not
// fall into a later frame.
const Hashes& H() {
    static const Hashes hashes;
    return hashes;
}

Quaternion YawRotation(float degrees) {
    return Quaternion::AngleAxis(degrees, Vector3::up);
}

// A quaternion and its negative are the same rotation, hence the absolute value. The tolerance
// comes to about a twentieth of a degree.
bool AtRotation(const Quaternion& a, const Quaternion& b) {
    return std::fabs(Quaternion::Dot(a, b)) > 1 - 1e-7f;
}

}  // namespace

// ---- lifecycle ---------------------------------------------------------------------------------

void ActorAnimationManager::Init(ComponentFinder& finder) {
    finder_ = &finder;
    actorData_ = finder.actorData;
    movement_ = finder.movement;
    animator_ = finder.animator;
    ik_ = finder.ikTargeting;
    networkAgent_ = finder.networkAgent;
    aimPivot_ = finder.aimTransform;
    (void)H();
    if (Animator* a = animator_.TryGet()) a->SetFloat(H().movementSpeedMultiplier, movementSpeedMultiplier);
    // An actor with a spawn animation starts hidden; PlaySpawnAnimation asks for it to be shown
    // again.
    if (spawnAnimationIndex > 0)
        if (ActorCustomizer* customizer = finder.customizer.TryGet()) customizer->SetVisible(false);
    bodyFollowsYaw = true;
}

void ActorAnimationManager::OnActorStart() {
    yaw = GameUtils::NormalizeAngle(transform()->eulerAngles().y);
    // Without this start value the first PhysicsStep would measure a displacement from a stale
    // position.
    lastPhysicsPosition = transform()->position();
    EndAction();
}

// An actor without data counts as local, so it is driven by its own input.
bool ActorAnimationManager::IsLocal() const {
    const ActorData* data = actorData_.TryGet();
    return !data || data->isMine;
}

void ActorAnimationManager::PhysicsStep() {
    ActorMovement* movement = movement_.TryGet();
    if (!movement) return;
    ActorNetworkLink* agent = networkAgent_.TryGet();
    if (IsLocal()) {
        const Vector3 p = transform()->position();
        planarDisplacement = Vector3(p.x - lastPhysicsPosition.x, 0, p.z - lastPhysicsPosition.z);
        lastPhysicsPosition = p;
        if (const ActorData* data = actorData_.TryGet()) {
            targetSpeed = data->GetSpeedMax();
            // Wanting to sprint is not enough: the speed rises only while OnAnimatorMove has
            // managed to pay the stamina. A top speed of 5 and a coefficient of 1.5 then give 7.5.
            if (sprinting && sprintPaid) targetSpeed *= data->GetSprintSpeedCoeff();
        }
        // During a full-body action the clip moves the actor and input is ignored; otherwise the
        // input, at most 1 long, scales the top speed.
        const Vector3 velocity = mode == Mode::FullBody ? rootMotionVelocity : moveInput * targetSpeed;
        movement->Move(velocity, crawling);
        grounded = movement->grounded;
        if (agent) agent->grounded = grounded;
    } else {
        if (agent) {
            grounded = agent->grounded;
            sprinting = agent->sprint;
        }
        movement->AlignModelToGround(grounded && crawling);
        // The locomotion blend uses only the direction of this vector, so the replicated input can
        // stand in for a measured displacement.
        planarDisplacement = moveInput;
    }
}

void ActorAnimationManager::OnAnimatorMove() {
    Animator* a = animator_.TryGet();
    const float dt = engine::Time::deltaTime();
    if (IsLocal()) {
        // A frame without time gives no velocity to divide by: the last one holds.
        if (mode == Mode::FullBody && a && dt > 0) {
            // The clip's displacement becomes a velocity for PhysicsStep, which runs at its own
            // rate: 0.05 m in a frame of 0.02 s at coefficient 1 gives 2.5 m/s. A value that is
            // not finite is dropped and the last one holds.
            const Vector3 v = a->deltaPosition() * (rootAnimationSpeedCoeff / dt);
            if (GameUtils::Finite(v)) rootMotionVelocity = v;
        }
        if (sprinting)
            if (ActorData* data = actorData_.TryGet())
                sprintPaid = data->TrySpendMoveStamina(SpecialMove::Sprint);
    }

    // The result is kept in a field because TryRepeatAction relies on it between frames.
    fullBodyBusy = IsFullBodyLayerBusy();
    if (fullBodyEnd.Ended(fullBodyBusy)) OnRootMotionAnimationEnd();
    // A masked action ends by its clip's end event, which a reset of the layer (an ability cut
    // short) skips: back at idle the action is over, or the actor could never jump or regenerate.
    if (maskedEnd.Ended(IsMaskedLayerBusy())) OnMaskedAnimationEnd();

    // A rotation already at its target is left alone: setting it would dirty the whole skeleton.
    engine::Transform* body = transform();
    // In normal movement the body follows the live yaw. During an action that does not turn to the
    // aim it heads for the fixed targetRotation, at twice the rate.
    const Quaternion bodyTarget = bodyFollowsYaw ? YawRotation(yaw) : targetRotation;
    const float bodyRate = bodyFollowsYaw ? bodyTurnRate : 2 * bodyTurnRate;
    if (!AtRotation(body->rotation(), bodyTarget))
        body->SetRotation(Quaternion::Lerp(body->rotation(), bodyTarget, Mathf::Clamp01(bodyRate * dt)));
    if (engine::Transform* pivot = aimPivot_.TryGet()) {
        const Quaternion pitchTarget = Quaternion::AngleAxis(pitch, Vector3::right);
        if (!AtRotation(pivot->localRotation(), pitchTarget))
            pivot->SetLocalRotation(
                Quaternion::Lerp(pivot->localRotation(), pitchTarget, Mathf::Clamp01(bodyTurnRate * dt)));
    }
    // The end checks above come first: an action ending in this frame clears its mode, and a
    // queued one started in this call then sets its own.
    UpdateLocomotionParameters(dt);
}

void ActorAnimationManager::UpdateLocomotionParameters(float dt) {
    if (pendingAction) {
        // The queued action starts ahead of the animator check, so mode and body turning change
        // even when there is no animator.
        pendingAction = false;
        StartPendingAction();
    }
    Animator* a = animator_.TryGet();
    if (!a) return;
    const Hashes& h = H();
    a->SetFloat(h.weaponPoseTypeF, weaponPoseType);
    a->SetBool(h.onGround, grounded);
    // In the air the speed fades to zero, while the direction parameters keep their last values
    // for the landing.
    if (!grounded) {
        a->SetFloat(h.movementSpeed, 0, kDampTime, dt);
        return;
    }
    const ActorMovement* movement = movement_.TryGet();
    const ActorData* data = actorData_.TryGet();
    const float initial = data ? data->GetSpeedMaxInitial() : 0;
    // The ratio is taken against the initial top speed, not the current one, so a speed bonus
    // shows: 6 against an initial 4 gives 1.5. A zero or missing initial speed gives 0.
    movementSpeedRatio = movement && initial > 0 ? movement->GetSpeed() / initial : 0;
    if (!std::isfinite(movementSpeedRatio)) movementSpeedRatio = 0;
    a->SetFloat(h.movementSpeed, movementSpeedRatio, kDampTime, dt);

    Vector3 f = transform()->forward();
    f.y = 0;
    const float c = Vector3::Cross(planarDisplacement.normalized(), f).y;
    const float turnSign = std::fabs(c) <= 0.001f ? 0.0f : (c < 0 ? 1.0f : -1.0f);
    const float angle = Vector3::Angle(planarDisplacement, f) * turnSign;
    // The direction is relative to the body: moving to the actor's right gives an angle of 90 and
    // points along +X. From a frame time of 0.01 s up the clamp reaches 1 and the new direction
    // applies at once; shorter frames blend, 0.005 s going half way.
    localMoveDirection =
        Vector3::Lerp(localMoveDirection, Quaternion::AngleAxis(angle, Vector3::up) * Vector3::forward,
                      Mathf::Clamp01(dt * 100));
    if (frozen || stunned || mode == Mode::FullBody || movementSpeedRatio <= 0.001f) {
        a->SetFloat(h.directionX, 0, kDampTime, dt);
        a->SetFloat(h.directionY, 0, kDampTime, dt);
    } else {
        // The vector's length carries the speed ratio, so one pair of parameters gives both where
        // and how fast the actor moves.
        localMoveDirection = localMoveDirection.normalized() * movementSpeedRatio;
        a->SetFloat(h.directionX, localMoveDirection.x, kDampTime, dt);
        a->SetFloat(h.directionY, localMoveDirection.z, kDampTime, dt);
    }
}

void ActorAnimationManager::OnAnimationEvent(const engine::AnimationEvent& event) {
    // Clips call by function name. A name that matches none of these is ignored.
    const std::string& name = event.functionName;
    if (name == "OnRootMotionAnimationEnd")
        OnRootMotionAnimationEnd();
    else if (name == "OnMaskedAnimationEnd")
        OnMaskedAnimationEnd();
    else if (name == "OnRotateToLookDirection")
        OnRotateToLookDirection();
    else if (name == "OnStopAiming")
        OnStopAiming();
}

// ---- input and movement ------------------------------------------------------------------------

void ActorAnimationManager::SetMoveInput(bool sprintWish, const Vector3& moveIn, float yawIn, float pitchIn) {
    Vector3 move = moveIn;
    // After the match the actor stops but can still look around, unlike a held actor below, whose
    // aim is locked too.
    if (MatchView::IsGameOver()) {
        move = Vector3::zero;
        sprintWish = false;
    }
    if (frozen || stunned) {
        move = Vector3::zero;
        yawIn = yaw;
        pitchIn = pitch;
    }
    // Yaw input is ignored until a non-zero value arrives, so the facing taken in OnActorStart
    // survives early empty input. The arming value itself is not applied: after 0, 0, 35, 36 the
    // yaw first changes at 36.
    if (yawArmed)
        yaw = GameUtils::NormalizeAngle(yawIn);
    else if (!Mathf::Approximately(yawIn, 0))
        yawArmed = true;
    pitch = GameUtils::NormalizeAngle(pitchIn);
    // Only over-long input is shortened, so a diagonal of (1, 0, 1) is no faster than straight
    // ahead while a half-pushed stick still walks at half speed.
    moveInput = move.sqrMagnitude() > 1 ? move.normalized() : move;
    if (!GameUtils::Finite(moveInput)) moveInput = Vector3::zero;
    if (IsLocal()) {
        // Full-body actions narrow the owner's pitch to 30 degrees either way.
        if (mode == Mode::FullBody) pitch = Mathf::Clamp(pitch, -30.0f, 30.0f);
        sprinting = ShouldSprint(sprintWish);
        if (ActorNetworkLink* agent = networkAgent_.TryGet()) {
            agent->sprint = sprinting;
            agent->crawling = crawling;
        }
    } else {
        sprinting = sprintWish;
    }
}

// A forced jump skips the mode test and the stamina cost, but still needs ground, no roll lock and
// no crawling. Stamina is spent after the other tests, so a refused jump costs nothing.
bool ActorAnimationManager::TryJump(const Vector3& velocity, bool forced) {
    if (!IsLocal()) return false;
    ActorMovement* movement = movement_.TryGet();
    if (!movement || !movement->grounded) return false;
    if (!forced && (mode == Mode::FullBody || mode == Mode::Masked)) return false;
    if (jumpRollLocked || crawling) return false;
    if (!forced) {
        ActorData* data = actorData_.TryGet();
        if (data && !data->TrySpendMoveStamina(SpecialMove::Jump)) return false;
    }
    SetTargetRotation(true);
    // Cleared at once rather than at the next PhysicsStep, so a roll or sprint asked for in
    // between is refused.
    grounded = false;
    movement->Jump(velocity);
    return true;
}

// The owner checks and pays; a remote copy repeats a roll already decided elsewhere and goes
// straight to the action. Active abilities are cancelled before the roll is queued.
bool ActorAnimationManager::TryRoll() {
    if (IsLocal()) {
        if (!grounded || crawling || jumpRollLocked) return false;
        ActorData* data = actorData_.TryGet();
        if (data && !data->TrySpendMoveStamina(SpecialMove::Roll)) return false;
    }
    CancelActiveAbilities();
    EnterAction(true, false, ActionIkPolicy::Off, false, kRollAction, true);
    return true;
}

bool ActorAnimationManager::TryRollInDirection(const Vector3& direction) {
    if (!TryRoll()) return false;
    // Set after TryRoll, whose EnterAction has just worked out a target rotation from the yaw. The
    // body is also turned at once, so the root motion carries it the right way from the start.
    moveInput = direction;
    const Quaternion r =
        direction.sqrMagnitude() > 0.01f ? Quaternion::LookRotation(direction) : YawRotation(yaw);
    targetRotation = r;
    transform()->SetRotation(r);
    return true;
}

void ActorAnimationManager::SetBlocking(bool wanted) {
    const bool canBlockNow = mode == Mode::None || mode == Mode::Block;
    // While another action runs, the request is dropped without EndAction, which would wipe that
    // action's mode. If the block is still wanted afterwards, the next call raises it.
    if (!canBlockNow || stunned || frozen || crawling) {
        if (blockRequested) {
            blockRequested = false;
            if (canBlockNow) EndAction();
        }
        return;
    }
    if (wanted != blockRequested) {
        blockRequested = wanted;
        EndAction();
    }
}

// Stamina must exceed the sprint cost, not just equal it, and sprinting is limited to moments
// without an action or block.
bool ActorAnimationManager::ShouldSprint(bool wish) const {
    const ActorData* data = actorData_.TryGet();
    return wish && grounded && mode == Mode::None && data &&
           data->GetStamina() > data->sprintStaminaConsumption;
}

// ---- actions -----------------------------------------------------------------------------------

void ActorAnimationManager::EnterAction(bool fullBody, bool interruptible, ActionIkPolicy ikPolicy,
                                        bool turnToAim, int actionType, bool repeat) {
    // Stored first because SetTargetRotation reads it to recognise a remote roll.
    currentActionType = actionType;
    if (Animator* a = animator_.TryGet()) {
        a->SetBool(H().repeatRootAction, repeat);
        // The block pose and its slowdown are lifted, but blockRequested is left alone, so
        // EndAction can return to the block afterwards.
        a->SetBool(H().block, false);
    }
    if (ActorData* data = actorData_.TryGet()) data->ApplyBlockMoveSpeed(false);
    // An action on the other layer has to be reset first, or both layers would play at once.
    if ((fullBody && mode == Mode::Masked) || (!fullBody && mode == Mode::FullBody)) ResetActionLayers();
    if (fullBody) {
        fullBodyEnd.Restart();
        // The lock is set after ResetActionLayers, which would clear it. It stops jumps and rolls
        // until EndAction or a later reset.
        if (!interruptible && IsLocal()) jumpRollLocked = true;
    } else {
        maskedEnd.Restart();
    }
    SetTargetRotation(turnToAim);
    // The queue holds a single entry: a second call before the next locomotion update replaces the
    // first.
    pending_ = {fullBody, ikPolicy, turnToAim, actionType};
    pendingAction = true;
}

void ActorAnimationManager::StartPendingAction() {
    const Pending p = pending_;
    mode = p.fullBody ? Mode::FullBody : Mode::Masked;
    ActorWeaponsManager* weapons = nullptr;
    if (ComponentFinder* f = finder_.TryGet()) weapons = f->weaponsManager.TryGet();
    // Off and Aim set the IK target outright. With any other policy it stays as it was, unless the
    // idle action of a weapon with idle IK takes it to the idle hold.
    if (p.ikPolicy == ActionIkPolicy::Off || p.ikPolicy == ActionIkPolicy::Aim) {
        SetIkTargetMode(p.ikPolicy == ActionIkPolicy::Off ? IkTargetMode::Off : IkTargetMode::Aim);
        // A roll blocks attacks from here until OnRootMotionAnimationEnd.
        if (p.actionType == kRollAction && weapons) weapons->attackSuppressed = true;
    } else if (p.actionType == kRollAction) {
        if (weapons) weapons->attackSuppressed = true;
    } else if (p.actionType == kIdleAction && idleIkEnabled) {
        SetIkTargetMode(IkTargetMode::IdleHold);
    }
    bodyFollowsYaw = p.turnToAim;
    ExecuteActionType(p.actionType);
}

void ActorAnimationManager::ExecuteActionType(int actionType) {
    if (Animator* a = animator_.TryGet()) {
        // The type is written before the trigger, so the transition it fires already sees the
        // right action.
        a->SetInteger(H().actionType, actionType);
        a->SetTrigger(H().execute);
    }
}

void ActorAnimationManager::SetTargetRotation(bool faceMove) {
    // A remote copy's roll faces the replicated move direction whatever the caller asks.
    const bool useMove = faceMove || (!IsLocal() && currentActionType == kRollAction);
    // Input shorter than 0.01 has no usable direction, so the yaw is used instead.
    if (useMove && moveInput.sqrMagnitude() > 0.0001f)
        targetRotation = Quaternion::LookRotation(moveInput);
    else
        targetRotation = YawRotation(yaw);
}

// Serves both as the end of an action and as the switch into or out of blocking, depending on
// blockRequested. Calling it again in the same state is harmless.
void ActorAnimationManager::EndAction() {
    SetTargetRotation(false);
    jumpRollLocked = false;
    bodyFollowsYaw = true;
    if (Animator* a = animator_.TryGet()) a->SetBool(H().block, blockRequested);
    if (ActorData* data = actorData_.TryGet()) data->ApplyBlockMoveSpeed(blockRequested);
    if (blockRequested) {
        SetIkMode(IkMode::None);
        // The trigger fires only on entry, so a repeated call does not restart the block pose.
        if (mode != Mode::Block) {
            mode = Mode::Block;
            if (Animator* a = animator_.TryGet()) a->SetTrigger(H().blockTrigger);
            SetIkTargetMode(IkTargetMode::Aim);
        }
    } else {
        mode = Mode::None;
        if (currentWeaponType) SetIkMode(currentWeaponType->ikMode);
        // A weapon that has set its own IK target keeps it; otherwise the weapon type's idle
        // setting decides.
        if (weaponIkTargetMode == IkTargetMode::Off)
            SetIkTargetMode(idleIkEnabled ? IkTargetMode::IdleHold : IkTargetMode::Off);
    }
}

void ActorAnimationManager::ResetActionLayers() {
    bodyFollowsYaw = true;
    mode = Mode::None;
    if (Animator* a = animator_.TryGet()) {
        // Only busy layers get a reset. A trigger set on an idle layer could stay armed and cut
        // short the next action.
        if (IsFullBodyLayerBusy()) a->SetTrigger(H().resetRoot);
        if (IsMaskedLayerBusy()) a->SetTrigger(H().resetMasked);
    }
    SetTargetRotation(false);
    jumpRollLocked = false;
}

// Extends the running action instead of queueing a new one. It needs the same type, the full-body
// layer and an action still playing; otherwise it returns false and the caller has to start one.
bool ActorAnimationManager::TryRepeatAction(bool fullBody, int actionType) {
    if (actionType != currentActionType || !fullBody || !fullBodyBusy) return false;
    if (Animator* a = animator_.TryGet()) a->SetBool(H().repeatRootAction, true);
    return true;
}

void ActorAnimationManager::ClearActionBool() {
    Animator* a = animator_.TryGet();
    if (!a) return;
    a->SetBool(H().repeatRootAction, false);
    if (mode != Mode::Block) a->SetTrigger(H().resetMasked);
}

void ActorAnimationManager::CancelActiveAbilities() {
    if (ComponentFinder* f = finder_.TryGet())
        if (ActorAbilitiesManager* abilities = f->abilitiesManager.TryGet())
            abilities->ResetActiveAbilities();
}

// Stun, freeze and crawl are independent: leaving one while another holds goes back to the pose
// of the one still held, so the end detection cannot end a held actor's action.
void ActorAnimationManager::ReenterHeldPose() {
    // A stun takes precedence when the actor is also frozen.
    if (stunned)
        EnterAction(true, false, ActionIkPolicy::Keep, false, kStunAction, true);
    else if (frozen)
        EnterAction(true, false, ActionIkPolicy::Keep, false, kFrozenAction, true);
}

void ActorAnimationManager::SetStunned(bool on) {
    if (on == stunned) return;
    stunned = on;
    if (on) {
        CancelActiveAbilities();
        EnterAction(true, false, ActionIkPolicy::Keep, false, kStunAction, true);
        return;
    }
    if (Animator* a = animator_.TryGet()) a->SetTrigger(H().resetRoot);
    // Whatever is queued must go before ReenterHeldPose, which may queue a pose of its own that
    // has to survive.
    pendingAction = false;
    ReenterHeldPose();
}

void ActorAnimationManager::SetFrozen(bool on) {
    if (on == frozen) return;
    frozen = on;
    Animator* a = animator_.TryGet();
    if (on) {
        CancelActiveAbilities();
        if (a) a->SetSpeed(0);
        EnterAction(true, false, ActionIkPolicy::Keep, false, kFrozenAction, true);
        return;
    }
    if (a) {
        // With the speed left at 0 the reset transition would not advance.
        a->SetSpeed(1);
        a->SetTrigger(H().resetRoot);
    }
    pendingAction = false;
    ReenterHeldPose();
}

void ActorAnimationManager::SetCrawling(bool on) {
    if (on == crawling) return;
    crawling = on;
    Animator* a = animator_.TryGet();
    if (on) {
        SetIkTargetMode(IkTargetMode::Off);
        // This leaves the mode at None, so the SetBlocking call below can go through EndAction and
        // lift the block slowdown.
        ResetActionLayers();
        if (a) a->SetBool(H().crawl, true);
        // A standing block request would otherwise hold the block slowdown while crawling.
        SetBlocking(false);
        return;
    }
    if (a) {
        a->SetBool(H().crawl, false);
        a->SetTrigger(H().resetRoot);
    }
    pendingAction = false;
    ReenterHeldPose();
}

void ActorAnimationManager::PlaySpawnAnimation(bool ownedHere) {
    if (spawnAnimationIndex < 1) return;
    // For the owner the spawn action is not interruptible, so jumping and rolling are locked until
    // it ends.
    EnterAction(true, !ownedHere, ActionIkPolicy::Off, false, spawnAnimationIndex, true);
    if (ComponentFinder* f = finder_.TryGet())
        if (ActorCustomizer* customizer = f->customizer.TryGet()) customizer->SetVisibleNextFrame(true);
}

bool ActorAnimationManager::AbilityActive() const {
    const ComponentFinder* f = finder_.TryGet();
    const ActorAbilitiesManager* abilities = f ? f->abilitiesManager.TryGet() : nullptr;
    return abilities && abilities->anyAbilityActive;
}

void ActorAnimationManager::PlayHitReaction(bool blocked) {
    if (blocked)
        PlayBlockHit();
    else
        PlayHit();
}

void ActorAnimationManager::PlayHit() {
    // The flinch gives way to everything else. pendingAction is tested as well because a queued
    // action has not changed the mode yet.
    if (mode != Mode::None || pendingAction || AbilityActive() || IsFullBodyLayerBusy() ||
        IsMaskedLayerBusy())
        return;
    if (Animator* a = animator_.TryGet()) a->SetTrigger(H().hit);
}

void ActorAnimationManager::PlayBlockHit() {
    if (mode != Mode::Block || pendingAction || AbilityActive()) return;
    if (Animator* a = animator_.TryGet()) a->SetTrigger(H().blockHit);
}

// The pointer is kept, so the weapon type must outlive its use here. Null leaves the current pose
// and IK settings in place, but RestoreWeaponIkMode will then choose None.
void ActorAnimationManager::SetWeaponType(const WeaponTypeData* weaponType) {
    currentWeaponType = weaponType;
    if (!weaponType) return;
    if (Animator* a = animator_.TryGet()) a->SetInteger(H().blockPose, weaponType->blockPoseId);
    idleIkEnabled = weaponType->enableIkIfIdle;
    if (IKTargeting* ik = ik_.TryGet()) ik->activeWeaponTypeData = weaponType;
    SetWeaponPoseType(weaponType->weaponPoseTypeId);
    SetIkMode(weaponType->ikMode);
    SetIkTargetMode(idleIkEnabled ? IkTargetMode::IdleHold : IkTargetMode::Off);
}

void ActorAnimationManager::SetWeaponPoseType(int poseType) {
    if (Animator* a = animator_.TryGet()) a->SetInteger(H().weaponPoseTypeI, poseType);
    // The float copy is sent to the animator on each locomotion update; the integer goes out once,
    // here.
    weaponPoseType = static_cast<float>(poseType);
}

void ActorAnimationManager::SetIkMode(IkMode ikMode) {
    if (IKTargeting* ik = ik_.TryGet()) ik->ikMode = ikMode;
}

void ActorAnimationManager::RestoreWeaponIkMode() {
    if (IKTargeting* ik = ik_.TryGet())
        ik->ikMode = currentWeaponType ? currentWeaponType->ikMode : IkMode::None;
}

void ActorAnimationManager::SetIkTargetMode(IkTargetMode targetMode) {
    if (IKTargeting* ik = ik_.TryGet()) ik->SetTargetMode(targetMode);
}

void ActorAnimationManager::SetWeaponIkTargetMode(IkTargetMode targetMode) {
    IKTargeting* ik = ik_.TryGet();
    if (!ik) return;
    // Remembered so that EndAction does not replace the weapon's choice with the idle hold.
    // Without an IK component nothing is stored.
    weaponIkTargetMode = targetMode;
    ik->SetTargetMode(targetMode);
}

// ---- events and state callbacks ----------------------------------------------------------------

void ActorAnimationManager::OnRootMotionAnimationEnd() {
    // Attacks are allowed again whatever the mode. Both the clip event and the layer check can
    // report the same end, and the mode test makes the second report do nothing.
    if (ComponentFinder* f = finder_.TryGet())
        if (ActorWeaponsManager* weapons = f->weaponsManager.TryGet()) weapons->attackSuppressed = false;
    if (mode == Mode::FullBody) EndAction();
}

void ActorAnimationManager::OnMaskedAnimationEnd() {
    // A late event from a masked clip cannot end a full-body action that has since taken over.
    if (mode == Mode::Masked) EndAction();
}

// Fixes the body at the current yaw; it stops following the aim until an action starts or ends.
void ActorAnimationManager::OnStopAiming() {
    targetRotation = YawRotation(yaw);
    bodyFollowsYaw = false;
}

// ---- queries -----------------------------------------------------------------------------------

bool ActorAnimationManager::LayerBusy(int layer, int idleHash) const {
    const Animator* a = animator_.TryGet();
    if (!a || !a->controller() || a->layerCount() <= layer) return false;
    // A transition counts as busy, even one back to idle, so an action is over only when its blend
    // has finished.
    return a->GetCurrentAnimatorStateInfo(layer).fullPathHash != idleHash || a->IsInTransition(layer);
}

bool ActorAnimationManager::IsFullBodyLayerBusy() const {
    return LayerBusy(kFullBodyLayer, H().fullBodyIdle);
}

bool ActorAnimationManager::IsMaskedLayerBusy() const {
    return LayerBusy(kMaskedLayer, H().maskedIdle);
}

bool ActorAnimationManager::CanStartAction() const {
    return !IsLocal() || (!IsFullBodyLayerBusy() && !IsMaskedLayerBusy());
}

// Goes by the mode, while CanStartAction looks at the animator layers, and it lets an action begin
// out of a block. Both let a remote copy through without a test.
bool ActorAnimationManager::IsActionFree() const {
    return !IsLocal() || mode == Mode::None || mode == Mode::Block;
}

VDR_COMPONENT(ActorAnimationManager, rootAnimationSpeedCoeff, spawnAnimationIndex);
VDR_FIELD_RANGE(ActorAnimationManager, rootAnimationSpeedCoeff, 0, 100);
// Index 0 means no spawn animation: Init then leaves the model visible and PlaySpawnAnimation
// returns at once.
VDR_FIELD_RANGE(ActorAnimationManager, spawnAnimationIndex, 0, 9999);

}  // namespace VDR
