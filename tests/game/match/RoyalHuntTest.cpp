// Royal hunt on the Colosseum's king points: the kings stand, and the first dead king decides.
#include "tests/game/match/MatchTest.h"

#include <algorithm>

#include "game/match/DirectorRoyalHunt.h"
#include "platform/engine/SceneManager.h"
#include "tests/support/ArenaScene.h"

namespace matchtest {
namespace {

// Drives the royal hunt director in offline rooms, once with the Colosseum loaded and once without
// it. In the arena each team must get one king, and the first king to die settles the match. Both
// tests make the room before the director, then step frames before looking for kings.
class RoyalHuntTest : public MatchTest {
protected:
    // Scans the actor registry, skipping refs whose actor is gone. Null means the team has no
    // king, which the second test relies on.
    ActorData* King(int team) {
        for (const auto& ref : ActorData::allActors)
            if (ActorData* a = ref.TryGet(); a && static_cast<int>(a->actorType) == 4 && a->teamId == team)
                return a;
        return nullptr;
    }
};

TEST_F(RoyalHuntTest, KingsStandOnTheirPointsAndADeadBlueKingMakesRedWinOnce) {
    ASSERT_TRUE(testsupport::LoadArenaWithoutMatch("ArenaColosseum"));
    Hud();
    OfflineRoom(std::int16_t(3), 3);
    GameManager::SetLocalTeamId(1);
    auto* director = MakeDirector<DirectorRoyalHunt>("DirectorRoyalHunt");
    ASSERT_NE(director, nullptr);
    Frames(3);
    ActorData* red = King(0);
    ActorData* blue = King(1);
    ASSERT_TRUE(red && blue);
    EXPECT_EQ(red->playerId, GameConstants::NEUTRAL_PLAYER_ID);
    // Ids count down by team: team 0 takes the neutral id and team 1 the one below it.
    EXPECT_EQ(blue->playerId, GameConstants::NEUTRAL_PLAYER_ID - 1);
    EXPECT_NEAR(red->transform()->position().x, -26, 0.5);
    EXPECT_NEAR(blue->transform()->position().x, 26, 0.5);

    // A second start (a new master) spawns no more kings.
    director->SpawnMissingKings();
    int kings = 0;
    for (const auto& ref : ActorData::allActors) kings += ref && static_cast<int>(ref->actorType) == 4;
    EXPECT_EQ(kings, 2);

    // Both kings die before the next frame, blue first, so red's death must neither turn the
    // result nor add a notice.
    Kill(*blue, 5, 0, 123);
    Kill(*red, 6, 1, 124);
    Frames(1);
    EXPECT_TRUE(director->gameOver);
    EXPECT_FALSE(director->lastWon) << "red won; the local team is blue";
    EXPECT_EQ(NoticesOfKind(5), 1);
    EXPECT_EQ(NoticesOfKind(4), 0);
}

TEST_F(RoyalHuntTest, WithoutKingPointsNoKingIsMadeAndTheLogSaysWhy) {
    OfflineRoom(std::int16_t(3), 3);
    auto* director = MakeDirector<DirectorRoyalHunt>("DirectorRoyalHunt");
    ASSERT_NE(director, nullptr);
    Frames(3);
    EXPECT_EQ(King(0), nullptr);
    EXPECT_EQ(King(1), nullptr);
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const std::string& l) {
        return l.find("no king point for team 1") != l.npos;
    }));
    EXPECT_FALSE(director->gameOver);
}

}  // namespace
}  // namespace matchtest
