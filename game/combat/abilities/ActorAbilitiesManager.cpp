#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/abilities/Ability.h"
#include "platform/engine/Fields.h"

namespace VDR {

void ActorAbilitiesManager::SetTicking(Ability* ability, bool ticking) {
    if (!ability) return;
    auto it = std::find(tickingAbilities.begin(), tickingAbilities.end(), ability);
    if (ticking && it == tickingAbilities.end()) tickingAbilities.emplace_back(ability);
    if (!ticking && it != tickingAbilities.end()) tickingAbilities.erase(it);
}

void ActorAbilitiesManager::ResetActiveAbilities() {
    const std::vector<engine::Ref<Ability>> walk = tickingAbilities;
    for (const engine::Ref<Ability>& ref : walk)
        if (Ability* ability = ref.TryGet(); ability && ability->isActive) ability->Reset();
    ++activeAbilityResets;
    abilityInProgress = false;
    currentAbility = {};
}

void ActorAbilitiesManager::Tick() {
    if (tickingAbilities.empty()) return;
    abilityActive = false;
    // Abilities leave the list during their own tick; each one listed at the start ticks once.
    const std::vector<engine::Ref<Ability>> walk = tickingAbilities;
    for (const engine::Ref<Ability>& ref : walk) {
        Ability* ability = ref.TryGet();
        if (!ability) continue;
        ability->Tick();
        if (ability->isActive) abilityActive = true;
    }
}

VDR_COMPONENT(ActorAbilitiesManager);

}  // namespace VDR
