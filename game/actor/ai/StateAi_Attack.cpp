#include "game/actor/ai/StateAi_Attack.h"

#include "game/actor/ActorController.h"
#include "game/actor/ComponentFinder.h"
#include "platform/engine/Fields.h"

namespace VDR {

StateAi_Attack::StateAi_Attack()
    : abilityKinds{AiAbilityKind::SelfHeal,   AiAbilityKind::TargetAttack,  AiAbilityKind::SelfStamina,
                   AiAbilityKind::SelfMana,   AiAbilityKind::Unconditional, AiAbilityKind::AllyHeal,
                   AiAbilityKind::AllySupport} {}

void StateAi_Attack::Init(ComponentFinder& finder) {
    BindTo(finder);
    if (const ActorData* d = OwnData())
        stepLength = d->GetSpeedMaxInitial() * d->GetSprintSpeedCoeff() / thinkCooldownTimeCoeff;
}

void StateAi_Attack::OnEnter() {
    ActorControllerAi* ai = Ai();
    if (!ai) return;
    ai->SetThinkCoeff(thinkCooldownTimeCoeff);
    ownTransform = ai->ownTransform;
    ai->controlSprintIntention = false;
}

void StateAi_Attack::Tick() {
    StateAi::Tick();
    ActorControllerAi* ai = Ai();
    engagedTarget = ai ? ai->targetData : engine::Ref<ActorData>();
    ActorData* target = engagedTarget.TryGet();
    engine::Transform* root = target ? ActorController::RootOf(*target) : nullptr;
    if (!root) return;
    engagedTargetRoot = root;
    LeadTarget(root->position(), 0.0f, 0.5f + 0.5f * ai->targetApproachDot, rangeToTarget, trackedVelocity,
               trackedPosition);
    ai->UpdateShootingIntention();
}

void StateAi_Attack::Think() {
    ActorControllerAi* ai = Ai();
    if (!ai) return;
    ActorData* target = engagedTarget.TryGet();
    if (!target) {
        ai->EndActiveState();
        holdThinks = 0;
        return;
    }
    UpdateTarget();
    inReach = ai->IsTargetInReach(ai->detectionRange);
    const ActorData* own = OwnData();
    ai->controlSprintIntention = inReach && own && own->GetStaminaFraction() > 0.25f && !resting;
    if (const engine::Transform* root = ActorController::RootOf(*target))
        alternativeDestination = root->position();
    ComputeDestination(destination, alternativeDestination);
    ai->PlanPath(destination, alternativeDestination, true);
}

void StateAi_Attack::UpdateTarget() {
    if (engagedTargetRoot.TryGet())
        if (ActorControllerAi* ai = Ai()) ai->ChooseWeapon();
}

void StateAi_Attack::ComputeDestination(Vector3& destinationOut, Vector3& alternativeOut) {
    ActorControllerAi* ai = Ai();
    const Vector3 own = OwnPosition();
    const Vector3 chase(interceptPoint.x, own.y, interceptPoint.z);
    const ActorData* target = engagedTarget.TryGet();
    const engine::Transform* root = target ? ActorController::RootOf(*target) : nullptr;
    const Vector3 targetPosition = root ? root->position() : interceptPoint;
    if (inReach) {
        holdThinks = 4;
        const bool ranged =
            ai && (ai->combatStyle == ActorAiType::Ranged || ai->combatStyle == ActorAiType::RangedSwitching);
        if (ranged)
            FlankAroundCentroid(chase, targetPosition, destinationOut, alternativeOut);
        else
            ApproachTarget(chase, targetPosition, destinationOut, alternativeOut);
    } else if (holdThinks >= 1) {
        --holdThinks;
        alternativeOut = destinationOut;
    } else {
        destinationOut = chase;
        alternativeOut = targetPosition;
    }
}

void StateAi_Attack::SlowThink() {
    if (ActorControllerAi* ai = Ai()) ai->TryUseAbilities(abilityKinds);
}

void StateAi_Attack::OnExit() {
    if (ActorControllerAi* ai = Ai()) ai->UpdateShootingIntention();
}

}  // namespace VDR

namespace VDR {

VDR_DERIVED_COMPONENT(StateAi_Attack, StateAi, thinkCooldownTimeCoeff);

}  // namespace VDR
