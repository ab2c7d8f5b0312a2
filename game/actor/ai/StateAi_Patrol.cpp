#include "game/actor/ai/StateAi_Patrol.h"

#include "game/actor/ActorController.h"
#include "game/core/GameConstants.h"
#include "platform/engine/Fields.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

StateAi_Patrol::StateAi_Patrol()
    : abilityKinds{AiAbilityKind::SelfHeal, AiAbilityKind::AllyHeal,      AiAbilityKind::SelfStamina,
                   AiAbilityKind::SelfMana, AiAbilityKind::Unconditional, AiAbilityKind::AllySupport} {}

void StateAi_Patrol::OnEnter() {
    ActorControllerAi* ai = Ai();
    if (!ai) return;
    ai->SetThinkCoeff(thinkCooldownTimeCoeff);
    const Vector3 own = OwnPosition();
    engine::RaycastHit hit;
    patrolHome = engine::Physics::Raycast(own + Vector3(0, 0.1f, 0), Vector3::down, hit, 10,
                                          GameConstants::FLOOR_LAYERS)
                     ? hit.point
                     : own;
    const ActorData* d = OwnData();
    patrolRadius = d ? d->colliderBounds.size().x * 3 : 0.0f;
    ai->controlSprintIntention = false;
    ai->UpdateShootingIntention();
}

void StateAi_Patrol::Think() {
    ActorControllerAi* ai = Ai();
    if (!ai) return;
    if (ai->CanSeeTarget()) {
        ai->EndActiveState();
        return;
    }
    if (skipNextThink) {
        skipNextThink = false;
        return;
    }
    ComputeDestination(destination, alternativeDestination);
    ai->PlanPath(destination, alternativeDestination, false);
    skipNextThink = true;
}

void StateAi_Patrol::ComputeDestination(Vector3& destinationOut, Vector3& alternativeOut) {
    const engine::Vector2 rim = engine::Random::insideUnitCircle().normalized() * patrolRadius;
    destinationOut = alternativeOut = patrolHome + Vector3(rim.x, 0, rim.y);
}

void StateAi_Patrol::SlowThink() {
    if (ActorControllerAi* ai = Ai()) ai->TryUseAbilities(abilityKinds);
}

}  // namespace VDR

namespace VDR {

VDR_DERIVED_COMPONENT(StateAi_Patrol, StateAi, thinkCooldownTimeCoeff);

}  // namespace VDR
