// Team deathmatch: team points from real kills, the stream tail and the team rewards.
#include "tests/game/match/MatchTest.h"

#include "game/match/DirectorTeamDeathmatch.h"
#include "platform/multiplayer/NetworkStream.h"

namespace matchtest {
namespace {

class TeamDeathmatchTest : public MatchTest {};

TEST_F(TeamDeathmatchTest, CrossTeamKillsScoreForTheOtherSideAndRedIsTestedFirst) {
    OfflineRoom(std::int16_t(2), 1);
    GameManager::SetLocalTeamId(1);
    BotCounter(-1000001, 0);
    BotCounter(-1000002, 1);
    auto* director = MakeDirector<DirectorTeamDeathmatch>("DirectorTeamDeathmatch");
    ActorData* redBot = Spawn("ActorBot", {0, 0, 0}, -1000001, 0);
    ActorData* blue1 = Spawn("ActorBot", {3, 0, 0}, -1000002, 1);
    ActorData* blue2 = Spawn("ActorBot", {6, 0, 0}, -1000002, 1);
    ActorData* npc =
        Spawn("ActorNpcEnemy", {9, 0, 0}, GameConstants::ENEMY_PLAYER_ID, GameConstants::ENEMY_TEAM_ID);
    Frames(3);

    Kill(*blue2, -1000002, 1, blue1->actorId);  // a team mate: nothing
    Kill(*npc, -1000001, 0, redBot->actorId);   // an NPC: nothing
    EXPECT_EQ(director->redScore + director->blueScore, 0);
    Kill(*blue1, -1000001, 0, redBot->actorId);
    EXPECT_EQ(director->redScore, 1);
    EXPECT_EQ(Shown(), "0:1") << "blue, the local team, comes first";
    Kill(*redBot, -1000002, 1, 99);
    EXPECT_EQ(director->blueScore, 1);
    EXPECT_FALSE(director->gameOver);

    AwaitRespawn();  // blue's player died once already
    ActorData* blue3 = Spawn("ActorBot", {3, 0, 4}, -1000002, 1);
    Frames(2);
    Kill(*blue3, -1000001, 0, 98);
    EXPECT_TRUE(director->gameOver);
    Frames(1);
    EXPECT_FALSE(director->lastWon) << "red won; the local team is blue";

    // The tail follows the head; a follower refreshes only on a change.
    net::StreamWriter writer;
    multiplayer::NetworkStream out(writer);
    director->OnNetworkSerializeView(out, {});
    EXPECT_EQ(writer.values(),
              (net::ValueArray{true, director->timeUntillRestart, std::int32_t(2), std::int32_t(1)}));
}

TEST_F(TeamDeathmatchTest, RewardsByResultPlaceAndTeamSize) {
    OfflineRoom(std::int16_t(20), 1);
    GameManager::SetLocalPlayerId(0);
    GameManager::SetLocalTeamId(0);
    ScoreCounter* mine = PlayerCounter();
    mine->teamId = 0;
    struct Case {
        int active;  // counters in all, half on each team, the local player among the red
        int ahead;   // red team mates ahead of the local player
        bool won;
        int expected;
    };
    const Case cases[] = {
        {8, 0, true, 20},  {8, 1, true, 10}, {8, 2, true, 5}, {8, 3, true, 0},
        {8, 0, false, 10}, {6, 1, true, 10}, {6, 2, true, 0}, {1, 0, true, 0},
    };
    std::vector<ScoreCounter*> bots;
    for (const Case& c : cases) {
        for (ScoreCounter* b : bots) engine::DestroyImmediate(b->gameObject());
        bots.clear();
        int redMates = 0;
        for (int i = 1; i < c.active; ++i) {
            const int team = i < c.active / 2 ? 0 : 1;
            ScoreCounter* b = BotCounter(GameConstants::BOT_PLAYER_ID - i, team);
            b->score = team == 0 && redMates++ < c.ahead ? 100 : 0;
            bots.push_back(b);
        }
        mine->score = 50;
        EXPECT_EQ(DirectorTeamDeathmatch::ComputeReward(c.won), c.expected)
            << c.active << " active, " << c.ahead << " ahead, won " << c.won;
    }
}

}  // namespace
}  // namespace matchtest
