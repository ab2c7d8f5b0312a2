#pragma once
// Carried by a non-player character (the owner) to summon its minions, on the client that
// controls the owner. Every `spawnPeriodCooldown` seconds a cycle picks the spawn stage from the
// owner's health and time alive, sets the owner's skill stage, and spawns minions half a second
// apart within each role's caps on living count and power. Every `statsUpdateCooldown` seconds a
// level pass sets the owner's and its minions' level bonus. Only the master creates minions.
//
// Design data (checked when the owner wakes, errors naming the owner and field): at least one
// stage, no set without templates, level corrections within a byte.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/actor/NPCSpawnerLink.h"
#include "game/core/GameEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/FieldList.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"

namespace engine {
class GameObject;
}

namespace VDR {

class ActorData;
class ComponentFinder;

// A skill-stage marker shared with the NPC ability manager (0 to 5).
struct NPCSkillStageData {
    std::int32_t skillStage = 0;
};
VDR_STRUCT(NPCSkillStageData, skillStage);

// The minion templates of one role.
struct NPCPrefabsSetData {
    NpcRole npcRole = NpcRole::None;
    std::vector<engine::TemplateRef> prefabs;
};
VDR_STRUCT(NPCPrefabsSetData, npcRole, prefabs);

// One role's limits within a stage: attempts per cycle and cap on the living, and a power cap.
struct SpawnStageLimit {
    NpcRole npcRole = NpcRole::None;
    std::int32_t maxCount = 0;
    std::int32_t maxPower = 0;
};
VDR_STRUCT(SpawnStageLimit, npcRole, maxCount, maxPower);

// A stage applies while the owner's health fraction is at or below `thresholdHealth`, once it
// has lived `thresholdTime` seconds.
struct SpawnStageData {
    float thresholdHealth = 1;
    float thresholdTime = 0;
    std::int32_t levelCorrection = 0;
    NPCSkillStageData skillStageData;
    std::vector<SpawnStageLimit> spawnStagesLimits;
};
VDR_STRUCT(SpawnStageData, thresholdHealth, thresholdTime, levelCorrection, skillStageData,
           spawnStagesLimits);

class NPCSpawner : public NPCSpawnerLink {
public:
    static constexpr int kMaxRegisteredActors = 30;
    static constexpr float kSpawnDelay = 0.5f;
    static constexpr int kKingActorType = 4;

    float spawnPeriodCooldown = 10;
    float statsUpdateCooldown = 10;
    std::vector<NPCPrefabsSetData> npcPrefabsSets;
    std::vector<SpawnStageData> spawnStages;

    std::int32_t ownTeamCount = 0;
    std::int32_t opponentCount = 0;
    float spawnTimer = 5;
    float statsTimer = 0;
    float ownerHealthFraction = 0;
    float ownerTimeAlive = 0;
    std::vector<const SpawnStageData*> candidateStages;
    std::map<NpcRole, const std::vector<engine::TemplateRef>*> templatesByRole;
    engine::Ref<ComponentFinder> finder;
    engine::Ref<ActorData> owner;
    engine::Ref<ActorData> scannedActor;
    bool spawning = false;
    engine::CoroutineHandle spawnRoutine;
    const SpawnStageData* currentStage = nullptr;
    int minionsSpawned = 0;

    // Called by the owner when it wakes, and every frame while it runs.
    void Initialize(ComponentFinder& ownerFinder) override;
    void Tick() override;

    // The tightest eligible stage the owner's health has fallen to; the first stage otherwise.
    const SpawnStageData* GetSpawnStageData();
    virtual int GetLevelBonus(int opponents);
    virtual void ApplyOwnerLevelBonus(int bonus);
    virtual void ApplyMinionLevelBonus(int bonus);
    virtual int GetMaxCount(NpcRole role, int maxCount);
    // One minion at the owner's team's king point; none off the master or without that point.
    engine::GameObject* SpawnMinion(const engine::TemplateRef& prefab, NpcRole role, int level,
                                    int levelBonus);

    // The owner's seconds since it was spawned, on the network clock.
    float OwnerTimeAlive() const;
    bool IsMinion(const ActorData& actor) const;

private:
    engine::Coroutine SpawnRoutine();
    void CountTeams();
    void CheckDesignData() const;
};

}  // namespace VDR
