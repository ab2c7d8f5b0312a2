/*
 * Runs a room server and its clients in one process, with time that moves only when a test adds to
 * `now`. Join() brings in clients with an engine session and BareJoin() clients without one; both
 * wait in FramesUntil(), which keeps calling Frame() to carry messages between clients and server.
 * Once joined, a test makes an object with Spawn() through one session and finds its counterpart
 * on another with CopyOn() by view id. The first Join() creates the room "arena", so it has to
 * come before the other joins to that room.
 */
#pragma once
// Real characters from the shipped templates on several clients of an in-process room server, on
// one manual clock, stepped through the engine's own loop. The clients share one engine world, so
// each copy of a character is a separate object bound to its own client's view.
#include "tests/game/actor/ActorTest.h"

#include <algorithm>
#include <memory>
#include <string>

#include "game/match/ActorSpawnData.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkSession.h"
#include "platform/multiplayer/NetworkView.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/server/RoomServer.h"
#include "platform/net/transport/InProcessTransport.h"

namespace nettest {

using namespace VDR;
using engine::Quaternion;
using engine::Vector3;
using multiplayer::Network;
using multiplayer::NetworkSession;
using multiplayer::NetworkView;

class RoomRig : public actortest::ActorTest {
protected:
    static constexpr uint16_t kPort = 5055;
    static constexpr double kDt = 0.02;
    // Server and clients read this through lambdas that capture the fixture, so one addition moves
    // the time for all of them at once.
    double now = 100.0;
    // Declared before the server and the bare clients, so it is destroyed after them.
    net::InProcessNetwork network;
    std::unique_ptr<net::RoomServer> server;
    std::vector<std::unique_ptr<net::NetworkClient>> bareClients;

    void SetUp() override {
        ActorTest::SetUp();
        server = std::make_unique<net::RoomServer>(net::ServerSettings{}, network.Listen(kPort),
                                                   [this] { return now; });
        Floor();
    }
    void TearDown() override {
        ActorTest::TearDown();
        // The bare clients go while the server they are connected to still exists.
        bareClients.clear();
        server.reset();
    }
    net::ClientSettings Settings(const std::string& nickname) {
        net::ClientSettings s;
        s.serverPort = kPort;
        s.sendRate = 0;
        // Tied to kDt: 1 / 0.02 = 50, so changing one means changing the other.
        s.serializationRate = 50;  // every frame
        s.nickname = nickname;
        s.clock = [this] { return now; };
        return s;
    }
    // The first client is the process's own session (what Network::Client() answers).
    NetworkSession& Join(const std::string& nickname) {
        // An offline session counts as none: it is configured anew instead of getting a second one
        // beside it. The empty test comes first, so Client() is asked only when a session exists.
        const bool first = Network::Sessions().empty() || Network::Client().OfflineMode();
        NetworkSession& s = first ? Network::Configure(Settings(nickname), network.ClientFactory())
                                  : Network::AddSession(Settings(nickname), network.ClientFactory());
        if (first) {
            // The room publishes user ids, as rooms made through the launcher do online.
            EXPECT_TRUE(s.client().Connect());
            // The room can be created only after the master state is reached, hence the wait
            // between the two calls.
            EXPECT_TRUE(
                FramesUntil([&] { return s.client().State() == net::ClientState::ConnectedToMaster; }));
            net::RoomOptions options;
            options.publishUserId = true;
            s.client().CreateRoom(std::string("arena"), options);
        } else {
            EXPECT_TRUE(s.ConnectAndJoin("127.0.0.1", kPort, nickname, "arena"));
        }
        EXPECT_TRUE(FramesUntil([&] { return s.client().InRoom(); })) << nickname << " did not join";
        Frames(2);
        return s;
    }
    // A client with no engine side, speaking the client API only (to forge calls).
    net::NetworkClient& BareJoin(const std::string& nickname, const std::string& room = "arena",
                                 const std::string& password = "") {
        bareClients.push_back(
            std::make_unique<net::NetworkClient>(Settings(nickname), network.ClientFactory()));
        // Stays valid when later joins grow the vector, which moves the pointers and not the
        // clients; it ends with TearDown().
        net::NetworkClient& c = *bareClients.back();
        c.Connect();
        EXPECT_TRUE(FramesUntil([&] { return c.State() == net::ClientState::ConnectedToMaster; }));
        c.JoinRoom(room, password);
        EXPECT_TRUE(FramesUntil([&] { return c.InRoom(); }));
        Frames(2);
        return c;
    }

    void Frame() {
        // Time moves first, so everyone serviced in this frame reads the same clock.
        now += kDt;
        server->Service(0);
        for (auto& c : bareClients) c->Service();
        engine::Runtime::Step(kDt);
        for (auto& c : bareClients) c->SendOutgoingCommands();
        // The second pass lets the server take what was sent during this frame now, not at the
        // start of the next one.
        server->Service(0);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    template <class Pred>
    bool FramesUntil(Pred pred, int limit = 200) {
        // The test comes before the frame, so a condition that already holds costs no time. The
        // default limit is 200 * 0.02 = 4 seconds of manual time. The predicate runs once more for
        // the result, so it must bear repeated calls.
        for (int i = 0; i < limit && !pred(); ++i) Frame();
        return pred();
    }

    static ActorSpawnData BotRecord(std::int32_t playerId, std::int32_t team) {
        ActorSpawnData r;
        r.aiDriven = true;
        r.displayName = "Bot " + std::to_string(playerId);
        r.levelInitial = 3;
        r.playerId = playerId;
        r.teamId = team;
        r.equipment = ActorSpawnData::Equipment{};
        return r;
    }
    static engine::GameObject* Spawn(NetworkSession& s, const std::string& templ, const net::ValueArray& data,
                                     bool roomObject, const Vector3& at = {0, 0, 0}) {
        Network::Scope scope(s);
        return roomObject ? s.InstantiateRoomObject(templ, at, Quaternion::identity, data)
                          : s.Instantiate(templ, at, Quaternion::identity, data);
    }
    // The copy of view `id` on a client.
    static ActorData* CopyOn(NetworkSession& s, std::int32_t viewId) {
        NetworkView* v = s.FindView(viewId);
        // Null both when this client has no such view and when the object has no ActorData.
        return v ? v->gameObject()->GetComponent<ActorData>() : nullptr;
    }
    static std::int32_t ViewOf(engine::GameObject* go) { return go->GetComponent<NetworkView>()->viewId(); }
    static ActorNetworkAgent& Agent(ActorData& d) { return *d.networkAgent.As<ActorNetworkAgent>(); }

    bool Logged(const std::string& part) const {
        // Matches any part of a line, so an empty string matches as soon as one line is logged.
        return std::any_of(logs.begin(), logs.end(),
                           [&](const std::string& l) { return l.find(part) != l.npos; });
    }
};

}  // namespace nettest
