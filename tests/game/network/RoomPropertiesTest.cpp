/*
 * Checks the launcher's room rules from both ends: first the options and limits it computes by
 * itself, then what a room server and a second client make of them. The online tests begin in the
 * room that Join enters, so each leaves it and waits for ConnectedToMaster before it creates or
 * searches. Requests are answered over later frames, which is why nearly every step is followed by
 * FramesUntil. The last test needs only the prefs and the clock.
 */
#include <gtest/gtest.h>

#include "tests/game/network/RoomRig.h"

#include "game/core/GameConstants.h"
#include "game/data/SceneData.h"
#include "game/network/NetworkLauncher.h"
#include "game/session/SceneLoader.h"
#include "platform/engine/system/Prefs.h"

namespace nettest {
namespace {

class RoomProperties : public RoomRig {};

TEST_F(RoomProperties, LauncherRoomsCarryElevenKeysInLobbyOrder) {
    NetworkLauncher::RoomSettings s;
    s.password = "secret";
    s.roomId = 123;
    s.sceneId = 1;
    s.modeId = 2;
    s.difficulty = 1;
    s.maxScore = 25;
    s.levelCapId = 3;
    s.bots = true;
    const net::RoomOptions o = NetworkLauncher::BuildRoomOptions(s, 6, false);
    // The whole vector is compared, so a key that is moved fails here as surely as one that is
    // missing.
    EXPECT_EQ(o.customRoomPropertiesForLobby,
              (std::vector<std::string>{"g", "v", "p", "n", "s", "m", "d", "ms", "l", "b", "k"}));
    EXPECT_EQ(o.customRoomProperties.size(), 11u);
    EXPECT_TRUE(o.publishUserId);
    EXPECT_TRUE(o.isVisible && o.isOpen);
    const auto r = NetworkLauncher::ReadRoomProperties(o.customRoomProperties);
    // The settings above hold neither tag nor version; BuildRoomOptions adds both.
    EXPECT_EQ(r.tag, 1);
    EXPECT_EQ(r.version, 40);
    EXPECT_TRUE(r.locked);
    EXPECT_EQ(r.roomId, 123);
    EXPECT_EQ(r.maxScore, 25);
    EXPECT_EQ(r.levelCapId, 3);
    EXPECT_EQ(r.bots, true);
    EXPECT_EQ(r.knockouts, false);
    EXPECT_FALSE(NetworkLauncher::BuildRoomOptions(s, 6, true).publishUserId);

    // The right values under the wrong types: the scene's 1 as a 32-bit integer and the bots' true
    // as a byte. Reading does not convert them, so a room made by another client cannot pass off a
    // mistyped property as a setting.
    net::Properties mistyped = o.customRoomProperties;
    mistyped["s"] = net::Value(std::int32_t(1));
    mistyped["b"] = net::Value(std::uint8_t(1));
    const auto m = NetworkLauncher::ReadRoomProperties(mistyped);
    EXPECT_FALSE(m.sceneId);
    EXPECT_FALSE(m.bots);
}

TEST_F(RoomProperties, PlayerLimitIsLoweredToTheMap) {
    const SceneData* arena = nullptr;
    // Takes the lowest id that has scene data, so the limits are compared with the map's own
    // numbers rather than fixed ones.
    for (int id = 0; id < 256 && !arena; ++id) arena = SceneLoader::GetSceneDataById(id);
    ASSERT_NE(arena, nullptr);
    const int online = arena->maxPlayersMultiplayer;
    EXPECT_EQ(NetworkLauncher::RoomPlayerLimit(arena->id, online + 2, false), online);
    EXPECT_EQ(NetworkLauncher::RoomPlayerLimit(arena->id, 1, false), 1);
    // With the last argument true the single-player maximum is the cap, so 99 comes down to that
    // one instead.
    EXPECT_EQ(NetworkLauncher::RoomPlayerLimit(arena->id, 99, true), arena->maxPlayersSingleplayer);
    // For id 250 the cap is 8: 12 is lowered to it, while 5 is already under it and stays.
    EXPECT_EQ(NetworkLauncher::RoomPlayerLimit(250, 12, false), 8);
    EXPECT_EQ(NetworkLauncher::RoomPlayerLimit(250, 5, false), 5);
}

// The password reaches the room server only; the room server caps the player limit it is asked for.
TEST_F(RoomProperties, ServerHidesThePasswordAndCapsPlayers) {
    NetworkSession& a = Join("Ann");
    NetworkLauncher::RoomSettings s;
    s.password = "hunter2";
    net::RoomOptions o = NetworkLauncher::BuildRoomOptions(s, 8, false);
    // Set after BuildRoomOptions, past the launcher's own lowering, so the 16 seen below can only
    // be the server's cap.
    o.maxPlayers = 255;
    {
        Network::Scope scope(a);
        a.client().LeaveRoom();
    }
    ASSERT_TRUE(FramesUntil([&] { return a.client().State() == net::ClientState::ConnectedToMaster; }));
    ASSERT_TRUE(a.client().CreateRoom(std::string("locked"), o));
    ASSERT_TRUE(FramesUntil([&] { return a.client().InRoom(); }));
    EXPECT_EQ(a.client().CurrentRoom()->maxPlayers, 16);
    net::NetworkClient& peer = BareJoin("Peer", "locked", "hunter2");
    // The creator is checked as well as the joiner, since it sent the password itself. Key "p"
    // must still be there with some other string, and the room must still read as locked, or
    // players could not tell that it asks for a password.
    for (const net::Room* room : {a.client().CurrentRoom(), peer.CurrentRoom()}) {
        const auto seen = room->Get<std::string>("p");
        ASSERT_TRUE(seen);
        EXPECT_NE(*seen, "hunter2");
        EXPECT_TRUE(NetworkLauncher::ReadRoomProperties(room->customProperties).locked);
    }
}

// The launcher's operations on a connected client: a named room made with the eleven keys and a
// limit lowered to the map's, a join that the server holds to the password, and quick play that
// never lands in a password room. Not connected, nothing is asked.
TEST_F(RoomProperties, LauncherCreatesJoinsAndQuickPlaysThroughTheServer) {
    NetworkSession& a = Join("Ann");
    NetworkLauncher::RoomSettings s;
    s.password = "hunter2";
    s.sceneId = 1;
    s.modeId = 1;
    s.difficulty = 1;
    s.maxScore = 9;
    s.bots = true;
    EXPECT_FALSE(NetworkLauncher::CreateRoomOnline(12, s, std::string("duel")));  // in a room already
    {
        Network::Scope scope(a);
        a.client().LeaveRoom();
    }
    ASSERT_TRUE(FramesUntil([&] { return a.client().State() == net::ClientState::ConnectedToMaster; }));
    ASSERT_TRUE(NetworkLauncher::CreateRoomOnline(200, s, std::string("duel")));
    ASSERT_TRUE(FramesUntil([&] { return a.client().InRoom(); }));
    const net::Room& room = *a.client().CurrentRoom();
    EXPECT_EQ(room.name, "duel");
    // The 200 asked for gives way to the map's limit. The mask keeps the low eight bits, the range
    // of a byte: a limit of 300 would compare as 44.
    EXPECT_EQ(room.maxPlayers, SceneLoader::GetSceneDataById(1)->maxPlayersMultiplayer & 0xff);
    const auto props = NetworkLauncher::ReadRoomProperties(room.customProperties);
    EXPECT_EQ(props.tag, 1);
    EXPECT_EQ(props.version, NetworkLauncher::NETWORK_VERSION);
    EXPECT_EQ(props.maxScore, 9);
    EXPECT_TRUE(props.locked);

    bareClients.push_back(std::make_unique<net::NetworkClient>(Settings("Bob"), network.ClientFactory()));
    net::NetworkClient& bob = *bareClients.back();
    // Gathers the codes of both kinds of failure in order of arrival, so the number of codes tells
    // which request has been answered: one after the wrong password, two after the random join.
    struct Failures : net::ClientListener {
        std::vector<int> codes;
        void OnJoinRoomFailed(int16_t code, const std::string&) override { codes.push_back(code); }
        void OnJoinRandomFailed(int16_t code, const std::string&) override { codes.push_back(code); }
    } failures;
    bob.AddListener(&failures);
    bob.Connect();
    ASSERT_TRUE(FramesUntil([&] { return bob.State() == net::ClientState::ConnectedToMaster; }));
    bob.JoinRoom("duel", "guess");
    ASSERT_TRUE(FramesUntil([&] { return !failures.codes.empty(); }));
    EXPECT_EQ(failures.codes.back(), net::kWrongPassword);
    bob.JoinRandomRoom(NetworkLauncher::QuickPlayFilter(0));
    ASSERT_TRUE(FramesUntil([&] { return failures.codes.size() == 2; }));
    EXPECT_EQ(failures.codes.back(), net::kNoRandomMatchFound);
    // The right password comes last and gets in, which shows that the room was there and had space
    // all along, so the two failures before it were not for want of a room.
    bob.JoinRoom("duel", "hunter2");
    EXPECT_TRUE(FramesUntil([&] { return bob.InRoom(); }));
    // The listener is a local, while bareClients keeps the client beyond this function, so it is
    // taken off before it goes out of scope.
    bob.RemoveListener(&failures);
}

// The quick-play search walks its level caps once, then says a room is to be made.
TEST_F(RoomProperties, QuickPlayTriesEachLevelCapThenGivesUp) {
    Join("Ann");
    {
        Network::Scope scope(*Network::Sessions().front());
        Network::Client().LeaveRoom();
    }
    ASSERT_TRUE(
        FramesUntil([&] { return Network::Client().State() == net::ClientState::ConnectedToMaster; }));
    // Cap 2 is listed twice on purpose of the walk: entries are tried by position and duplicates
    // are not skipped, so the index goes 0, 1, 2, 3.
    NetworkLauncher::QuickPlaySearch search{{2, 1, 2, 3}};
    EXPECT_TRUE(NetworkLauncher::QuickPlay(search));
    EXPECT_EQ(search.index, 0u);
    for (std::size_t i = 1; i < 4; ++i) {
        ASSERT_TRUE(
            FramesUntil([&] { return Network::Client().State() == net::ClientState::ConnectedToMaster; }));
        EXPECT_TRUE(NetworkLauncher::QuickPlayNext(search));
        EXPECT_EQ(search.index, i);
    }
    // The fourth step finds no entry left after index 3. It returns false and sets the index back
    // to 0, leaving the search ready to start over.
    EXPECT_FALSE(NetworkLauncher::QuickPlayNext(search));
    EXPECT_EQ(search.index, 0u);
    EXPECT_NE(NetworkLauncher::QuickPlayFilter(3).at("l").TryGet<std::uint8_t>(), nullptr);
}

// The vote-kick's online ban: its time left while it runs; an ended or unreadable one is deleted.
TEST_F(RoomProperties, OnlineBanCountsDownAndAnEndedOneIsDeleted) {
    const std::string key(GameConstants::BANNED_END_TIME);
    // The stored value is an end time as text, in seconds on this same clock. Taken once before
    // the loop, it makes 120 the upper bound for the time left, since the clock has only moved on
    // by the time it is read.
    const double now = NetworkLauncher::SecondsSince2020();
    const struct {
        std::string stored;
        // "nan" is a case apart from "soon": common number parsers accept it, and it compares
        // false with everything, so it needs turning down even where parsing succeeds.
        bool running;
    } cases[] = {
        {std::to_string(now + 120), true}, {std::to_string(now - 5), false}, {"soon", false}, {"nan", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        engine::Prefs::SetString(key, c.stored);
        const double left = NetworkLauncher::OnlineBanSecondsLeft();
        EXPECT_EQ(left > 0, c.running);
        if (c.running) EXPECT_LE(left, 120);
        // Asking for the time left is what deletes an ended or unreadable ban; a running one must
        // survive being read.
        EXPECT_EQ(engine::Prefs::HasKey(key), c.running);
    }
    engine::Prefs::DeleteKey(key);
    EXPECT_EQ(NetworkLauncher::OnlineBanSecondsLeft(), 0);
}

}  // namespace
}  // namespace nettest
