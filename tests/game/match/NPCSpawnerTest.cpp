// The minion spawner on a real king in an offline room (this client the master): the stage
// choice, the caps of a cycle, the king's cap and bonus, and a client that is not the master.
#include "tests/game/match/SpawnRig.h"

#include "game/actor/ComponentFinder.h"
#include "game/combat/abilities/ActorAbilitiesManagerNPC.h"
#include "game/match/ActorSpawnData.h"
#include "game/match/NPCSpawnerKing.h"
#include "game/scene/ScenePoint.h"
#include "game/scene/ScenePointsManager.h"

namespace {

using namespace spawnrig;

constexpr int kBlue = GameConstants::TEAM_BLUE_TEAM_ID;

class NPCSpawnerTest : public SpawnRig {
protected:
    void SetUp() override {
        SpawnRig::SetUp();
        Room(8);
        auto* points = GameObject::Create("ScenePoints")->AddComponent<ScenePointsManager>();
        GameObject* go = GameObject::Create("KingPointBlue");
        go->transform()->SetPosition({20, 0, 0});
        auto* p = go->AddComponent<ScenePoint>();
        p->actorType = 4;
        p->teamId = kBlue;
        points->scenePoints.emplace_back(p);
    }
    // The shipped blue king, with its own stages and templates.
    NPCSpawnerKing* King() {
        ActorSpawnData record;
        record.aiDriven = true;
        record.levelInitial = 5;
        record.playerId = GameConstants::NEUTRAL_PLAYER_ID - 1;
        record.teamId = kBlue;
        GameObject* go =
            Network::InstantiateRoomObject("KingBlue", {0, 0, 0}, Quaternion::identity, record.Write());
        king = go->GetComponent<ActorData>();
        Frames(1);
        return static_cast<NPCSpawnerKing*>(king->components->npcSpawner.TryGet());
    }
    static int Minions(NpcRole role) {
        int n = 0;
        for (const auto& a : ActorData::allActors) n += a->actorRole == role && a->ownerActorId >= 0 ? 1 : 0;
        return n;
    }
    static SpawnStageData Stage(float health, float time, std::vector<SpawnStageLimit> limits = {}) {
        SpawnStageData s;
        s.thresholdHealth = health;
        s.thresholdTime = time;
        s.spawnStagesLimits = std::move(limits);
        return s;
    }
    // Seconds of quarter frames; the owner's root ticks the spawner.
    static void Seconds(float s) { Quarter(static_cast<int>(s / kQuarter)); }
    ActorData* king = nullptr;
};

TEST_F(NPCSpawnerTest, TheTightestEligibleHealthStageWinsElseTheFirst) {
    NPCSpawnerKing* s = King();
    ASSERT_NE(s, nullptr);
    s->spawnStages = {Stage(1, 0), Stage(0.5f, 0), Stage(0.2f, 1000)};
    struct Case {
        float health;
        int stage;
    };
    for (const Case& c : std::vector<Case>{{1, 0}, {0.8f, 0}, {0.5f, 1}, {0.3f, 1}, {0.1f, 1}}) {
        king->SetHealth(king->GetHealthMax() * c.health);
        EXPECT_EQ(s->GetSpawnStageData(), &s->spawnStages[static_cast<std::size_t>(c.stage)]) << c.health;
    }
    // No eligible stage at or above the health: the first one, eligible or not.
    s->spawnStages = {Stage(0.1f, 1000), Stage(0.5f, 0)};
    king->SetHealth(king->GetHealthMax() * 0.8f);
    EXPECT_EQ(s->GetSpawnStageData(), &s->spawnStages[0]);
}

TEST_F(NPCSpawnerTest, ACycleSpawnsUpToTheCapHalfASecondApartAndStopsAtThirtyOneActors) {
    NPCSpawnerKing* s = King();
    s->spawnStages = {Stage(1, 0, {{NpcRole::Escort, 3, 100}})};
    s->spawnStages[0].skillStageData.skillStage = 2;
    // Two escorts of the king's team alive already: the cycle spawns one, then stops at the cap.
    for (int i = 0; i < 2; ++i) {
        ActorData* e = Spawn("MinionEscort", {30, 0, float(i)}, king->playerId, kBlue);
        e->actorRole = NpcRole::Escort;
        e->ownerActorId = king->actorId;
    }
    Frames(1);
    Seconds(5.25f);  // the first cycle about 5 s after control
    EXPECT_TRUE(s->spawning);
    auto* abilities = dynamic_cast<ActorAbilitiesManagerNPC*>(king->components->abilitiesManager.TryGet());
    ASSERT_NE(abilities, nullptr);
    EXPECT_EQ(abilities->ActiveStageNumber(), 2);  // the king's template has a stage 2
    Seconds(2);
    EXPECT_FALSE(s->spawning);
    EXPECT_EQ(s->minionsSpawned, 1);
    ActorData* spawned = nullptr;
    for (const auto& a : ActorData::allActors)
        if (a->ownerActorId == king->actorId && a->transform()->position().x == 20) spawned = a.TryGet();
    ASSERT_NE(spawned, nullptr);  // at the king point of its team, with the king's ids
    EXPECT_EQ(spawned->teamId, kBlue);
    EXPECT_EQ(spawned->playerId, king->playerId);
    EXPECT_EQ(spawned->actorRole, NpcRole::Escort);
    EXPECT_FALSE(spawned->isHuman);

    // With 31 registered actors every limit stops at once.
    s->spawnStages = {Stage(1, 0, {{NpcRole::Regular, 3, 100}})};
    while (ActorData::GetActorsCount() < 31)
        Spawn("ActorNpcEnemy", {-30, 0, float(ActorData::GetActorsCount())}, 1, 5);
    Frames(1);
    Seconds(10.5f);
    EXPECT_EQ(s->minionsSpawned, 1);
}

TEST_F(NPCSpawnerTest, TheKingsCapShrinksWithItsTeamAndItsBonusGrowsWithOpponents) {
    NPCSpawnerKing* s = King();
    for (int i = 0; i < 3; ++i) BotCounter(GameConstants::BOT_PLAYER_ID - i, kBlue);
    for (int i = 3; i < 6; ++i) BotCounter(GameConstants::BOT_PLAYER_ID - i, 0);
    s->spawnStages = {Stage(1, 0, {{NpcRole::Regular, 4, 100}})};
    s->spawnStages[0].levelCorrection = 2;
    Seconds(10.25f);  // a level pass and a cycle
    EXPECT_EQ(s->ownTeamCount, 3);
    EXPECT_EQ(s->opponentCount, 3);
    EXPECT_EQ(s->GetMaxCount(NpcRole::Regular, 4), 1);
    EXPECT_EQ(s->GetMaxCount(NpcRole::Escort, 4), 4);
    EXPECT_EQ(king->tempLevelBonus, 3);
    Seconds(2);
    EXPECT_EQ(Minions(NpcRole::Regular), 1);

    struct Case {
        int opponents, bonus;
    };
    for (const Case& c : std::vector<Case>{{0, 0}, {1, 0}, {2, 1}, {3, 3}, {4, 5}, {9, 5}})
        EXPECT_EQ(s->GetLevelBonus(c.opponents), c.bonus) << c.opponents;
    s->ownTeamCount = 5;
    EXPECT_EQ(s->GetMaxCount(NpcRole::Regular, 4), 0);

    // The next level pass raises the minion by the stage's correction plus the bonus; a chest
    // that shares the king's player id is never raised.
    ActorData* chest = Spawn("Chest", {-20, 0, 0}, king->playerId, kBlue);
    Frames(1);
    Seconds(10);
    int raised = 0;
    for (const auto& a : ActorData::allActors)
        if (a->ownerActorId == king->actorId) {
            EXPECT_EQ(a->tempLevelBonus, 5);
            ++raised;
        }
    EXPECT_GE(raised, 1);
    EXPECT_EQ(chest->tempLevelBonus, 0);
}

TEST_F(NPCSpawnerTest, WithoutAKingPointForTheOwnersTeamNoMinionComes) {
    NPCSpawnerKing* s = King();
    king->teamId = GameConstants::TEAM_RED_TEAM_ID;  // the scene has only blue's point
    EXPECT_EQ(s->SpawnMinion(engine::Resources::LoadOrThrow("MinionRegular"), NpcRole::Regular, 3, 0),
              nullptr);
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const std::string& l) {
        return l.find("no king point for team 0") != std::string::npos;
    }));
}

TEST_F(NPCSpawnerTest, AClientThatIsNotTheMasterSpawnsNothing) {
    ASSERT_TRUE(Network::Client().LeaveRoom());
    Frames(1);
    ASSERT_FALSE(Network::Client().IsMasterClient());
    ActorData* owner = Spawn("KingBlue", {0, 0, 0}, GameConstants::NEUTRAL_PLAYER_ID - 1, kBlue);
    Frames(1);
    auto* s = static_cast<NPCSpawnerKing*>(owner->components->npcSpawner.TryGet());
    ASSERT_NE(s, nullptr);
    const engine::TemplateRef minion = engine::Resources::LoadOrThrow("MinionRegular");
    EXPECT_EQ(s->SpawnMinion(minion, NpcRole::Regular, 3, 0), nullptr);
    EXPECT_EQ(s->minionsSpawned, 0);
}

TEST_F(NPCSpawnerTest, BrokenStagesAreReportedWhenTheOwnerWakes) {
    GameObject* go = GameObject::Create("Summoner");
    auto* s = go->AddComponent<NPCSpawner>();
    s->spawnStages = {Stage(1, 0)};
    s->spawnStages[0].levelCorrection = -1;
    s->npcPrefabsSets.push_back({NpcRole::Regular, {}});
    ComponentFinder* finder = go->AddComponent<ComponentFinder>();
    s->Initialize(*finder);
    auto has = [&](const char* what) {
        return std::any_of(logs.begin(), logs.end(),
                           [&](const std::string& l) { return l.find(what) != std::string::npos; });
    };
    EXPECT_TRUE(has("spawnStages[0].levelCorrection -1"));
    EXPECT_TRUE(has("npcPrefabsSets[0].prefabs"));
}

}  // namespace
