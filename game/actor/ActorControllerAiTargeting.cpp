// Whom a bot fights and how: target search and choice, the target's motion, the aim with its
// drifting error, the weapon slot, the fire decision and the ability rules.
#include <algorithm>
#include <cmath>

#include "game/actor/ActorController.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/ai/StateAi.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

using engine::Quaternion;
using engine::Vector3;

// Every call restarts the hold time that SelectTarget honours, also when the same actor is chosen
// again.
void ActorControllerAi::SetTarget(ActorData& data) {
    ActorController::SetTarget(data);
    targetChosenTime = engine::Time::time();
}

Vector3 ActorControllerAi::GetAimPoint() {
    if (!targetTransform.TryGet()) return {-10000, 0, 0};
    IsTargetInReach(detectionRange);
    return lastSeenTargetPoint;
}

// ---- search and choice ----

void ActorControllerAi::FindTarget() {
    enemySumX = enemySumZ = 0;
    visibleCandidateFound = false;
    candidatePosition = Vector3::zero;
    candidateDistance = 0;
    targetCandidates.clear();
    nearEnemyCount = 0;
    const ActorData* own = actorData.TryGet();
    const Vector3 ownPos = OwnPosition();
    if (allActors && own) {
        // Grows with the match's actors, with room to spare: actors coming in during play find it.
        if (targetCandidates.capacity() < allActors->size()) targetCandidates.reserve(2 * allActors->size());
        for (const Ref<ActorData>& ref : *allActors) {
            ActorData* a = ref.TryGet();
            if (!a || a->teamId == own->teamId || a->teamId <= GameConstants::NEUTRAL_TEAM_ID) continue;
            const engine::Transform* t = RootOf(*a);
            if (!t) continue;
            candidatePosition = t->position();
            candidateDistance = Vector3::Distance(ownPos, candidatePosition);
            if (candidateDistance > detectionRange) continue;
            // A priority of 0 or less would divide by zero or invert the order: such actors are
            // not targets.
            if (!(a->actorTargetPriority > 0)) continue;
            candidateScoreFactor = a->actorId == own->mainAttackerActorId ? 1.5f : 1.0f;
            // A lower score is better: distance divided by priority, with the bot's main attacker
            // favoured. At priority 1 an attacker 15 m away scores 10 and beats another enemy at
            // 12 m.
            a->targetScore = candidateDistance / (candidateScoreFactor * a->actorTargetPriority);
            targetCandidates.push_back(a);
            if (candidateDistance <= sightRange) {
                ++nearEnemyCount;
                enemySumX += candidatePosition.x;
                enemySumZ += candidatePosition.z;
            }
        }
    }
    // Only enemies within sightRange count here, on the ground plane with height 0; with none of
    // them the bot's own position stands in, which avoids dividing by zero.
    enemyCentroid =
        nearEnemyCount >= 1 ? Vector3(enemySumX, 0, enemySumZ) / static_cast<float>(nearEnemyCount) : ownPos;
    // In the ally modes the enemy list is thrown away, but the enemy count and centroid gathered
    // above stay valid.
    if (aimingMode == AimingMode::Allies || aimingMode == AimingMode::KnockedAllies)
        FindAllyCandidates(aimingMode);
    SelectTarget();
}

void ActorControllerAi::FindAllyCandidates(int mode) {
    targetCandidates.clear();
    const ActorData* own = actorData.TryGet();
    if (!allActors || !own) return;
    const Vector3 ownPos = OwnPosition();
    for (const Ref<ActorData>& ref : *allActors) {
        ActorData* a = ref.TryGet();
        if (!a || a == own || a->teamId != own->teamId) continue;
        if (mode == AimingMode::KnockedAllies && !a->IsKnocked()) continue;
        const engine::Transform* t = RootOf(*a);
        if (!t) continue;
        const float distance = Vector3::Distance(ownPos, t->position());
        if (distance > detectionRange) continue;
        if (!(a->actorTargetPriority > 0)) continue;
        // Wounds and actorPower raise the factor and so lower the score. An ally at 25% health
        // with power 4 gets 1 + 0.75 * 4 = 4, so at 12 m it scores 3 and beats an unhurt one at 4
        // m.
        candidateScoreFactor = 1 + (1 - a->GetHealthFraction()) * static_cast<float>(a->actorPower);
        a->targetScore = distance / (candidateScoreFactor * a->actorTargetPriority);
        targetCandidates.push_back(a);
    }
}

void ActorControllerAi::SelectTarget() {
    // A fresh choice is held for a time that grows with the target's power: targetHoldTime 5 and
    // power 3 give 3 s. During it the new candidates are ignored, which stops flicker between
    // similar scores.
    if (const ActorData* current = targetData.TryGet();
        current && engine::Time::time() - targetChosenTime < targetHoldTime * current->actorPower / 5.0f)
        return;
    if (targetCandidates.empty()) {
        const engine::Transform* t = targetTransform.TryGet();
        if (!t || Vector3::Distance(OwnPosition(), t->position()) > detectionRange) ClearTarget();
        return;
    }
    std::sort(targetCandidates.begin(), targetCandidates.end(), ByTargetScore);
    // The front of the sorted list is the choice if nobody is in sight; otherwise the first
    // visible candidate wins. visibleCandidateFound tells the two cases apart.
    ActorData* choice = targetCandidates.front();
    for (ActorData* c : targetCandidates)
        if (HasLineOfSight(*c)) {
            choice = c;
            visibleCandidateFound = true;
            break;
        }
    SetTarget(*choice);
}

// ---- motion and aim ----

void ActorControllerAi::TrackTargetMotion() {
    const ActorData* target = targetData.TryGet();
    if (!targetTransform.TryGet() || !target) return;
    const engine::Transform* root = RootOf(*target);
    if (!root) return;
    const Vector3 p = root->position();
    const float dt = FrameTime();
    // No time passed: the velocity stays as it was rather than becoming infinite.
    if (dt > 0) {
        const Vector3 v = (p - targetLastPosition) / dt;
        if (GameUtils::Finite(v)) targetVelocity = v;
    }
    targetLastPosition = p;
    const Vector3 toTarget = p - OwnPosition();
    // The sign follows the line from bot to target: 1 means the target runs straight away, -1 that
    // it comes straight on. UpdateShootingIntention relies on that.
    targetApproachDot = Vector3::Dot(targetVelocity.normalized(), toTarget.normalized());
    targetMovingAway = Vector3::Angle(Flat(targetVelocity), Flat(toTarget)) < 45;
}

bool ActorControllerAi::ShouldAimAtTarget() {
    const engine::Transform* t = targetTransform.TryGet();
    if (!t || IsKnocked()) return false;
    if (ActiveStateResting()) return true;
    const ActorData* target = targetData.TryGet();
    return Vector3::Distance(OwnPosition(), t->position()) <
           AttackRange() + (target ? target->colliderRadius : 0.0f);
}

void ActorControllerAi::UpdateAim() {
    // Cleared first so that GetShotAimPoint cannot hand out last frame's point when the aim is not
    // renewed below.
    shotAimSet = false;
    if (ShouldAimAtTarget()) {
        // ShouldAimAtTarget has just confirmed the transform, so targetTransform is used below
        // without another null test. The lead uses the targetVelocity that TrackTargetMotion
        // stored.
        const ActorWeaponsManager* weapons = weaponsManager.TryGet();
        const float speed = weapons ? weapons->GetProjectileSpeed() : 0.0f;
        const Vector3 acceleration = weapons ? weapons->GetProjectileGravity() : Vector3::zero;
        const engine::Transform* pivot = AimPivotOrRoot();
        const Vector3 origin = pivot ? pivot->position() : OwnPosition();
        const ActorData* target = targetData.TryGet();
        const engine::Transform* root = target ? RootOf(*target) : nullptr;
        const Vector3 t = manualAimActive && root ? root->position() : targetTransform->position();
        // A projectile with a speed needs the lead that PredictAimPoint computes; otherwise the
        // aim is the target itself. A prediction without a finite solution falls back to the same
        // point.
        aimPoint = speed > 0 ? GameUtils::PredictAimPoint(origin, Vector3::zero, acceleration, speed, t,
                                                          targetVelocity)
                             : targetTransform->position();
        if (!GameUtils::Finite(aimPoint)) aimPoint = targetTransform->position();
        Vector3 direction = aimPoint - origin;
        if (accuracyOffsets.x != 0 || accuracyOffsets.y != 0) {
            // The error turns only the direction used for looking and shooting. aimPoint stays
            // exact, and the fire angle is later judged against that.
            UpdateAimError();
            direction = Quaternion::Euler(aimError) * direction;
        }
        if (direction.sqrMagnitude() > 0) {
            lookAngles = Quaternion::LookRotation(direction).eulerAngles();
            shotAimPoint = origin + direction;
            shotAimSet = GameUtils::Finite(shotAimPoint);
        }
    } else if (moveDirection.sqrMagnitude() > 0.0001f) {
        lookAngles = Quaternion::LookRotation(moveDirection).eulerAngles();
    }
}

bool ActorControllerAi::GetShotAimPoint(Vector3& point) const {
    if (!aiEnabled || !shotAimSet) return false;
    point = shotAimPoint;
    return true;
}

// Glides the error from one random offset to the next. When a period ends, the reached offset
// becomes the new start, so the aim drifts without a jump; a period of zero or less goes straight
// to the end value.
void ActorControllerAi::UpdateAimError() {
    const float t = aimErrorPeriod > 0 ? aimErrorTimer / aimErrorPeriod : 1.0f;
    aimError = Vector3::Slerp(aimErrorFrom, aimErrorTo, t);
    aimErrorTimer += FrameTime();
    if (aimErrorTimer > aimErrorPeriod) {
        aimErrorTimer = 0;
        aimErrorFrom = aimErrorTo;
        // The angular error shrinks with distance: full up to 9 m, 0.8 at 15 m, and 0.3 from 30 m
        // on.
        aimErrorScale = engine::Mathf::Clamp(1.3f - targetDistance / 30.0f, 0.3f, 1.0f);
        aimErrorExtent = accuracyOffsets * aimErrorScale;
        aimErrorTo = {engine::Random::Range(-aimErrorExtent.x, aimErrorExtent.x),
                      engine::Random::Range(-aimErrorExtent.y, aimErrorExtent.y), 0};
    }
}

// ---- weapons ----

float ActorControllerAi::AttackRange() const {
    const ActorWeaponsManager* weapons = weaponsManager.TryGet();
    return weapons ? weapons->GetAimRange() : 0.0f;
}

float ActorControllerAi::GetPathDistanceToTarget() const {
    if (path.corners.size() > 1) return GameUtils::PathDetourRatio(path);
    return targetDistance;
}

void ActorControllerAi::ChooseWeapon() {
    ActorController::ChooseWeapon();
    const ActorAnimationManager* anim = animationManager.TryGet();
    // Only the two switching types change weapons by the rules below, and not in the middle of an
    // animation action.
    if (anim && !anim->IsActionFree()) return;
    if (actorAiType != ActorAiType::MeleeSwitching && actorAiType != ActorAiType::RangedSwitching) return;
    if (!targetTransform.TryGet()) return;
    ActorWeaponsManager* weapons = weaponsManager.TryGet();
    if (!weapons) return;
    StateAi* state = ActiveState();
    attackAllowed = state ? state->AllowsAttack() : true;
    if (weapons->ChooseBestWeaponSlot(targetDistance, GetPathDistanceToTarget(),
                                      static_cast<WeaponArchType>(preferredWeaponArch), targetMovingAway,
                                      attackAllowed))
        ApplyWeaponProfile();
}

// Rebuilds what depends on the weapon in hand. The auto shot is withdrawn and the fire window
// marked stale even when no primary weapon exists, so neither carries over from the former weapon.
void ActorControllerAi::ApplyWeaponProfile() {
    shootingIntentionAuto = false;
    weaponProfileDirty = true;
    const ActorWeaponsManager* weapons = weaponsManager.TryGet();
    if (!weapons || !weapons->primaryWeapon()) return;
    currentWeaponArch = CurrentArchType();
    const bool melee = currentWeaponArch == 1;
    // The ranged types stay ranged even with a melee weapon in hand; for the rest the weapon
    // decides. FindDodgeDirection reads the result.
    if (actorAiType == ActorAiType::Ranged || actorAiType == ActorAiType::RangedSwitching)
        combatStyle = ActorAiType::Ranged;
    else
        combatStyle = melee ? ActorAiType::Melee : ActorAiType::Ranged;
    fireAngle = melee ? meleeFireAngle : rangedFireAngle;
    preferredWeaponRange = weapons->GetMaxRangeForArchType(static_cast<WeaponArchType>(preferredWeaponArch));
    fireRange = AttackRange() * (melee ? GameConstants::WEAPON_FIRE_RANGE_THRESHOLD_MELEE
                                       : GameConstants::WEAPON_FIRE_RANGE_THRESHOLD_RANGED);
    ComputeEvadeThresholds();
}

// With a weapon of another arch than the preferred one, fire alternates: 2 to 3 s open, then 2 to
// 3 s closed. The timers run only when the method is called, and a second call in the same frame
// would use up the time twice.
bool ActorControllerAi::IsFireWindowOpen() {
    if (currentWeaponArch == preferredWeaponArch) return true;
    const float dt = FrameTime();
    if (weaponProfileDirty) {
        fireWindowOpenLeft = engine::Random::Range(2.0f, 3.0f);
        fireWindowClosedLeft = engine::Random::Range(2.0f, 3.0f);
        weaponProfileDirty = false;
    }
    if (fireWindowOpenLeft > 0) {
        fireWindowOpenLeft -= dt;
        return true;
    }
    if (fireWindowClosedLeft > 0) {
        fireWindowClosedLeft -= dt;
        return false;
    }
    // Both spans are used up: the next call draws new ones, and this frame already counts as open.
    weaponProfileDirty = true;
    return true;
}

void ActorControllerAi::UpdateShootingIntention() {
    bool shoot = false;
    const ActorData* target = targetData.TryGet();
    if (targetTransform.TryGet() && target && !AbilityInProgress() && !ActiveStateResting()) {
        // With arch type 2 and the target nearer than 10 m, the allowed angle doubles: a small
        // sideways step there shifts the direction much more.
        currentFireAngle = currentWeaponArch == 2 && targetDistance < 10 ? 2 * fireAngle : fireAngle;
        const engine::Transform* pivot = AimPivotOrRoot();
        const ActorData* own = actorData.TryGet();
        // The order matters: IsFireWindowOpen spends its timers as a side effect, so they run down
        // only in frames in which the pivot already points close enough to aimPoint.
        if (pivot && Vector3::Angle(pivot->forward(), aimPoint - pivot->position()) <= currentFireAngle &&
            IsFireWindowOpen() && !evadeMoving && !parrying && targetInReach && !(own && own->inContact)) {
            const engine::Transform* root = RootOf(*target);
            const float d =
                Vector3::Distance(OwnPosition(), root ? root->position() : targetTransform->position()) -
                target->colliderRadius;
            // Arch type 1 allows for the target's motion: one running straight at the bot (-1) is
            // struck from 1.5 times fireRange, one running straight away (1) only from half of it.
            const float t = currentWeaponArch == 1 ? 1 - 0.5f * targetApproachDot : 1.0f;
            shoot = d < t * fireRange;
        }
    }
    shootingIntentionAuto = shoot;
}

// ---- abilities ----

bool ActorControllerAi::UseKind(int kind, float distance) {
    ActorAbilitiesManager* a = abilitiesManager.TryGet();
    return a && a->TryUseAbilityOfType(kind, distance);
}

bool ActorControllerAi::TryUseAbilities(const std::vector<int>& kinds) {
    ActorAbilitiesManager* a = abilitiesManager.TryGet();
    if (!a) return false;
    const ActorAnimationManager* anim = animationManager.TryGet();
    abilityTurnWaiting = anim && !anim->CanStartAction();
    if (abilityTurnWaiting || !a->CanUseAbilities()) return false;
    // The order of kinds is the order of preference: the first rule that uses an ability ends the
    // search, and a kind without a known range is skipped.
    for (int kind : kinds) {
        auto it = a->maxRangeByType.find(kind);
        if (it == a->maxRangeByType.end()) continue;
        if (TryRule(kind, it->second)) return true;
    }
    return false;
}

bool ActorControllerAi::TryRule(int kind, float range) {
    const ActorData* own = actorData.TryGet();
    if (!own) return false;
    const Vector3 ownPos = OwnPosition();
    // Visits actors of the same team other than the bot, in list order; a visitor returning true
    // ends the walk.
    auto teammates = [&](auto&& visit) {
        if (!allActors) return;
        for (const Ref<ActorData>& ref : *allActors) {
            ActorData* a = ref.TryGet();
            if (!a || a == own || a->teamId != own->teamId) continue;
            const engine::Transform* t = RootOf(*a);
            if (!t) continue;
            if (visit(*a, Vector3::Distance(ownPos, t->position()))) return;
        }
    };
    switch (kind) {
        case AiAbilityKind::TargetAttack: {
            ActorData* target = targetData.TryGet();
            const engine::Transform* t = targetTransform.TryGet();
            if (!t || !target || !HasLineOfSight(*target) || target->IsKnocked()) return false;
            const float d = Vector3::Distance(ownPos, t->position()) - target->colliderBounds.size().x * 0.5f;
            // The shared distance now leaves out half the target's width, and it is written even
            // when the ability turns out to be out of range.
            targetDistance = d;
            return d <= range && UseKind(kind, d);
        }
        case AiAbilityKind::AllySupport: {
            float found = -1;
            teammates([&](ActorData&, float d) {
                if (d < range) {
                    found = d;
                    return true;
                }
                return false;
            });
            return found >= 0 && UseKind(kind, found);
        }
        case AiAbilityKind::AllyHeal: {
            // An ally in range below 75% health triggers the heal, and the distance passed is that
            // of the nearest such ally: with 90% at 2 m and 50% at 6 m it is 6. The 10000 is not
            // passed on, since lowest under 0.75 means nearest was set.
            float lowest = 1, nearest = 10000;
            teammates([&](ActorData& a, float d) {
                if (d > range) return false;
                const float h = a.GetHealthFraction();
                lowest = std::min(lowest, h);
                if (h < 0.75f) nearest = std::min(nearest, d);
                return false;
            });
            return lowest < 0.75f && UseKind(kind, nearest);
        }
        case AiAbilityKind::Unconditional:
            return UseKind(kind, 0);
        case AiAbilityKind::SelfHeal:
            return own->GetHealthFraction() <= 0.5f && IsSafeFromEnemies() && UseKind(kind, 0);
        case AiAbilityKind::SelfStamina:
            return own->GetStaminaFraction() <= 0.2f && IsSafeFromEnemies() && UseKind(kind, 0);
        case AiAbilityKind::SelfMana:
            return own->GetManaFraction() <= 0.2f && IsSafeFromEnemies() && UseKind(kind, 0);
        case AiAbilityKind::ReviveAlly: {
            bool used = false;
            teammates([&](ActorData& a, float d) {
                if (!a.IsKnocked()) return false;
                if (!HasLineOfSight(a)) return true;  // one out of sight ends the walk
                const float gap = d - a.colliderRadius;
                // One too far away is passed over, but the first within range ends the walk
                // whether or not the ability was used.
                if (range < gap) return false;
                used = UseKind(kind, gap);
                return true;
            });
            return used;
        }
        default:
            return false;
    }
}

bool ActorControllerAi::IsSafeFromEnemies() {
    const ActorData* own = actorData.TryGet();
    const ActorStatsManager* stats = own ? own->statsManager.TryGet() : nullptr;
    if (stats && engine::Time::time() - stats->GetLastDamageTime() < 4) return false;
    auto& buffer = GameUtils::colliderBuffer;
    const int n =
        engine::Physics::OverlapSphereNonAlloc(OwnPosition(), 5, buffer, GameConstants::ACTORS_LAYERS);
    // A lone collider is taken to be the bot itself. Otherwise only actors of other, non-neutral
    // teams count as a danger.
    if (n <= 1) return true;
    for (int i = 0; i < n; ++i) {
        const ActorData* a = ActorData::FindByCollider(buffer[static_cast<size_t>(i)].TryGet());
        if (a && own && a->teamId != own->teamId && a->teamId > GameConstants::NEUTRAL_TEAM_ID) return false;
    }
    return true;
}

}  // namespace VDR
