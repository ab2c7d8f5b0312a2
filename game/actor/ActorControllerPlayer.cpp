/*
 * Turns the human player's input into the actor's movement, target, aim and combat intentions,
 * with help for aiming and reviving. Button events set flags, while the per-frame step reads the
 * stick, refreshes the target at intervals, works out the camera nudge and then the facing, and
 * hands the result to animation and network. The order counts, because the facing reads whether
 * the nudge was active and which target was found before. Where the actor is not simulated, only
 * the revive check runs besides the base step.
 */
#include "game/actor/ActorControllerPlayer.h"

#include <algorithm>
#include <cmath>

#include "game/actor/Actor.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/core/MatchCamera.h"
#include "game/core/PlayerInput.h"
#include "game/core/SceneUi.h"
#include "game/services/SettingsManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/input/VirtualInput.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kSprintStick = 2;        // the stick dragged beyond two radii
constexpr float kSprintStickAngle = 45;  // degrees off straight forward
constexpr float kMeleeCloseSqr = 40;
constexpr float kKeepMinSqr = 225;  // the kept target's limit is at least 15 m
constexpr float kFarSqr = 10000;    // 100 m

Vector3 LookAnglesAlong(const Vector3& direction, const Vector3& fallback) {
    // A zero vector gives LookRotation no direction, so the fallback is returned; callers pass the
    // present angles, and the actor does not snap round.
    if (direction.sqrMagnitude() <= 0) return fallback;
    return Quaternion::LookRotation(direction).eulerAngles();
}

}  // namespace

float ActorControllerPlayer::CurrentWeaponRange() const {
    const ActorWeaponsManager* weapons = weaponsManager.TryGet();
    return weapons ? weapons->GetWeaponRange() : 0.0f;
}

// ---- overrides ----

void ActorControllerPlayer::SetTarget(ActorData& data) {
    ActorController::SetTarget(data);
    // Any change of target drops the aim lock, which ComputeAimAssist must win again.
    assistLocked = false;
}

void ActorControllerPlayer::ClearTarget() {
    ActorController::ClearTarget();
    assistLocked = false;
}

void ActorControllerPlayer::ChooseWeapon() {
    ActorController::ChooseWeapon();
    ActorWeaponsManager* weapons = weaponsManager.TryGet();
    if (!weapons) return;
    if (!targetTransform.TryGet())
        weapons->SelectSlotByArchType(true);
    else
        weapons->ChooseBestWeaponSlot(targetDistance, 1.0f, WeaponArchType::Ranged, false, true);
}

void ActorControllerPlayer::OnActorStart() {
    ActorController::OnActorStart();
    cameraTransform = MatchCamera::GetCameraTransform();
}

void ActorControllerPlayer::OnControlChanged(bool gained) {
    ActorController::OnControlChanged(gained);
    // Input is hooked up only where the actor is simulated, so a remote copy does not react to
    // this machine's buttons.
    if (!gained || !IsSimulatedHere()) return;
    SetInputSubscribed(true);
    ClearTarget();
    SceneUi::ShowRevivePanel(false);
}

void ActorControllerPlayer::OnActorDisable() {
    if (IsSimulatedHere()) SceneUi::ShowRevivePanel(false);
}

void ActorControllerPlayer::OnReviveButton() {
    ActorAbilitiesManager* a = abilitiesManager.TryGet();
    if (!a) return;
    if (a->CanUseAbilities()) a->TryUseAbilityOfType(AiAbilityKind::ReviveAlly, 1.0f);
}

void ActorControllerPlayer::SetInputSubscribed(bool on) {
    if (on == inputSubscribed) return;  // never listen twice
    inputSubscribed = on;
    // Adding and removing build the handlers afresh from object and method, so the two lists below
    // must name the same ones; a handler left out of the second stays subscribed.
    const GameEvent<>::Handler roll(this, &ActorControllerPlayer::OnRollButton);
    const GameEvent<>::Handler jump(this, &ActorControllerPlayer::OnJumpButton);
    const GameEvent<>::Handler weapon(this, &ActorControllerPlayer::OnWeaponSwitchButton);
    const GameEvent<bool>::Handler shoot(this, &ActorControllerPlayer::SetShootButton);
    const GameEvent<bool>::Handler block(this, &ActorControllerPlayer::SetBlockButton);
    const EventsManager::AbilitySelectedEvent::Handler selected(
        this, &ActorControllerPlayer::ForwardAbilitySelected);
    if (on) {
        PlayerInput::RollButton().Add(roll);
        PlayerInput::JumpButton().Add(jump);
        PlayerInput::ShootButton().Add(shoot);
        PlayerInput::BlockButton().Add(block);
        PlayerInput::WeaponSwitchButton().Add(weapon);
        EventsManager::AddAbilitySelectedListener(selected);
    } else {
        PlayerInput::RollButton().Remove(roll);
        PlayerInput::JumpButton().Remove(jump);
        PlayerInput::ShootButton().Remove(shoot);
        PlayerInput::BlockButton().Remove(block);
        PlayerInput::WeaponSwitchButton().Remove(weapon);
        EventsManager::RemoveAbilitySelectedListener(selected);
    }
}

void ActorControllerPlayer::ForwardAbilitySelected(ItemType itemType, int abilityId, int slot) {
    if (ActorAbilitiesManager* a = abilitiesManager.TryGet())
        a->OnAbilitySelected(static_cast<int>(itemType), abilityId, slot);
}

// ---- frame ----

void ActorControllerPlayer::Tick() {
    ActorController::Tick();
    const float dt = FrameTime();
    if (!IsSimulatedHere()) {
        // A copy simulated elsewhere still runs the revive check, because a bot able to help may
        // be simulated on this machine.
        thinkTimer += dt;
        if (thinkTimer > thinkInterval) {
            thinkTimer = 0;
            ReviveCheck();
        }
        return;
    }
    const float h = engine::VirtualInput::GetAxis("h");
    const float v = engine::VirtualInput::GetAxis("v");
    lookPadTouched = PlayerInput::isTouching;
    const engine::Vector2 stick(h, v);
    // The stick is not limited to length 1. (1, 2.5) is 22 degrees off forward and 2.7 long, so it
    // asks for a sprint; (2, 1.5) is 53 degrees off and does not.
    controlSprintIntention =
        engine::Vector2::Angle(stick, {0, 1}) < kSprintStickAngle && stick.magnitude() > kSprintStick;
    thinkTimer += dt;
    if (thinkTimer > thinkInterval) {
        thinkTimer = 0;
        ReviveCheck();
        FindTarget();
    }
    // FindTarget changes the wanted distance in steps; the smoothed value closes a share of dt *
    // 10 of the gap each frame, 20% at 0.02 s, so free aim does not jump.
    aimDistanceSmoothed = engine::Mathf::Lerp(aimDistanceSmoothed, aimDistanceWanted, dt * 10);
    const engine::Transform* cam = cameraTransform.TryGet();
    // Flattened and normalised so that looking up or down does not slow the walk. moveDirection
    // itself is not normalised and grows with the stick.
    cameraFlatForward = Flat(cam ? cam->forward() : Vector3::forward).normalized();
    moveDirection = cameraFlatForward * v + (cam ? cam->right() : Vector3::right) * h;
    if (IsKnocked()) {
        sprintRequested = false;
        lookAngles = LookAnglesAlong(moveDirection, lookAngles);
        MatchCamera::SetAimAssistOffset(Vector3::zero);
    } else {
        if (!shootingIntentionManual && !blockingIntentionManual && lookPadTouched) {
            MatchCamera::SetAimAssistOffset(Vector3::zero);
            if (targetTransform.TryGet()) ClearTarget();
        } else {
            // Must come before ComputeFacing, which reads aimAssistActive.
            const Vector3 nudge = ComputeAimAssist();
            MatchCamera::SetAimAssistOffset(nudge);
        }
        const bool anyIntention = shootingIntentionManual || shootingIntentionAuto ||
                                  blockingIntentionManual || blockingIntentionAuto;
        // Sprinting gives way to any shooting, blocking or ability in progress, and faces the way
        // it runs rather than the target.
        if (canSprint && controlSprintIntention && !anyIntention && !AbilityInProgress()) {
            sprintRequested = true;
            lookAngles = LookAnglesAlong(moveDirection, lookAngles);
        } else {
            sprintRequested = false;
            lookAngles = ComputeFacing();
        }
    }
    SetShooting(shootingIntentionManual || shootingIntentionAuto);
    SetBlocking(blockingIntentionManual || blockingIntentionAuto);
    if (ActorAnimationManager* anim = animationManager.TryGet())
        anim->SetMoveInput(sprintRequested, moveDirection, lookAngles.y, lookAngles.x);
    WriteNetworkState();
}

// ---- target ----

bool ActorControllerPlayer::KeepCurrentTarget() {
    const engine::Transform* t = targetTransform.TryGet();
    const engine::Transform* cam = cameraTransform.TryGet();
    if (!t || !cam) return false;
    const float range = CurrentWeaponRange();
    const float d2 = (t->position() - OwnPosition()).sqrMagnitude();
    // The limit is the weapon's range but at least 15 m: a range of 10 keeps a target up to 15 m,
    // a range of 20 up to 20 m.
    if (d2 > std::max(range * range, kKeepMinSqr)) return false;
    const float angle = Vector3::Angle(cam->forward(), t->position() - cam->position());
    assistAngleLimit =
        d2 < kMeleeCloseSqr && CurrentArchType() == 1 ? assistAngleMeleeClose : assistAngleNormal;
    if (std::fabs(angle) > assistAngleLimit) return false;
    const Vector3 toTarget = t->position() - cam->position();
    // Only walls are tested. A clear ray means the target is visible, and a wall farther from the
    // camera than the target does not hide it either.
    if (!engine::Physics::Raycast(cam->position(), toTarget, rayHit, detectionRange,
                                  GameConstants::WALLS_LAYERS))
        return true;
    return toTarget.sqrMagnitude() < rayHit.distance * rayHit.distance;
}

void ActorControllerPlayer::FindTarget() {
    const engine::Transform* cam = cameraTransform.TryGet();
    if (!cam) return;
    // The camera may look through the player's own body, so its collider is off while the rays are
    // cast. No return lies between here and the line that turns it on again; an early exit added
    // there would leave it off.
    SetBodyColliderEnabled(false);
    crosshairOnValidTarget = false;
    crosshairHitAhead = false;
    targetRayLength = std::max(CurrentWeaponRange(), 15.0f);
    if (KeepCurrentTarget()) {
        targetFromAim = true;
        const ActorData* target = targetData.TryGet();
        targetDistance = Vector3::Distance(cam->position(), targetTransform->position()) +
                         (target ? target->colliderRadius : 0.0f);
    } else {
        const bool hit = engine::Physics::Raycast(cam->position(), cam->forward(), rayHit, targetRayLength,
                                                  GameConstants::WALLS_ACTORS_LAYERS);
        cameraFlatForwardAtHit = Flat(cam->forward());
        // A hit must lie in front of the actor, not just of the camera: something between the
        // camera and the actor's back gives a dot product of 0 or less and is ignored.
        if (!hit || Vector3::Dot(rayHit.point - OwnPosition(), cameraFlatForwardAtHit) <= 0) {
            targetFromAim = false;
            targetDistance = detectionRange;
        } else {
            crosshairHitAhead = true;
            // Judged by the actor hit every time, also when it is the collider cached last time.
            targetCollider = rayHit.collider;
            ActorData* hitActor = ActorData::FindByCollider(rayHit.collider.TryGet());
            crosshairOnValidTarget = hitActor && IsValidTarget(*hitActor);
            targetDistance = rayHit.distance;
            if (crosshairOnValidTarget) SetTarget(*hitActor);
            targetFromAim = crosshairOnValidTarget;
        }
    }
    // Sets a floor that allows for the camera's place behind its parent: with the camera at local
    // z -3 the distance is 3.5 or more.
    aimDistanceWanted = std::max(targetDistance, 0.5f - cam->localPosition().z);
    SetBodyColliderEnabled(true);
    if (targetFromAim) return;
    if (!lookPadTouched) shootingIntentionAuto = false;
    // Neither the old target nor the crosshair served, so the actors around the view axis are
    // ranked instead. The old target is cleared first, so it survives only if it is chosen again.
    targetCandidates.clear();
    ClearTarget();
    const Vector3 own = OwnPosition();
    const bool melee = CurrentArchType() == 1;
    if (allActors)
        for (const Ref<ActorData>& ref : *allActors) {
            ActorData* a = ref.TryGet();
            const engine::Transform* root = a ? RootOf(*a) : nullptr;
            if (!root || !IsValidTarget(*a)) continue;
            const float d2 = (root->position() - own).sqrMagnitude();
            if (d2 > kFarSqr) continue;
            const float angle = Vector3::Angle(cam->forward(), root->position() - cam->position());
            assistAngleLimit = d2 < kMeleeCloseSqr && melee ? assistAngleMeleeClose : assistAngleNormal;
            if (std::fabs(angle) > assistAngleLimit) continue;
            // Lower is better, and distance makes each degree cost more: 10 degrees at 25 m score
            // 10 * 0.125 = 1.25, 3 degrees at 100 m score 3, so the near one leads. The clamp
            // treats actors within 2 m as 2 m away, so distance alone cannot bring the score to
            // zero.
            float score =
                std::fabs(angle) * std::pow(engine::Mathf::Clamp(d2, 4.0f, kFarSqr) / kFarSqr, 0.75f);
            if (a->actorTargetPriority < 1) score *= 5;
            a->targetScore = score;
            targetCandidates.push_back(a);
        }
    if (!targetCandidates.empty()) {
        std::sort(targetCandidates.begin(), targetCandidates.end(), ByTargetScore);
        SetBodyColliderEnabled(false);
        for (ActorData* c : targetCandidates) {
            const engine::Transform* aimAt = AimTargetOf(*c);
            if (!aimAt) continue;
            if (!engine::Physics::Raycast(cam->position(), aimAt->position() - cam->position(), rayHit,
                                          targetRayLength, GameConstants::WALLS_ACTORS_LAYERS))
                continue;
            // The ray must strike the candidate itself: a wall or another actor in between rules
            // it out, as does no hit within targetRayLength.
            if (ActorData::FindByCollider(rayHit.collider.TryGet()) == c) {
                SetTarget(*c);
                break;
            }
        }
        SetBodyColliderEnabled(true);
    }
    if (!targetTransform.TryGet()) ClearTarget();
}

// ---- aim ----

bool ActorControllerPlayer::IsAimAssistEnabled() const {
    // Mode 2 is off and mode 1 helps ranged attacks only; there an ability in use decides by its
    // own kind in place of the weapon. In any mode an active ability without auto aim switches the
    // help off.
    const int mode = SettingsManager::AutoAimMode();
    const ActorAbilitiesManager* a = abilitiesManager.TryGet();
    const bool inUse = a && a->anyAbilityActive;
    const bool hasCurrent = a && a->CurrentAbilityType() >= 0;
    if (mode == 2) return false;
    if (inUse && hasCurrent && !a->CurrentAbilityAutoAim()) return false;
    if (mode != 1) return true;  // 0, and any value the settings do not know
    if (!inUse || !hasCurrent) return CurrentArchType() != 1;
    return !a->CurrentAbilityIsMelee();
}

Vector3 ActorControllerPlayer::ComputeAimAssist() {
    cameraNudge = assistDirection = assistEulerAngles = Vector3::zero;
    assistRotation = Quaternion::identity;
    assistStrength = 0;
    aimAssistActive = false;
    if (!IsAimAssistEnabled()) return Vector3::zero;
    const Vector3 own = OwnPosition();
    const engine::Transform* t = targetTransform.TryGet();
    if (t) {
        assistAimPoint = t->position();
        assistOffset = assistAimPoint - own;
        // Close up, small steps would swing the direction wildly, so a target nearer than 2 m is
        // aimed at as if 2 m away, at its own height.
        if (assistOffset.sqrMagnitude() < 4) {
            assistAimPoint = own + assistOffset.normalized() * 2;
            assistAimPoint.y = t->position().y;
        }
        assistTargetSqrDistance = (t->position() - own).sqrMagnitude();
    } else {
        assistTargetSqrDistance = kFarSqr;
    }
    const float range = CurrentWeaponRange();
    const engine::Transform* cam = cameraTransform.TryGet();
    // assistTarget is stored at the end of a call that gave no help, so a new target gets its
    // first nudge one call later.
    if (t && cam && assistTarget == t && assistTargetSqrDistance < std::max(range * range, kKeepMinSqr)) {
        assistDirection = assistAimPoint - cam->position();
        assistRotation = Quaternion::LookRotation(assistDirection);
        assistEulerAngles = GameUtils::NormalizeEuler(assistRotation.eulerAngles());
        // Normalised before and after subtracting, so a difference across the full-turn seam stays
        // small. The error is camera minus target, hence the minus sign in the nudge.
        if (Vector3 cameraAngles; MatchCamera::LookAngles(cameraAngles))
            assistAngleError =
                GameUtils::NormalizeEuler(GameUtils::NormalizeEuler(cameraAngles) - assistEulerAngles);
        assistSpeed = 1;
        // The lock catches once the error is under 4 degrees and then holds until the target is
        // set or cleared. Only with it does close melee get the strong pull.
        if (!assistLocked && assistAngleError.sqrMagnitude() < 16) assistLocked = true;
        if (CurrentArchType() == 1 && assistTargetSqrDistance < kMeleeCloseSqr && assistLocked) {
            assistAngleLimit = assistAngleMeleeClose;
            assistTargetSqrDistance = std::max(assistTargetSqrDistance, 1.0f);
            // At 5 m the speed is 1 + 25 * 40 / 25 = 41, against 1 in the normal case. With a 0.02
            // s frame that makes 8.2, capped at 1, so the whole error goes in one frame; normally
            // it is 20%. The floor of 1 avoids dividing by zero.
            assistSpeed = 1 + 25 * kMeleeCloseSqr / assistTargetSqrDistance;
        } else {
            assistAngleLimit = assistAngleNormal;
        }
        if (assistAngleError.sqrMagnitude() < assistAngleLimit * assistAngleLimit) {
            assistStrength = std::min(FrameTime() * 10 * assistSpeed, 1.0f);
            cameraNudge = -assistAngleError * assistStrength;
            aimAssistActive = true;
        } else {
            cameraNudge = Vector3::zero;
        }
        return cameraNudge;
    }
    cameraNudge = Vector3::zero;
    assistTarget = targetTransform;
    return Vector3::zero;
}

// Chooses the facing in order of priority: manual aim with a projectile, the assisted target, the
// camera's aim while attacking or blocking, and last the direction of movement.
Vector3 ActorControllerPlayer::ComputeFacing() {
    const ActorWeaponsManager* weapons = weaponsManager.TryGet();
    const float speed = weapons ? weapons->GetProjectileSpeed() : 0.0f;
    const Vector3 gravity = weapons ? weapons->GetProjectileGravity() : Vector3::zero;
    const engine::Transform* pivot = AimPivotOrRoot();
    const Vector3 origin = pivot ? pivot->position() : OwnPosition();
    if (speed > 0 && manualAimActive) {
        aimPoint =
            GameUtils::PredictAimPoint(origin, Vector3::zero, gravity, speed, manualAimPoint, Vector3::zero);
        if (!GameUtils::Finite(aimPoint)) aimPoint = manualAimPoint;
        return LookAnglesAlong(aimPoint - origin, lookAngles);
    }
    const ActorData* target = targetData.TryGet();
    const engine::Transform* t = targetTransform.TryGet();
    if (t && target && aimAssistActive) {
        if (speed > 0) {
            const engine::Transform* root = RootOf(*target);
            const Vector3 p = root ? root->position() : t->position();
            const float dt = FrameTime();
            if (dt > 0) targetVelocity = (p - targetLastPosition) / dt;  // a paused frame keeps the last
            if (!GameUtils::Finite(targetVelocity)) targetVelocity = Vector3::zero;
            targetLastPosition = p;
            aimPoint = GameUtils::PredictAimPoint(origin, Vector3::zero, gravity, speed, t->position(),
                                                  targetVelocity);
            if (!GameUtils::Finite(aimPoint)) aimPoint = t->position();
        } else {
            aimPoint = t->position();
        }
        return LookAnglesAlong(aimPoint - origin, lookAngles);
    }
    const ActorAbilitiesManager* a = abilitiesManager.TryGet();
    const engine::Transform* cam = cameraTransform.TryGet();
    if (cam && (shootingIntentionManual || shootingIntentionAuto || blockingIntentionManual ||
                blockingIntentionAuto || (a && a->ShouldLookForward()))) {
        // The camera sits apart from the pivot, so their directions differ. Aiming from the pivot
        // at a point on the camera's axis makes both meet at aimDistanceSmoothed.
        freeAimDirection = (cam->position() + cam->forward() * aimDistanceSmoothed) - origin;
        return LookAnglesAlong(freeAimDirection, lookAngles);
    }
    return LookAnglesAlong(moveDirection, lookAngles);
}

// ---- revive ----

void ActorControllerPlayer::ReviveCheck() {
    const bool knocked = IsKnocked();
    if (knocked) {
        calledReviver = FindReviver();
        if (ActorData* r = calledReviver.TryGet())
            if (Actor* a = r->actor.TryGet())
                if (ActorController* c = a->GetCurrentController()) c->RequestRevive();
    }
    const ActorData* own = actorData.TryGet();
    // Only the local player's own actor may switch the panel; otherwise remote copies would
    // overwrite it.
    if (own && own->IsLocalPlayer())
        SceneUi::ShowRevivePanel(!knocked && CanReviveSomeone() && !AbilityInProgress());
}

ActorData* ActorControllerPlayer::FindReviver() {
    const ActorData* own = actorData.TryGet();
    const engine::Transform* pivot = AimPivotOrRoot();
    if (!own || !pivot || !own->IsKnocked()) return nullptr;
    auto& buffer = GameUtils::colliderBuffer;
    const int n =
        engine::Physics::OverlapSphereNonAlloc(pivot->position(), 15, buffer, GameConstants::ACTORS_LAYERS);
    if (n <= 1) return nullptr;
    const Vector3 ownPos = OwnPosition();
    ActorData* best = nullptr;
    float bestDistance = 15;
    for (int i = 0; i < n; ++i) {
        ActorData* a = ActorData::FindByCollider(buffer[static_cast<size_t>(i)].TryGet());
        // Candidates are standing teammates run by this machine and not by a human, as
        // RequestRevive is called on their controller directly.
        if (!a || !a->isMine || a->isHuman || !a->CanReviveNow() || a->teamId != own->teamId ||
            a->IsKnocked())
            continue;
        const engine::Transform* root = RootOf(*a);
        if (!root) continue;
        const float d = Vector3::Distance(ownPos, root->position());
        if (d < bestDistance) {
            bestDistance = d;
            best = a;
        }
    }
    nearestReviver = best;
    return best;
}

bool ActorControllerPlayer::CanReviveSomeone() {
    const ActorData* own = actorData.TryGet();
    const engine::Transform* pivot = AimPivotOrRoot();
    const engine::Transform* cam = cameraTransform.TryGet();
    if (!own || !pivot || !cam || own->IsKnocked() || !own->CanReviveNow()) return false;
    auto& buffer = GameUtils::colliderBuffer;
    const int n =
        engine::Physics::OverlapSphereNonAlloc(pivot->position(), 1.5f, buffer, GameConstants::ACTORS_LAYERS);
    if (n <= 1) return false;
    for (int i = 0; i < n; ++i) {
        const ActorData* a = ActorData::FindByCollider(buffer[static_cast<size_t>(i)].TryGet());
        if (!a || a == own || a->teamId != own->teamId || !a->IsKnocked()) continue;
        const engine::Transform* point = AimTargetOf(*a);
        // Being within 1.5 m is not enough: the camera must also point within 15 degrees of the
        // ally's aim point, so the button is offered for one looked at.
        if (point && Vector3::Angle(cam->forward(), point->position() - cam->position()) <= 15) return true;
    }
    return false;
}

}  // namespace VDR

namespace VDR {

VDR_DERIVED_COMPONENT(ActorControllerPlayer, ActorController);

}  // namespace VDR
