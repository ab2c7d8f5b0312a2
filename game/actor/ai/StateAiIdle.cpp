/*
 * Entry applies the state's think cadence and refreshes the shooting intention. SkipsThisThink()
 * halves the planning rate through a flag the derived Think() raises after planning, and entry
 * leaves that flag as the last activation had it.
 */
#include "game/actor/ai/StateAiIdle.h"

#include "game/actor/ActorController.h"

namespace VDR {

StateAiIdle::StateAiIdle()
    : abilityKinds{AiAbilityKind::SelfHeal, AiAbilityKind::AllyHeal,      AiAbilityKind::SelfStamina,
                   AiAbilityKind::SelfMana, AiAbilityKind::Unconditional, AiAbilityKind::AllySupport} {}

void StateAiIdle::OnEnter() {
    ActorControllerAi* ai = Ai();
    if (!ai) return;
    ai->SetThinkCoeff(thinkCooldownTimeCoeff);
    ai->controlSprintIntention = false;
    ai->UpdateShootingIntention();
}

void StateAiIdle::SlowThink() {
    if (ActorControllerAi* ai = Ai()) ai->TryUseAbilities(abilityKinds);
}

bool StateAiIdle::SkipsThisThink() {
    if (!skipNextThink) return false;
    skipNextThink = false;
    return true;
}

}  // namespace VDR
