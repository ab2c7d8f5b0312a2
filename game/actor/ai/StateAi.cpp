/*
 * Works out where a computer-controlled character should walk while it fights. BindTo supplies the
 * controller and transform the rest read, and Tick advances the timers behind resting and side
 * changes, so it has to keep running between decisions. ApproachTarget closes in on one target,
 * while FlankAroundCentroid keeps to the side away from the enemy centroid. Both only fill in
 * destinations and share the weave angle, which swings as a sine at a distance and takes one of
 * two fixed values up close.
 */
#include "game/actor/ai/StateAi.h"

#include <cmath>

#include "game/actor/ActorController.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/core/GameConstants.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Random.h"

namespace VDR {

using engine::Vector3;

namespace {
constexpr float kWeaveSwing = 30;      // degrees either side at full amplitude
constexpr float kWeavePhaseWrap = 10;  // seconds
constexpr float kRestCheckPeriod = 3;
constexpr float kRestStamina = 0.25f;
}  // namespace

Vector3 RotateYaw(const Vector3& v, float degrees) {
    return engine::Quaternion::AngleAxis(degrees, Vector3::up) * v;
}

void StateAi::BindTo(ComponentFinder& finder) {
    componentFinder = &finder;
    controller = finder.controllerAi;
    if (ActorControllerAi* ai = controller.TryGet()) ownTransform = ai->ownTransform;
    if (!ownTransform.TryGet()) ownTransform = transform();
}

ActorData* StateAi::OwnData() const {
    const ComponentFinder* f = componentFinder.TryGet();
    return f ? f->actorData.TryGet() : nullptr;
}

Vector3 StateAi::OwnPosition() const {
    const engine::Transform* t = ownTransform.TryGet();
    return t ? t->position() : Vector3::zero;
}

void StateAi::Tick() {
    const float dt = ActorController::FrameTime();
    if (approachTimer < 1) approachTimer += dt;
    // Stamina is looked at once per period: under a quarter at that moment starts a rest of 2 to 3
    // seconds, while a dip between two looks goes unnoticed.
    if (restCheckTimer > 0) {
        restCheckTimer -= dt;
    } else {
        restCheckTimer = kRestCheckPeriod;
        const ActorData* d = OwnData();
        if (d && d->GetStaminaFraction() < kRestStamina) restTimeLeft = engine::Random::Range(2.0f, 3.0f);
    }
    resting = restTimeLeft > 0;
    if (resting) restTimeLeft -= dt;
}

void StateAi::AdvanceWeave() {
    const float now = engine::Time::time();
    // All the time since the last call goes into the phase, so a gap that takes it past 10
    // restarts the swing at 0. With amplitude 1, a phase of 1.57 gives about 30 degrees.
    weavePhase += now - weaveLastTime;
    if (weavePhase > kWeavePhaseWrap) weavePhase = 0;
    weaveLastTime = now;
    const ActorControllerAi* ai = Ai();
    weaveAngle = (ai ? ai->weaveAmplitude : 1.0f) * kWeaveSwing * std::sin(weavePhase);
}

void StateAi::RepickSide() {
    // The timer is zeroed on each pick, so the side is redrawn at most about once a second; drawn
    // on every call, the destination would jump from side to side.
    if (approachTimer <= 1) return;
    approachTimer = 0;
    weaveAngle = engine::Random::Range(0, 2) == 0 ? kWeaveSwing : -kWeaveSwing;
}

void StateAi::ApproachTarget(const Vector3& targetPoint, const Vector3& alternativePoint,
                             Vector3& destinationOut, Vector3& alternativeOut) {
    alternativeOut = alternativePoint;
    ActorControllerAi* ai = Ai();
    const Vector3 own = OwnPosition();
    Vector3 offset = own - interceptPoint;
    offset.y = 0;
    const float m = offset.magnitude();
    const Vector3 n = offset.normalized();
    const ActorWeaponsManager* weapons = ai ? ai->weaponsManager.TryGet() : nullptr;
    const float weaponRange = weapons ? weapons->GetWeaponRange() : 0.0f;
    const ActorData* target = ai ? ai->targetData.TryGet() : nullptr;
    const float radius = target ? target->colliderRadius : 0.0f;
    const float reach = radius + weaponRange * GameConstants::WEAPON_FIRE_RANGE_THRESHOLD_MELEE;
    // With m at 10 and a step of 2, the destination lies 7.6 from the target point, on the
    // character's own side before the weave turns it.
    approachDistance = m - 1.2f * stepLength;
    if (m > 2 * reach) {
        approachTimer = 0;
        AdvanceWeave();
        destinationOut = targetPoint + RotateYaw(n * approachDistance, weaveAngle);
        return;
    }
    if (ai && !ai->strafesNearTarget) {
        destinationOut = m < reach ? own : targetPoint;
        return;
    }
    if (resting) {
        RepickSide();
        destinationOut =
            targetPoint +
            RotateYaw(n * (radius + weaponRange * engine::Random::Range(1.5f, 2.0f)), weaveAngle);
        return;
    }
    if (m >= reach) {
        destinationOut = targetPoint;
        // Holding the timer at zero until the character is within reach keeps its current side for
        // the first second there.
        approachTimer = 0;
        return;
    }
    RepickSide();
    destinationOut = targetPoint + RotateYaw(n * (radius + weaponRange * 0.6f), weaveAngle);
}

void StateAi::FlankAroundCentroid(const Vector3& chasePoint, const Vector3& targetPosition,
                                  Vector3& destinationOut, Vector3& alternativeOut) {
    ActorControllerAi* ai = Ai();
    Vector3 offset = OwnPosition() - (ai ? ai->enemyCentroid : OwnPosition());
    offset.y = 0;
    AdvanceWeave();
    const float range = ai ? ai->preferredWeaponRange : 0.0f;
    offset = RotateYaw(offset, weaveAngle).normalized() * range * engine::Random::Range(0.6f, 0.7f);
    destinationOut = chasePoint + offset;
    // A reachable point on the target's other flank, for when the flank point has no path.
    alternativeOut = targetPosition + RotateYaw(offset, -2 * weaveAngle);
}

}  // namespace VDR

namespace VDR {

VDR_COMPONENT(StateAi, thinkCooldownTimeCoeff);
VDR_FIELD_RANGE(StateAi, thinkCooldownTimeCoeff, 0, 100);

}  // namespace VDR
