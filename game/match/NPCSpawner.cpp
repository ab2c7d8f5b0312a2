/*
 * Summons minions for one owner and keeps level bonuses up to date, driven by two timers in Tick.
 * Both passes count the teams, then choose a stage from the owner's health and age; the spawn pass
 * hands that stage to a coroutine that works through its role limits with waits in between. The
 * stage is shared through currentStage, so a level pass can change it while the coroutine is
 * waiting. Initialize must run before Tick, which does nothing without an owner. Subclasses adjust
 * bonuses and caps through the virtual hooks.
 */
#include "game/match/NPCSpawner.h"

#include <algorithm>

#include "game/actor/Actor.h"
#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/core/Session.h"
#include "game/match/ActorSpawnData.h"
#include "game/match/ScoreCounter.h"
#include "game/scene/ScenePointsManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/system/Debug.h"
#include "platform/multiplayer/Network.h"
#include "platform/net/NetworkClient.h"

namespace VDR {

namespace {
constexpr int kChestActorType = 5;
}  // namespace

void NPCSpawner::Initialize(ComponentFinder& ownerFinder) {
    finder = &ownerFinder;
    owner = ownerFinder.actorData;
    // The map stores pointers into npcPrefabsSets, so that vector must not grow or be replaced
    // without running Initialize again. If two sets name the same role, try_emplace keeps the
    // first.
    templatesByRole.clear();
    for (const NPCPrefabsSetData& set : npcPrefabsSets)
        templatesByRole.try_emplace(set.npcRole, &set.prefabs);
    CheckDesignData();
}

// Problems are logged and play goes on: without stages no cycle starts, an empty set is skipped by
// SpawnRoutine, and SpawnMinion refuses an unset template.
void NPCSpawner::CheckDesignData() const {
    const std::string who = "minion spawner of '" + gameObject()->name() + "': ";
    if (spawnStages.empty())
        engine::Debug::LogAlways(engine::LogType::Error, who + "spawnStages is empty; it summons nothing");
    for (std::size_t i = 0; i < npcPrefabsSets.size(); ++i) {
        const auto& prefabs = npcPrefabsSets[i].prefabs;
        if (prefabs.empty() || std::any_of(prefabs.begin(), prefabs.end(), [](const auto& t) { return !t; }))
            engine::Debug::LogAlways(engine::LogType::Error, who + "npcPrefabsSets[" + std::to_string(i) +
                                                                 "].prefabs is empty or has a gap");
    }
    for (std::size_t i = 0; i < spawnStages.size(); ++i)
        if (spawnStages[i].levelCorrection < 0 || spawnStages[i].levelCorrection > 255)
            engine::Debug::LogAlways(engine::LogType::Error,
                                     who + "spawnStages[" + std::to_string(i) + "].levelCorrection " +
                                         std::to_string(spawnStages[i].levelCorrection) +
                                         " is outside [0, 255]; the stage's minions get none");
}

float NPCSpawner::OwnerTimeAlive() const {
    const ActorData* o = owner.TryGet();
    if (!o) return 0;
    return static_cast<float>(multiplayer::Network::Client().ServerTime() - o->spawnServerTime);
}

// Needs a live owner, which Tick has checked before calling.
void NPCSpawner::CountTeams() {
    ScoreCounter::CountActiveByTeam(owner->teamId, ownTeamCount, opponentCount);
}

void NPCSpawner::Tick() {
    ActorData* o = owner.TryGet();
    if (!o) return;
    // Control of the owner can be lost during a cycle. A stopped coroutine does not reach its last
    // line, so the flag is cleared here; left set, it would block new cycles if control came back.
    if (!o->isMine) {
        if (spawning) {
            StopCoroutine(spawnRoutine);
            spawning = false;
        }
        return;
    }
    const float dt = engine::Time::deltaTime();
    // The spawn timer starts at 5, so with the default period of 10 the first cycle comes after
    // about 5 seconds, and later ones about 10 apart.
    spawnTimer += dt;
    statsTimer += dt;
    if (statsTimer > statsUpdateCooldown) {
        // The count must come first, because GetLevelBonus works from opponentCount.
        CountTeams();
        currentStage = GetSpawnStageData();
        const int bonus = GetLevelBonus(opponentCount);
        ApplyOwnerLevelBonus(bonus);
        // Minions get the stage's correction on top of the shared bonus: a correction of 2 and a
        // bonus of 3 give 5.
        ApplyMinionLevelBonus((currentStage ? currentStage->levelCorrection : 0) + bonus);
        statsTimer = 0;
    }
    if (spawnTimer > spawnPeriodCooldown) {
        // GetMaxCount overrides read ownTeamCount, so it is refreshed before the coroutine starts.
        CountTeams();
        // Leaving before the reset keeps the timer past its period, so an overdue cycle starts as
        // soon as the running one has ended.
        if (spawning) return;
        spawnTimer = 0;
        currentStage = GetSpawnStageData();
        if (!currentStage) return;
        if (ComponentFinder* f = finder.TryGet())
            if (ActorAbilitiesManager* abilities = f->abilitiesManager.TryGet())
                abilities->SetSkillStage(currentStage->skillStageData.skillStage);
        spawnRoutine = StartCoroutine(SpawnRoutine());
    }
}

// With thresholds of 1, 0.5 and 0.25, all old enough, and health at 0.4, the sorted order is 0.25,
// 0.5, 1: 0.25 is below the health, so 0.5 is chosen. The result points into spawnStages, which
// must not change while currentStage is in use.
const SpawnStageData* NPCSpawner::GetSpawnStageData() {
    if (spawnStages.empty()) return nullptr;
    ownerTimeAlive = OwnerTimeAlive();
    ownerHealthFraction = owner ? owner->GetHealthFraction() : 0;
    candidateStages.clear();
    for (const SpawnStageData& stage : spawnStages)
        if (stage.thresholdTime <= ownerTimeAlive) candidateStages.push_back(&stage);
    // A stable sort keeps the listed order for equal thresholds, so the earlier stage wins a tie.
    std::stable_sort(candidateStages.begin(), candidateStages.end(),
                     [](const auto* a, const auto* b) { return a->thresholdHealth < b->thresholdHealth; });
    for (const SpawnStageData* stage : candidateStages)
        if (stage->thresholdHealth >= ownerHealthFraction) return stage;
    // Reached when no candidate covers the current health, for example at 0.9 with thresholds up
    // to 0.5. The first stage is then used even if its thresholdTime has not passed.
    return &spawnStages.front();
}

int NPCSpawner::GetLevelBonus(int /*opponents*/) {
    return 0;
}

void NPCSpawner::ApplyOwnerLevelBonus(int bonus) {
    if (ActorData* o = owner.TryGet()) o->SetTempLevelBonus(bonus);
}

bool NPCSpawner::IsMinion(const ActorData& actor) const {
    const ActorData* o = owner.TryGet();
    if (!o) return false;
    // The owner counts as one of its own minions, so ApplyMinionLevelBonus reaches it too unless
    // its actor type is excluded there.
    if (&actor == o) return true;
    // Bots and enemies share player ids: a summoned minion goes by its summoner's actor id.
    if (actor.ownerActorId >= 0) return actor.ownerActorId == o->actorId;
    return actor.playerId == o->playerId;
}

void NPCSpawner::ApplyMinionLevelBonus(int bonus) {
    // The loop walks a copy, so actors being added or removed while bonuses are set cannot
    // invalidate the iteration.
    const std::vector<engine::Ref<ActorData>> actors = ActorData::allActors;
    for (const auto& ref : actors) {
        ActorData* a = ref.TryGet();
        scannedActor = a;
        if (!a || !IsMinion(*a)) continue;
        const int type = static_cast<int>(a->actorType);
        if (type == kKingActorType || type == kChestActorType) continue;  // chests are never raised
        a->SetTempLevelBonus(bonus);
    }
}

int NPCSpawner::GetMaxCount(NpcRole /*role*/, int maxCount) {
    return maxCount;
}

engine::Coroutine NPCSpawner::SpawnRoutine() {
    spawning = true;
    const int roomNPClevel = Session::RoomNPCLevel();
    for (std::size_t i = 0; currentStage && i < currentStage->spawnStagesLimits.size(); ++i) {
        // Copied, because currentStage may point to another stage after a wait. The outer loop
        // then carries on with the next index in the new stage.
        const SpawnStageLimit limit = currentStage->spawnStagesLimits[i];
        auto found = templatesByRole.find(limit.npcRole);
        if (found == templatesByRole.end() || found->second->empty()) continue;
        const std::vector<engine::TemplateRef>& templates = *found->second;
        const int maxCountCorrected = GetMaxCount(limit.npcRole, limit.maxCount);
        // One template is drawn per limit, so the minions made for it in this cycle look to the
        // same template.
        const engine::TemplateRef prefab =
            templates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(templates.size())))];
        // The attempts run up to the uncorrected maxCount, while the corrected cap is compared
        // with the living. With maxCount 4 and a corrected cap of 2, the loop stops once two are
        // alive.
        for (int z = 0; z < limit.maxCount; ++z) {
            const ActorData* o = owner.TryGet();
            if (!o) break;
            // Counted again on each pass, since minions may have died or appeared during the wait.
            // The actor limit is a strict comparison: at 30 registered actors one more is still
            // attempted.
            const engine::Vector2 counted = ActorData::CountRoleOnTeam(limit.npcRole, o->teamId);
            if (counted.x >= static_cast<float>(maxCountCorrected) ||
                counted.y >= static_cast<float>(limit.maxPower) ||
                ActorData::GetActorsCount() > kMaxRegisteredActors)
                break;
            const int correction = currentStage ? currentStage->levelCorrection : 0;
            SpawnMinion(prefab, limit.npcRole, roomNPClevel, correction);
            // The wait also follows the last attempt and a refused one, so three attempts keep the
            // cycle busy for about 1.5 seconds.
            co_await engine::WaitForSeconds{kSpawnDelay};
        }
    }
    spawning = false;
}

engine::GameObject* NPCSpawner::SpawnMinion(const engine::TemplateRef& prefab, NpcRole role, int level,
                                            int levelBonus) {
    net::NetworkClient& client = multiplayer::Network::Client();
    if (!client.IsMasterClient()) return nullptr;
    const ActorData* o = owner.TryGet();
    if (!o || !prefab) return nullptr;
    ActorSpawnData record;
    record.aiDriven = true;
    // The two values treat overflow differently: a level of 300 becomes 255, but a bonus of 300
    // becomes 0.
    record.levelInitial = std::clamp(level, 0, 255);
    record.levelBonus = levelBonus >= 0 && levelBonus <= 255 ? levelBonus : 0;
    record.playerId = o->playerId;
    record.teamId = o->teamId;
    record.aiRole = role == NpcRole::Role1 || role == NpcRole::Escort ? 3 : 0;
    ScenePointsManager* points = ScenePointsManager::Instance();
    if (!points) return nullptr;
    engine::Transform* point = points->FindPoint(kKingActorType, o->teamId);
    if (!point) {
        engine::Debug::LogWarning("minion spawner: no king point for team " + std::to_string(o->teamId) +
                                  "; no minion");
        return nullptr;
    }
    engine::GameObject* go = multiplayer::Network::InstantiateRoomObject(prefab->name(), point->position(),
                                                                         point->rotation(), record.Write());
    if (!go) return nullptr;
    ++minionsSpawned;
    // Set on the created object, as the record filled above holds none of these. IsMinion matches
    // on ownerActorId, and OwnerTimeAlive reads spawnServerTime if the minion is itself a
    // summoner.
    if (Actor* actor = go->GetComponent<Actor>()) actor->playerControlledOnStart = false;
    if (ActorData* data = go->GetComponent<ActorData>()) {
        data->ownerActorId = o->actorId;
        data->spawnServerTime = client.ServerTime();
    }
    return go;
}

VDR_DERIVED_COMPONENT(NPCSpawner, NPCSpawnerLink, spawnPeriodCooldown, statsUpdateCooldown, npcPrefabsSets,
                      spawnStages);
VDR_FIELD_RANGE(NPCSpawner, spawnPeriodCooldown, 0, 3600);
VDR_FIELD_RANGE(NPCSpawner, statsUpdateCooldown, 0, 3600);
// A minion's level travels as a byte.
VDR_FIELD_RANGE(SpawnStageData, levelCorrection, 0, 255);
// Compared with a health fraction, so a threshold of 1 covers any health up to full and 0 applies
// only at no health.
VDR_FIELD_RANGE(SpawnStageData, thresholdHealth, 0, 1);
VDR_FIELD_RANGE(SpawnStageData, thresholdTime, 0, 1e9);
VDR_FIELD_RANGE(NPCPrefabsSetData, npcRole, 0, 5);
VDR_FIELD_RANGE(SpawnStageLimit, npcRole, 0, 5);
VDR_FIELD_RANGE(SpawnStageLimit, maxCount, 0, 1000);
VDR_FIELD_RANGE(SpawnStageLimit, maxPower, 0, 1000000);
VDR_FIELD_RANGE(NPCSkillStageData, skillStage, -1, 255);

}  // namespace VDR
