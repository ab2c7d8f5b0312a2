#include <gtest/gtest.h>

#include "tests/game/network/RoomRig.h"

#include "game/data/SceneData.h"
#include "game/network/NetworkLauncher.h"
#include "game/session/SceneLoader.h"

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
    EXPECT_EQ(o.customRoomPropertiesForLobby,
              (std::vector<std::string>{"g", "v", "p", "n", "s", "m", "d", "ms", "l", "b", "k"}));
    EXPECT_EQ(o.customRoomProperties.size(), 11u);
    EXPECT_TRUE(o.publishUserId);
    EXPECT_TRUE(o.isVisible && o.isOpen);
    const auto r = NetworkLauncher::ReadRoomProperties(o.customRoomProperties);
    EXPECT_EQ(r.tag, 1);
    EXPECT_EQ(r.version, 40);
    EXPECT_TRUE(r.locked);
    EXPECT_EQ(r.roomId, 123);
    EXPECT_EQ(r.maxScore, 25);
    EXPECT_EQ(r.levelCapId, 3);
    EXPECT_EQ(r.bots, true);
    EXPECT_EQ(r.knockouts, false);
    EXPECT_FALSE(NetworkLauncher::BuildRoomOptions(s, 6, true).publishUserId);

    net::Properties mistyped = o.customRoomProperties;
    mistyped["s"] = net::Value(std::int32_t(1));
    mistyped["b"] = net::Value(std::uint8_t(1));
    const auto m = NetworkLauncher::ReadRoomProperties(mistyped);
    EXPECT_FALSE(m.sceneId);
    EXPECT_FALSE(m.bots);
}

TEST_F(RoomProperties, PlayerLimitIsLoweredToTheMap) {
    const SceneData* arena = nullptr;
    for (int id = 0; id < 256 && !arena; ++id) arena = SceneLoader::GetSceneDataById(id);
    ASSERT_NE(arena, nullptr);
    const int online = arena->maxPlayersMultiplayer;
    EXPECT_EQ(NetworkLauncher::RoomPlayerLimit(arena->id, online + 2, false), online);
    EXPECT_EQ(NetworkLauncher::RoomPlayerLimit(arena->id, 1, false), 1);
    EXPECT_EQ(NetworkLauncher::RoomPlayerLimit(arena->id, 99, true), arena->maxPlayersSingleplayer);
    EXPECT_EQ(NetworkLauncher::RoomPlayerLimit(250, 12, false), 8);
    EXPECT_EQ(NetworkLauncher::RoomPlayerLimit(250, 5, false), 5);
}

// The password reaches the room server only; the room server caps the player limit it is asked for.
TEST_F(RoomProperties, ServerHidesThePasswordAndCapsPlayers) {
    NetworkSession& a = Join("Ann");
    NetworkLauncher::RoomSettings s;
    s.password = "hunter2";
    net::RoomOptions o = NetworkLauncher::BuildRoomOptions(s, 8, false);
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
    for (const net::Room* room : {a.client().CurrentRoom(), peer.CurrentRoom()}) {
        const auto seen = room->Get<std::string>("p");
        ASSERT_TRUE(seen);
        EXPECT_NE(*seen, "hunter2");
        EXPECT_TRUE(NetworkLauncher::ReadRoomProperties(room->customProperties).locked);
    }
}

}  // namespace
}  // namespace nettest
