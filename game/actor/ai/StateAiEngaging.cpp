/*
 * Tracks the controller's target for the fighting states. A derived Tick() calls CopyTarget()
 * first and, if it returns a root, passes the root's position to LeadTarget(), whose intercept
 * point the next ComputeDestination() steers by. UpdateTarget() runs at a think and relies on the
 * root that the derived Tick() stored.
 */
#include "game/actor/ai/StateAiEngaging.h"

#include <cmath>

#include "game/actor/ActorController.h"
#include "game/actor/ComponentFinder.h"
#include "game/core/GameUtils.h"

namespace VDR {

using engine::Vector3;

namespace {
// The target's motion over the last frame as a velocity; zero when it is not finite.
Vector3 FrameVelocity(const Vector3& now, const Vector3& before) {
    const float dt = ActorController::FrameTime();
    if (dt <= 0) return Vector3::zero;
    const Vector3 v = (now - before) / dt;
    return GameUtils::Finite(v) ? v : Vector3::zero;
}

// Distance over speed; 0 when the speed is not positive or the result is not finite.
float LeadTime(float distance, float speed) {
    // Written as a negated test so that a NaN speed also gives no lead.
    if (!(speed > 0)) return 0;
    const float t = distance / speed;
    return std::isfinite(t) ? t : 0.0f;
}
}  // namespace

StateAiEngaging::StateAiEngaging()
    : abilityKinds{AiAbilityKind::SelfHeal,   AiAbilityKind::TargetAttack,  AiAbilityKind::SelfStamina,
                   AiAbilityKind::SelfMana,   AiAbilityKind::Unconditional, AiAbilityKind::AllyHeal,
                   AiAbilityKind::AllySupport} {}

void StateAiEngaging::Init(ComponentFinder& finder) {
    BindTo(finder);
    if (const ActorData* d = OwnData())
        stepLength = d->GetSpeedMaxInitial() * d->GetSprintSpeedCoeff() / thinkCooldownTimeCoeff;
}

void StateAiEngaging::OnEnter() {
    ActorControllerAi* ai = Ai();
    if (!ai) return;
    ai->SetThinkCoeff(thinkCooldownTimeCoeff);
    ai->controlSprintIntention = false;
}

engine::Transform* StateAiEngaging::CopyTarget() {
    StateAi::Tick();
    const ActorControllerAi* ai = Ai();
    engagedTarget = ai ? ai->targetData : engine::Ref<ActorData>();
    ActorData* target = engagedTarget.TryGet();
    return target ? ActorController::RootOf(*target) : nullptr;
}

// Velocity comes from the position stored last frame, so `trackedPosition` must be overwritten
// last. On a frame of zero length the previous velocity stays in use. With the target 10 m away,
// an offset of 0, an own speed of 5 and a weight of 0.5, the lead time is 2 s; a target moving at
// 2 m/s is then led by 2 * 0.5 * 2 = 2 m.
void StateAiEngaging::LeadTarget(const Vector3& p, float reachOffset, float leadWeight) {
    rangeToTarget = Vector3::Distance(OwnPosition(), p) - reachOffset;
    if (ActorController::FrameTime() > 0) trackedVelocity = FrameVelocity(p, trackedPosition);
    const ActorData* own = OwnData();
    const float leadTime = LeadTime(rangeToTarget, own ? own->GetSpeedMax() : 0.0f);
    interceptPoint = p + trackedVelocity * (leadWeight * leadTime);
    interceptPoint.y = p.y;
    trackedPosition = p;
}

Vector3 StateAiEngaging::TargetPositionOr(const Vector3& fallback) const {
    const ActorData* target = engagedTarget.TryGet();
    const engine::Transform* root = target ? ActorController::RootOf(*target) : nullptr;
    return root ? root->position() : fallback;
}

bool StateAiEngaging::FightsAtRange() const {
    const ActorControllerAi* ai = Ai();
    return ai && (ai->combatStyle == ActorAiType::Ranged || ai->combatStyle == ActorAiType::RangedSwitching);
}

void StateAiEngaging::UpdateTarget() {
    if (engagedTargetRoot.TryGet())
        if (ActorControllerAi* ai = Ai()) ai->ChooseWeapon();
}

void StateAiEngaging::SlowThink() {
    if (ActorControllerAi* ai = Ai()) ai->TryUseAbilities(abilityKinds);
}

void StateAiEngaging::OnExit() {
    if (ActorControllerAi* ai = Ai()) ai->UpdateShootingIntention();
}

}  // namespace VDR
