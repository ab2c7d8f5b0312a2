// Deathmatch on real characters killed through their hit volumes, in an offline room.
#include "tests/game/match/MatchTest.h"

#include "game/match/DirectorDeathmatch.h"
#include "game/match/SpawnPoint.h"
#include "game/match/SpawnPointsManager.h"
#include "game/ui/hud/ScoreBar.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace matchtest {
namespace {

constexpr int kBot = GameConstants::BOT_PLAYER_ID - 1;
constexpr int kBot2 = GameConstants::BOT_PLAYER_ID - 2;

class DeathmatchTest : public MatchTest {};

TEST_F(DeathmatchTest, KillsCountOnlyForPlayerCharactersOfOthersAndTheFirstAtTheMaximumWinsOnce) {
    OfflineRoom(std::int16_t(2));
    GameManager::SetLocalPlayerId(0);
    GameManager::SetLocalTeamId(0);
    ScoreCounter* mine = PlayerCounter(777);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->playerId, 0) << "a player's counter takes its creator's id, not the claimed one";
    EXPECT_FALSE(mine->isBot);
    ScoreCounter* bot = BotCounter(kBot, kBot);
    ScoreCounter* bot2 = BotCounter(kBot2, kBot2);
    auto* director = MakeDirector<DirectorDeathmatch>("DirectorDeathmatch");
    ASSERT_NE(director, nullptr);
    ActorData* me = Spawn("ActorPlayerWarrior", {0, 0, 0}, 0, 0);
    ActorData* npc =
        Spawn("ActorNpcEnemy", {4, 0, 0}, GameConstants::ENEMY_PLAYER_ID, GameConstants::ENEMY_TEAM_ID);
    ActorData* botActor = Spawn("ActorBot", {-4, 0, 0}, kBot, kBot);
    Frames(3);
    EXPECT_EQ(director->GetMaxGameScore(), 2);

    // An NPC kill scores its value but is no kill; a suicide scores and dies, but is no kill.
    Kill(*npc, 0, 0, me->actorId);
    Kill(*botActor, kBot, kBot, botActor->actorId);
    Frames(2);
    EXPECT_EQ(mine->score, 10);
    EXPECT_EQ(mine->kills, 0);
    EXPECT_EQ(bot->score, 10);
    EXPECT_EQ(bot->kills, 0);
    EXPECT_EQ(bot->deaths, 1);
    EXPECT_FALSE(Director::IsGameOver());

    // Two bot characters killed by the local player, a respawn apart: 2 kills reach "ms".
    for (int i = 0; i < 2; ++i) {
        if (i > 0) AwaitRespawn();
        ActorData* victim = Spawn("ActorBot", {-4, 0, 4.0f + 3 * i}, kBot2, kBot2);
        Frames(2);
        Kill(*victim, 0, 0, me->actorId);
        Frames(1);
    }
    EXPECT_EQ(mine->kills, 2);
    EXPECT_EQ(bot2->deaths, 2);
    Frames(2);
    EXPECT_TRUE(Director::IsGameOver());
    EXPECT_TRUE(director->gameOverHandled);
    EXPECT_TRUE(director->lastWon);
    EXPECT_EQ(NoticesOfKind(4), 1);
    // Deathmatch shows the one-team bar: the local player's kills of the winning score.
    auto* bar = dynamic_cast<ScoreBarOneTeam*>(ScoreBarManager::Instance()->currentBar.TryGet());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->scoreTextPrimary->text(), "2");
    EXPECT_FLOAT_EQ(bar->scoreBarPrimary->fillAmount(), 1.0f);

    // Another counter at the maximum later: no second game over.
    bot->kills = 5;
    GameManager::MarkPlayersChanged();
    Frames(3);
    EXPECT_EQ(NoticesOfKind(4) + NoticesOfKind(5), 1);
    // A forged second call (not from the master) or a repeat changes nothing either.
    director->GameOverRPC(false, 0, net::MessageInfo{42, 0});
    director->GameOverRPC(false, 0, net::MessageInfo{Network::Client().LocalActorNr(), 0});
    EXPECT_EQ(NoticesOfKind(4) + NoticesOfKind(5), 1);
}

TEST_F(DeathmatchTest, TheRoomsMaximumIsReadOnceFallsBackToTheModesAndTheCountdownByteIsClamped) {
    OfflineRoom(std::nullopt);
    struct Case {
        const char* what;
        std::optional<net::Value> ms;
        int expected;
    };
    // The deathmatch mode plays to 20 when the room says nothing usable.
    const Case cases[] = {
        {"missing", std::nullopt, 20},
        {"mistyped", net::Value(std::int32_t(7)), 20},
        {"text", net::Value(std::string("7")), 20},
        {"zero", net::Value(std::int16_t(0)), 1},
        {"negative", net::Value(std::int16_t(-5)), 1},
        {"set", net::Value(std::int16_t(7)), 7},
    };
    for (const Case& c : cases) {
        net::Properties props;
        props["ms"] = c.ms ? *c.ms : net::Value();
        Network::Client().SetRoomProperties(props);
        Frames(1);
        auto* director = MakeDirector<DirectorDeathmatch>("DirectorDeathmatch");
        ASSERT_NE(director, nullptr) << c.what;
        EXPECT_EQ(director->GetMaxGameScore(), c.expected) << c.what;
        Network::Client().SetRoomProperties({{"ms", net::Value(std::int16_t(3))}});
        EXPECT_EQ(director->GetMaxGameScore(), c.expected) << c.what << ": read once";
        engine::DestroyImmediate(director->gameObject());
    }

    auto* older = MakeDirector<DirectorDeathmatch>("DirectorDeathmatch");
    auto* newer = MakeDirector<DirectorDeathmatch>("DirectorDeathmatch");
    ASSERT_EQ(Director::Instance(), newer);
    engine::DestroyImmediate(older->gameObject());
    EXPECT_EQ(Director::Instance(), newer) << "a director going leaves the current one alone";
    for (auto [seconds, shown] :
         {std::pair{300.0f, 255}, std::pair{-4.0f, 0}, std::pair{NAN, 0}, std::pair{12.7f, 12}}) {
        newer->UpdateRestartCountdown(seconds);
        EXPECT_EQ(newer->timeUntillRestart, shown) << seconds;
    }
}

TEST_F(DeathmatchTest, RestartCountdownRunsInWholeSecondsAtQuarterSecondFrames) {
    OfflineRoom(std::int16_t(1));
    auto* director = MakeDirector<DirectorDeathmatch>("DirectorDeathmatch");
    director->restartCooldown = 30;  // offline the countdown is 10 s whatever this says
    Frames(1);
    director->DeclareGameOver(true, 0);
    engine::Runtime::Step(0.25);
    ASSERT_TRUE(director->gameOverHandled);
    std::vector<int> seen;
    for (int i = 0; i < 8; ++i) {
        engine::Runtime::Step(0.25);
        seen.push_back(director->timeUntillRestart);
    }
    // 10 s from the handling frame, shown in whole seconds.
    EXPECT_EQ(seen, (std::vector<int>{9, 9, 9, 8, 8, 8, 8, 7}));
    EXPECT_NEAR(Timer::Instance()->restartTimeLeft, 7.75f, 1e-4);
}

TEST_F(DeathmatchTest, PlaceRewardsDependOnTheFieldSize) {
    OfflineRoom(std::int16_t(20));
    GameManager::SetLocalPlayerId(0);
    ScoreCounter* mine = PlayerCounter();
    Frames(1);
    EXPECT_EQ(DirectorDeathmatch::ComputeReward(), 5) << "alone and first";

    struct Case {
        int others;  // active bot counters besides the local player
        int ahead;   // how many of them outscore the local player
        int expected;
    };
    const Case cases[] = {
        {1, 1, 0},   // second of 2
        {2, 1, 10},  // second of 3: 0.5 x 3 x 5 = 7.5, paid as 10
        {2, 2, 0},   // third of 3
        {3, 2, 5},   // third of 4: 0.25 x 4 x 5
        {4, 3, 0},   // fourth never pays
        {5, 0, 20},  // first of 6: the field counts at most 4
    };
    std::vector<ScoreCounter*> bots;
    for (const Case& c : cases) {
        for (ScoreCounter* b : bots) engine::DestroyImmediate(b->gameObject());
        bots.clear();
        for (int i = 0; i < c.others; ++i) {
            bots.push_back(BotCounter(GameConstants::BOT_PLAYER_ID - i, GameConstants::BOT_TEAM_ID - i));
            bots.back()->score = i < c.ahead ? 100 : 0;
        }
        mine->score = 50;
        EXPECT_EQ(DirectorDeathmatch::ComputeReward(), c.expected)
            << c.others << " others, " << c.ahead << " ahead";
    }
    // Paid into the wallet at game over.
    for (ScoreCounter* b : bots) engine::DestroyImmediate(b->gameObject());
    auto* director = MakeDirector<DirectorDeathmatch>("DirectorDeathmatch");
    Frames(1);
    const int before = Balance();
    director->DeclareGameOver(true, 0);
    Frames(1);
    EXPECT_EQ(Balance() - before, 5);
}

}  // namespace
}  // namespace matchtest

namespace matchtest {
namespace {

class ChestTest : public MatchTest {};

TEST_F(ChestTest, OneChestStandsAtATimeOnTheFloorAndNoPointMeansNoChest) {
    OfflineRoom(std::int16_t(5));
    auto* director = MakeDirector<DirectorDeathmatch>("DirectorDeathmatch");
    ASSERT_EQ(director->chestPrefab, "Chest");
    Frames(2);
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const std::string& l) {
        return l.find("no spawn point for the chest") != std::string::npos;
    }));

    auto* points = GameObject::Create("SpawnPoints")->AddComponent<SpawnPointsManager>();
    for (float x : {-5.0f, 5.0f}) {
        GameObject* p = GameObject::Create("SpawnPoint");
        p->transform()->SetPosition({x, 1, 0});
        points->spawnPoints.emplace_back(p->AddComponent<SpawnPoint>());
    }
    // A red king's minion carries the neutral id too; it never holds the chest back.
    ActorData* minion = Spawn("ActorNpcEnemy", {0, 0, 8}, GameConstants::NEUTRAL_PLAYER_ID, 0);
    ActorData* king = Spawn("ActorNpcEnemy", {0, 0, -8}, GameConstants::NEUTRAL_PLAYER_ID, 0);
    (void)minion, (void)king;
    director->chestTimer = 0;
    Frames(2);
    int chests = 0;
    ActorData* chest = nullptr;
    for (const auto& ref : ActorData::allActors)
        if (ref && static_cast<int>(ref->actorType) == Director::kChestActorType)
            ++chests, chest = ref.TryGet();
    ASSERT_EQ(chests, 1);
    EXPECT_NEAR(chest->transform()->position().y, 0, 0.05) << "stood on the floor the ray found";
    director->chestTimer = 0;
    Frames(2);
    chests = 0;
    for (const auto& ref : ActorData::allActors)
        chests += ref && static_cast<int>(ref->actorType) == Director::kChestActorType;
    EXPECT_EQ(chests, 1) << "one at a time";
}

}  // namespace
}  // namespace matchtest
