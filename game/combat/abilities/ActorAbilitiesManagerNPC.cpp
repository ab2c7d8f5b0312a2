/*
 * Creates the abilities of all skill stages up front, then offers only the active stage's
 * abilities for use. Initialize runs the creation steps, selects stage 0, and finally either sends
 * the cooldowns for an owned actor or applies cooldown states on any other copy. SetSkillStage
 * creates nothing: it points skillStageActive at an entry of skillStages, and CanUseAbilities
 * reads that entry. The vector must therefore not grow or shrink while the pointer is in use.
 */
#include "game/combat/abilities/ActorAbilitiesManagerNPC.h"

#include "game/actor/ActorData.h"
#include "game/actor/ActorNetworkLink.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/abilities/Ability.h"
#include "game/data/ItemData.h"
#include "game/data/ItemsStatsContainer.h"
#include "platform/engine/Fields.h"

namespace VDR {

void ActorAbilitiesManagerNPC::Initialize() {
    CreateAbilities();
    CreateConsumables();
    RebuildAbilityArray();
    SetSkillStage(0);
    const ActorData* data = actorData.TryGet();
    if (data && data->isMine) {
        if (ActorNetworkLink* agent = networkAgent.TryGet()) agent->SendAbilitiesCooldown();
    } else {
        ApplyCooldownStates();
    }
    initialized = true;
}

void ActorAbilitiesManagerNPC::CreateAbilities() {
    for (NPCSkillsStage& stage : skillStages) {
        scratchStage = &stage;
        scratchAbilities.clear();
        for (std::int32_t id : stage.abilitiesData) {
            if (id <= 0) continue;
            // An id listed in several stages shares one ability: with stages {5, 7} and {7, 9}, 7
            // is added for the first stage and found here for the second.
            if (auto it = stageAbilitiesById.find(id); it != stageAbilitiesById.end()) {
                scratchAbilities.push_back(it->second);
                continue;
            }
            const auto* item =
                dynamic_cast<const ItemDataAbility*>(ItemsStatsContainer::GetItem(ItemType::Ability, id));
            if (Ability* a = AddAbility(item, 1, false)) {
                scratchAbilities.push_back(a);
                stageAbilitiesById[a->itemId] = a;
            }
        }
        stage.stageAbilities = scratchAbilities;
    }
    scratchStage = nullptr;
}

void ActorAbilitiesManagerNPC::SetSkillStage(int stage) {
    for (const NPCSkillsStage& s : skillStages)
        if (s.skillStage >= 0 && s.skillStage == stage) {
            skillStageActive = &s;
            return;
        }
    // No stage has this number, so the first entry serves: with stages numbered 1 and 2,
    // SetSkillStage(0) selects stage 1. The pointer is null only when there are no stages.
    skillStageActive = skillStages.empty() ? nullptr : &skillStages.front();
}

bool ActorAbilitiesManagerNPC::CanUseAbilities() {
    // An actor without an animation manager is not held back by this test.
    if (const ActorAnimationManager* anim = animationManager.TryGet(); anim && !anim->CanStartAction())
        return false;
    if (!skillStageActive || skillStageActive->stageAbilities.empty()) return false;
    return CollectUsableAbilities(skillStageActive->stageAbilities);
}

VDR_DERIVED_COMPONENT(ActorAbilitiesManagerNPC, ActorAbilitiesManager, skillStages);
VDR_FIELD_RANGE(NPCSkillsStage, skillStage, -1, 255);
VDR_FIELD_RANGE(NPCSkillsStage, abilitiesData, 0, 32767);

}  // namespace VDR
