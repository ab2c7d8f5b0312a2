// The bot spawners in an offline room where this client is the master: counters per slot, the
// balance at each 0.5 s check, one spawn per check, respawn after the cooldown, the level bounds
// and the team layouts.
#include "tests/game/match/SpawnRig.h"

#include <map>
#include <set>

#include "game/actor/EquipmentSet.h"
#include "game/match/BotSpawnerDeathmatch.h"
#include "game/match/BotSpawnerOneTeam.h"
#include "game/match/BotSpawnerTwoTeams.h"
#include "platform/engine/SceneManager.h"
#include "tests/support/ArenaScene.h"

namespace {

using namespace spawnrig;

class BotSpawnerTest : public SpawnRig {
protected:
    // Quarter frames, the game manager's part played by the test: the spawner ticks each frame.
    static void Run(BotSpawner& s, int frames) {
        for (int i = 0; i < frames; ++i) {
            s.Tick();
            Quarter();
        }
    }
    static int Active() {
        int n = 0;
        for (const auto& c : ScoreCounter::botCounters) n += c->active ? 1 : 0;
        return n;
    }
    static int BotCharacters() {
        int n = 0;
        for (const auto& a : ActorData::allActors) n += a->playerId <= GameConstants::BOT_PLAYER_ID ? 1 : 0;
        return n;
    }
    static ScoreCounter& Bot(int i) { return *ScoreCounter::botCounters[static_cast<std::size_t>(i)]; }
    static ActorData* CharacterOf(const ScoreCounter& c) {
        auto it = ActorData::actorsByPlayerId.find(c.playerId);
        return it == ActorData::actorsByPlayerId.end() ? nullptr : it->second.TryGet();
    }
};

TEST_F(BotSpawnerTest, EightSlotsWithTheMasterAloneFillSevenOnePerCheck) {
    Room(8);
    Points({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    auto* s = Spawner<BotSpawnerOneTeam>("Bots");
    s->Initialize(true);
    ASSERT_EQ(ScoreCounter::botCounters.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Bot(i).playerId, GameConstants::BOT_PLAYER_ID - i);
        EXPECT_EQ(Bot(i).teamId, 0);
        EXPECT_EQ(Bot(i).playerName, "机器人 " + std::to_string(i + 1));
        EXPECT_FALSE(Bot(i).active);
    }
    Run(*s, 1);  // the first tick as master only starts the timer
    Run(*s, 2);
    EXPECT_EQ(Active(), 0);
    Run(*s, 1);  // the first check
    EXPECT_EQ(Active(), 7);
    EXPECT_FALSE(Bot(7).active);  // the last slot is the master's
    EXPECT_EQ(BotCharacters(), 1);
    for (int check = 2; check <= 7; ++check) {
        Run(*s, 3);
        EXPECT_EQ(BotCharacters(), check);
    }
    Run(*s, 6);
    EXPECT_EQ(BotCharacters(), 7);

    // Spawned as the counters say: name, level, set, AI control.
    ActorData* first = CharacterOf(Bot(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->displayName, Bot(0).playerName);
    EXPECT_EQ(first->levelInitial, Bot(0).level);
    EXPECT_EQ(first->equipmentSet->cl, Bot(0).appearance->cl);
    EXPECT_FALSE(first->isHuman);
    EXPECT_FALSE(first->actor->isPlayerControlled());
    EXPECT_EQ(first->transform()->localScale().x,
              Bot(0).appearance->gr ? 1.0f : 0.95f);  // the body type's template
}

TEST_F(BotSpawnerTest, AKilledBotComesBackAfterTheCooldownAndAJoinDropsTheLowestDeadBot) {
    Room(4);
    Points({{0, 0, 0}, {10, 0, 0}});
    auto* s = Spawner<BotSpawnerOneTeam>("Bots");
    s->Initialize(true);
    Run(*s, 20);
    ASSERT_EQ(BotCharacters(), 3);
    Bot(0).score = 50;
    Bot(1).score = 10;
    Bot(2).score = 30;

    // Two bots die now; the cooldown keeps them out until it has passed.
    const double now = Network::Client().ServerTime();
    for (int i : {0, 1}) {
        Bot(i).deathTime = now;
        Network::Destroy(CharacterOf(Bot(i))->gameObject());
    }
    Quarter();
    ASSERT_EQ(BotCharacters(), 1);

    // A join (one slot less for bots) switches off the lowest-scoring dead bot, nothing else.
    s->roomMaxPlayers = 3;
    Run(*s, 2);
    EXPECT_FALSE(Bot(1).active);
    EXPECT_TRUE(Bot(0).active);
    EXPECT_TRUE(Bot(2).active);
    EXPECT_EQ(Bot(1).score, 0);

    // The offline clock is the machine's: the cooldown is shown by moving the death back.
    const double cooldown = GameModeDataContainer::GetActiveGameMode()->respawnCooldown;
    Run(*s, 8);
    EXPECT_EQ(CharacterOf(Bot(0)), nullptr);
    Bot(0).deathTime = Network::Client().ServerTime() - cooldown - 0.01;
    Run(*s, 3);
    EXPECT_NE(CharacterOf(Bot(0)), nullptr);
    EXPECT_EQ(CharacterOf(Bot(1)), nullptr);

    // With no living dead bot left, the next leave of a slot takes the lowest living one.
    Bot(0).score = 5;
    s->roomMaxPlayers = 2;
    Run(*s, 3);
    EXPECT_FALSE(Bot(0).active);
    EXPECT_EQ(CharacterOf(Bot(0)), nullptr);  // its character went with it
    EXPECT_TRUE(Bot(2).active);
}

TEST_F(BotSpawnerTest, WithoutASpawnPointNoBotSpawnsUntilThereIsOne) {
    Room(3);
    SpawnPointsManager* points = Points({});
    auto* s = Spawner<BotSpawnerOneTeam>("Bots");
    s->Initialize(true);
    Run(*s, 8);
    EXPECT_EQ(Active(), 2);
    EXPECT_EQ(BotCharacters(), 0);
    GameObject* go = GameObject::Create("SpawnPoint");
    points->spawnPoints.emplace_back(go->AddComponent<SpawnPoint>());
    Run(*s, 3);
    EXPECT_EQ(BotCharacters(), 1);

    // After game over nothing more spawns.
    GameObject::Create("Director")->AddComponent<Director>()->gameOver = true;
    Run(*s, 8);
    EXPECT_EQ(BotCharacters(), 1);
}

TEST_F(BotSpawnerTest, LevelBoundsFollowTheRoomsGradeAndTheDifficulty) {
    struct Case {
        std::optional<std::uint8_t> grade;
        std::uint8_t difficulty;
        int min, max;
    };
    Room(8);  // without "l" first: grade 0
    for (const Case& c : std::vector<Case>{{std::nullopt, 0, 0, 36},
                                           {std::nullopt, 1, 13, 36},
                                           {2, 0, 10, 16},
                                           {2, 1, 13, 16},
                                           {2, 2, 15, 19},
                                           {4, 1, 33, 36},
                                           {0, 2, 25, 49}}) {
        if (c.grade) Network::Client().SetRoomProperties({{"l", net::Value(*c.grade)}});
        Frames(1);
        GameManager::SetDifficulty(c.difficulty);
        int min = -1, max = -1;
        BotSpawner::ComputeBotLevelRange(min, max);
        EXPECT_EQ(min, c.min) << int(c.grade.value_or(0)) << "/" << int(c.difficulty);
        EXPECT_EQ(max, c.max) << int(c.grade.value_or(0)) << "/" << int(c.difficulty);
    }
    // Drawn levels stay within the bounds.
    Network::Client().SetRoomProperties({{"l", net::Value(std::uint8_t(4))}});
    Frames(1);
    GameManager::SetDifficulty(1);
    auto* s = Spawner<BotSpawnerOneTeam>("Bots");
    s->Initialize(true);
    std::set<int> levels;
    for (const auto& c : ScoreCounter::botCounters) levels.insert(c->level);
    for (int level : levels) {
        EXPECT_GE(level, 33);
        EXPECT_LT(level, 36);
    }
}

// Red gets half the slots, blue the rest; the k-th bots of both teams share a class.
void ExpectTeams(BotSpawnerTwoTeams& s, int slots, int red, int blue) {
    s.Initialize(true);
    std::vector<ScoreCounter*> reds, blues;
    for (const auto& c : ScoreCounter::botCounters)
        (c->teamId == GameConstants::TEAM_RED_TEAM_ID ? reds : blues).push_back(c.TryGet());
    ASSERT_EQ(static_cast<int>(reds.size()), red);
    ASSERT_EQ(static_cast<int>(blues.size()), blue);
    for (int k = 0; k < red; ++k) EXPECT_EQ(reds[k]->appearance->cl, blues[k]->appearance->cl) << k;
    EXPECT_EQ(blues.back()->playerId, GameConstants::BOT_PLAYER_ID - (slots - 1));
}

TEST_F(BotSpawnerTest, TwoTeamsOfEightSplitFourAndFourAndBalancePerTeam) {
    Room(8);
    Points({{0, 0, 0}, {10, 0, 0}});
    auto* s = Spawner<BotSpawnerTwoTeams>("Bots");
    ExpectTeams(*s, 8, 4, 4);
    // The master plays red (a human counter): red keeps 3 bots, blue 4.
    PlayerCounter();
    Run(*s, 4);
    int red = 0, blue = 0;
    for (const auto& c : ScoreCounter::botCounters)
        if (c->active) (c->teamId == GameConstants::TEAM_RED_TEAM_ID ? red : blue) += 1;
    EXPECT_EQ(red, 3);
    EXPECT_EQ(blue, 4);
}

TEST_F(BotSpawnerTest, TwoTeamsOfFiveGiveBlueTheOddSlot) {
    Room(5);
    ExpectTeams(*Spawner<BotSpawnerTwoTeams>("Bots"), 5, 2, 3);
}

TEST_F(BotSpawnerTest, FreeForAllBotsAreEachTheirOwnTeam) {
    Room(6);
    auto* s = Spawner<BotSpawnerDeathmatch>("Bots");
    s->Initialize(true);
    ASSERT_EQ(ScoreCounter::botCounters.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Bot(i).teamId, GameConstants::BOT_TEAM_ID - i);
    Run(*s, 4);
    EXPECT_EQ(Active(), 5);
    EXPECT_FALSE(Bot(5).active);
}

}  // namespace

namespace {

using namespace spawnrig;

class ArenaSpawnTest : public SpawnRig {};

// The arena's own spawners in a team match: the local player and the bots of both teams each
// appear at their team's point.
TEST_F(ArenaSpawnTest, TheArenasSpawnersPutEveryoneAtTheirTeamsPoint) {
    ASSERT_TRUE(testsupport::LoadArenaWithoutMatch("ArenaColosseum"));
    Hud();
    Room(6, {}, 1);
    GameManager::SetLocalTeamId(GameConstants::TEAM_RED_TEAM_ID);
    PlayerSpawner* players = PlayerSpawner::Instance();
    auto* bots = engine::FindObjectOfType<BotSpawnerTwoTeams>();
    ASSERT_TRUE(players && bots);
    players->PrepareLocalPlayer();
    players->SpawnLocalPlayer();
    ASSERT_NE(PlayerSpawner::LocalPlayer(), nullptr);
    EXPECT_NEAR(PlayerSpawner::LocalPlayer()->transform()->position().x, -26, 3);

    // Where each bot first appears: once awake, bots walk off to fight.
    std::map<const ActorData*, float> firstX;
    bots->Initialize(true);
    for (int i = 0; i < 40; ++i) {
        bots->Tick();
        for (const auto& ref : ActorData::allActors)
            if (const ActorData* a = ref.TryGet(); a && a->playerId <= GameConstants::BOT_PLAYER_ID)
                firstX.try_emplace(a, a->transform()->position().x);
        Quarter();
    }
    int red = 0, blue = 0;
    for (const auto& [a, x] : firstX) {
        if (a->teamId == GameConstants::TEAM_RED_TEAM_ID) {
            ++red;
            EXPECT_NEAR(x, -26, 3);
        } else {
            ++blue;
            EXPECT_NEAR(x, 26, 3);
        }
    }
    EXPECT_EQ(red, 2);
    EXPECT_EQ(blue, 3);
}

}  // namespace
