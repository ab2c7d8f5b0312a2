// The local player's spawner in an offline match: the first spawn after the match-start
// countdown, respawns, game over, the missing point, the body type and the nickname.
#include "tests/game/match/SpawnRig.h"
#include "tests/platform/multiplayer/MultiplayerTest.h"

#include "game/actor/ComponentFinder.h"
#include "game/actor/EquipmentSet.h"
#include "game/progress/EquipmentSetsContainer.h"

namespace {

using namespace spawnrig;

class PlayerSpawnerTest : public SpawnRig {
protected:
    void SetUp() override {
        SpawnRig::SetUp();
        Room(4);
        GameManager::SetLocalPlayerId(0);
        GameManager::SetLocalTeamId(0);
        timer = Timer::Instance();
        timer->autoRespawnDelay = 0;  // the spawn follows the countdown at once
        spawner = Spawner<PlayerSpawner>("PlayerSpawner");
    }
    // Quarter frames until the local character exists (at most `limit`); the seconds it took.
    double SecondsUntilSpawn(int limit) {
        for (int i = 1; i <= limit; ++i) {
            Quarter();
            if (PlayerSpawner::LocalCharacter()) return i * kQuarter;
        }
        return -1;
    }
    Timer* timer = nullptr;
    PlayerSpawner* spawner = nullptr;
};

TEST_F(PlayerSpawnerTest, SpawnsAfterTheCountdownOnceRespawnsAfterTheCooldownAndNotAfterGameOver) {
    Points({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    EquipmentSetsContainer::GetCurrentSet().gr = true;
    spawner->PrepareLocalPlayer();
    ScoreCounter* counter = PlayerSpawner::LocalScoreCounter();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(Network::Client().LocalPlayer()->Get<std::int32_t>("t"), 0);

    timer->StartRespawnCooldown(1);
    EXPECT_EQ(SecondsUntilSpawn(8), 1.25);  // strictly past the 1 s countdown
    GameObject* first = PlayerSpawner::LocalCharacter();
    ActorData* local = PlayerSpawner::LocalPlayer();
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(first->GetComponent<ActorData>(), local);
    EXPECT_EQ(local->actorArchetype, ActorArchetype::Player);
    EXPECT_TRUE(local->isHuman);
    EXPECT_TRUE(local->isMine);
    EXPECT_TRUE(first->GetComponent<Actor>()->playerControlledOnStart);
    EXPECT_EQ(ui->CurrentScreenId(), ScreenId::Match);
    EXPECT_EQ(counter->level, local->levelInitial);
    EXPECT_NE(first->name().find("玩家 0"), std::string::npos);

    // A stray press while the character lives makes nothing and leaves a countdown running.
    timer->StartRespawnCooldown(3);
    spawner->SpawnLocalPlayer();
    EXPECT_EQ(PlayerSpawner::LocalCharacter(), first);
    EXPECT_TRUE(timer->respawnCounting);
    timer->StopRespawnTimers();

    // Death: the references read as none, and the mode's cooldown brings the next character.
    Network::Destroy(first);
    Quarter();
    EXPECT_EQ(PlayerSpawner::LocalCharacter(), nullptr);
    EXPECT_EQ(PlayerSpawner::LocalPlayer(), nullptr);
    const float cooldown = GameModeDataContainer::GetActiveGameMode()->respawnCooldown;
    timer->StartRespawnCooldown(cooldown);
    const double took = SecondsUntilSpawn(40);
    EXPECT_GT(took, cooldown);
    EXPECT_LE(took, cooldown + kQuarter);

    // After game over the countdown ends and nothing spawns.
    Network::Destroy(PlayerSpawner::LocalCharacter());
    Quarter();
    GameObject::Create("Director")->AddComponent<Director>()->gameOver = true;
    timer->StartRespawnCooldown(1);
    EXPECT_EQ(SecondsUntilSpawn(12), -1);
    EXPECT_FALSE(timer->respawnCounting);
    EXPECT_FALSE(timer->autoRespawnCounting);
}

TEST_F(PlayerSpawnerTest, WithoutASpawnPointItLogsAndCountsDownAgain) {
    SpawnPointsManager* points = Points({});
    spawner->PrepareLocalPlayer();
    spawner->SpawnLocalPlayer();
    EXPECT_EQ(PlayerSpawner::LocalCharacter(), nullptr);
    EXPECT_TRUE(timer->respawnCounting);
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const std::string& l) {
        return l.find("no spawn point") != std::string::npos;
    }));

    // Once the scene has a point, the restarted countdown spawns.
    GameObject* go = GameObject::Create("SpawnPoint");
    points->spawnPoints.emplace_back(go->AddComponent<SpawnPoint>());
    EXPECT_GT(SecondsUntilSpawn(8), 0);
}

TEST_F(PlayerSpawnerTest, TheBodyTypeChoosesTheTemplateAndTheRecordCarriesTheSet) {
    Points({{0, 0, 0}, {10, 0, 0}});
    EquipmentSet& set = EquipmentSetsContainer::GetCurrentSet();
    set.gr = false;
    set.str = 7;
    spawner->PrepareLocalPlayer();
    spawner->SpawnLocalPlayer();
    GameObject* character = PlayerSpawner::LocalCharacter();
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->transform()->localScale().x, 0.95f);  // the female template
    const net::ValueArray& data = character->GetComponent<multiplayer::NetworkView>()->instantiationData();
    ASSERT_EQ(data.size(), 40u);
    EXPECT_FALSE(data[0].Get<bool>());  // human: the receivers take the team from "t"
    EXPECT_FALSE(data[7].Get<bool>());
    EXPECT_EQ(data[36].Get<std::uint8_t>(), 7);
    ASSERT_NE(PlayerSpawner::LocalPlayer()->equipmentSet, nullptr);
    EXPECT_FALSE(PlayerSpawner::LocalPlayer()->equipmentSet->gr);
}

TEST_F(PlayerSpawnerTest, TheDefaultOrAnEmptyNicknameBecomesThePlayersNumber) {
    net::NetworkClient& client = Network::Client();
    const std::string numbered = "玩家 " + std::to_string(client.LocalActorNr());
    for (const auto& [given, kept] : std::vector<std::pair<std::string, std::string>>{
             {"Player", numbered}, {"", numbered}, {"player", "player"}, {"Aldric", "Aldric"}}) {
        client.SetNickname(given);
        PlayerSpawner::EnsureNickname();
        EXPECT_EQ(client.Nickname(), kept) << given;
    }
}

}  // namespace

namespace {

class PlayerNicknameTest : public mptest::MultiplayerTest {};

// The third player into a room keeps "Player" no longer: it becomes "玩家 3".
TEST_F(PlayerNicknameTest, TheDefaultNameOfTheThirdPlayerBecomesItsActorNumber) {
    multiplayer::NetworkSession& first = Joined("Aldric");
    Joined("Brenna");
    multiplayer::NetworkSession& third = Joined("Player");
    {
        multiplayer::Network::Scope scope(third);
        ASSERT_EQ(third.client().LocalActorNr(), 3);
        VDR::PlayerSpawner::EnsureNickname();
    }
    EXPECT_EQ(third.client().Nickname(), "玩家 3");
    EXPECT_TRUE(FramesUntil([&] {
        const net::Room* room = first.client().CurrentRoom();
        const net::Player* p = room ? room->GetPlayer(3) : nullptr;
        return p && p->nickname == "玩家 3";
    }));
}

}  // namespace
