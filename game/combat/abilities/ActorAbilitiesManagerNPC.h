#pragma once
// The ability manager of non-player characters: abilities grouped in skill stages, all made at
// spawn, only the active stage's offered to the AI. The NPC's spawner moves the stage on.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "platform/engine/FieldList.h"

namespace VDR {

// One skill stage: its number (-1: the stage has no stage record and is reached only as the
// fallback at index 0) and its ability item ids; the abilities are made at spawn.
struct NPCSkillsStage {
    std::int32_t skillStage = -1;
    std::vector<std::int32_t> abilitiesData;
    std::vector<Ability*> stageAbilities;
};
VDR_STRUCT(NPCSkillsStage, skillStage, abilitiesData);

class ActorAbilitiesManagerNPC : public ActorAbilitiesManager {
public:
    std::vector<NPCSkillsStage> skillStages;
    const NPCSkillsStage* skillStageActive = nullptr;
    NPCSkillsStage* scratchStage = nullptr;
    std::unordered_map<std::int32_t, Ability*> stageAbilitiesById;
    std::vector<Ability*> scratchAbilities;

    bool CanUseAbilities() override;
    void CreateAbilities() override;
    void Initialize() override;
    void SetSkillStage(int stage) override;

    // The active stage's number as its record gives it (-1 when none is active or it has none).
    int ActiveStageNumber() const { return skillStageActive ? skillStageActive->skillStage : -1; }
};

}  // namespace VDR
