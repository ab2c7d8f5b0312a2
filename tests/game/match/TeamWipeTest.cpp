// The director's team wipe: a frame on, the team's live actors that no human controls die one a
// frame, the last registered first, each killed as by itself; the other team and the humans stay;
// a director this client does not drive kills nobody.
#include "tests/game/match/MatchTest.h"
#include "tests/game/network/RoomRig.h"

#include <vector>

#include "game/actor/Actor.h"
#include "game/core/EventsManager.h"
#include "game/match/DirectorTeamDeathmatch.h"

namespace matchtest {
namespace {

struct Deaths {
    std::vector<std::pair<int, int>> seen;  // victim's player id, killer's player id
    void OnKilled(ActorData& victim, int killer) { seen.emplace_back(victim.playerId, killer); }
};

class TeamWipeTest : public MatchTest {};

TEST_F(TeamWipeTest, TheTeamsActorsDieOneAFrameLastFirstAsByThemselvesAndNoOneElse) {
    OfflineRoom(std::int16_t(100), 1);
    auto* director = MakeDirector<DirectorTeamDeathmatch>("DirectorTeamDeathmatch");
    ASSERT_NE(director, nullptr);
    ActorData* red = Spawn("ActorBot", {0, 0, 0}, -1000001, 0);
    for (int i = 0; i < 3; ++i) Spawn("ActorBot", {3.0f * float(i + 1), 0, 0}, -1000002 - i, 1);
    ActorData* human = Spawn("ActorPlayer", {0, 0, 6}, 7, 1);
    human->isHuman = true;
    Frames(2);
    Deaths deaths;
    EventsManager::AddActorKilledListener({&deaths, &Deaths::OnKilled});

    director->StartCoroutine(director->KillTeamActors(1));
    // The dead go (their bodies stay): the survivors are read, the dead counted from the bus.
    const engine::Ref<ActorData> redRef(red), humanRef(human);
    EXPECT_TRUE(deaths.seen.empty()) << "it waits a frame first";
    for (int n = 1; n <= 3; ++n) {
        Frames(1);
        ASSERT_EQ(deaths.seen.size(), static_cast<std::size_t>(n)) << "one a frame";
    }
    Frames(3);
    EventsManager::RemoveActorKilledListener({&deaths, &Deaths::OnKilled});
    const std::vector<std::pair<int, int>> expected = {
        {-1000004, -1000004}, {-1000003, -1000003}, {-1000002, -1000002}};
    EXPECT_EQ(deaths.seen, expected) << "the last registered first, each credited to itself";
    ASSERT_TRUE(redRef && humanRef);
    EXPECT_FALSE(Root(*redRef).isDead());
    EXPECT_FALSE(Root(*humanRef).isDead());
}

class TeamWipeRoomTest : public nettest::RoomRig {};

TEST_F(TeamWipeRoomTest, ADirectorThisClientDoesNotDriveKillsNobody) {
    nettest::NetworkSession& ann = Join("Ann");
    engine::GameObject* go = Spawn(ann, "DirectorTeamDeathmatch", {}, true);
    ASSERT_NE(go, nullptr);
    net::NetworkClient& ben = BareJoin("Ben");
    ActorData* bot = actortest::ActorTest::Spawn("ActorBot", {0, 0, 0}, -1000001, 1);
    Frames(2);
    ASSERT_TRUE(ann.client().SetMasterClient(ben.LocalActorNr()));
    ASSERT_TRUE(FramesUntil([&] { return ben.IsMasterClient() && !ann.client().IsMasterClient(); }));
    auto* director = go->GetComponent<Director>();
    ASSERT_FALSE(director->OwnsView());
    director->StartCoroutine(director->KillTeamActors(1));
    Frames(5);
    EXPECT_FALSE(bot->actor->isDead());
}

}  // namespace
}  // namespace matchtest
