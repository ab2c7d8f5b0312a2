#pragma once
// The game-side peer programs the multi-process tests start, in one place: their main, their
// preamble and the ways they wait. A peer never waits on the wall clock for something to happen;
// it waits for the state it needs, and tells the test what it found in one line on stdout.
//
// A new peer program:
//
//     int main(int argc, char** argv) {
//         peersupport::PeerSetup setup{"vdr_my_peer"};
//         setup.frame = 1.0 / 50;
//         return peersupport::RunPeer(argc, argv, setup,
//                                     {{"host", Host}, {"guest", Guest}});  // int(NetworkSession&)
//     }
//
// It takes "ROLE PORT ROOM DIR" (DIR is its data folder, or its content folder with
// `dirIsContent`); the test side is testsupport::PeerRoom (tests/support/ChildProcess.h).
// Inside a role:
// - Await(done) steps the engine by the fixed frame until `done` holds. Its bound only ends a
//   hung run (false, and the role fails); no result may depend on how long anything took.
// - Sync() returns once every other client in the room has handled all this client sent before
//   it (calls, creations, properties: the reliable channel is ordered through the server). Use it
//   where the other side must have seen something, and before checking that nothing more came.
//   Streams are unreliable: wait for the streamed value itself.
// - Frames(n) steps n frames, where something must keep holding over game time.
// - AwaitNetworkOnly(session, done) reads the network, no frame running, until `done` holds.
// - Signal(name) / AwaitSignal(name): one client says a state of its own was reached (its copy
//   started, it has checked something); another waits for it.
// - Leave(client): leaves the room with what was queued sent and acknowledged.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"
#include "platform/multiplayer/Network.h"
#include "platform/net/NetworkClient.h"
#include "tests/support/Poll.h"

namespace peersupport {

// Ends a hung run; nothing a test checks depends on it.
inline constexpr double kHungSeconds = 60;

inline void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Reports the failure, tears the engine down and gives the exit status.
inline int Fail(const std::string& what) {
    Say("failed: " + what);
    engine::Runtime::Reset();
    return 1;
}

namespace detail {
inline double& Frame() {
    static double frame = 1.0 / 50;
    return frame;
}
inline bool& Paced() {
    static bool paced = false;
    return paced;
}
// Between two frames: a paced peer keeps its frames to the wall clock (never ahead of it), as a
// player's game does; the others only leave the processes beside them the core.
inline void BetweenFrames() {
    using Clock = std::chrono::steady_clock;
    static Clock::time_point next = Clock::now();
    if (!Paced()) {
        testsupport::PollPause();
        return;
    }
    next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(Frame()));
    if (next < Clock::now())
        next = Clock::now();
    else
        std::this_thread::sleep_until(next);
}
inline int& Syncs() {
    static int n = 0;
    return n;
}
inline std::string AckKey(int32_t actorNr) {
    return "peer.ack." + std::to_string(actorNr);
}
inline bool HungOut(std::chrono::steady_clock::time_point start) {
    return std::chrono::steady_clock::now() - start > std::chrono::duration<double>(kHungSeconds);
}
}  // namespace detail

// Answers the other clients' Sync calls this client has now handled.
inline void Acknowledge(net::NetworkClient& c) {
    const net::Room* room = c.CurrentRoom();
    const net::Player* me = c.LocalPlayer();
    if (!room || !me) return;
    net::Properties acks;
    for (const auto& [nr, p] : room->players) {
        if (nr == c.LocalActorNr()) continue;
        const int32_t asked = p.Get<int32_t>("peer.sync").value_or(0);
        if (asked > me->Get<int32_t>(detail::AckKey(nr)).value_or(0))
            acks[detail::AckKey(nr)] = net::Value(asked);
    }
    if (!acks.empty()) c.SetLocalPlayerProperties(acks);
}

// Steps the engine by the peer's frame until `done`; `each` runs before every step.
template <class Pred, class Each>
bool Await(Pred done, Each each) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        each();
        engine::Runtime::Step(detail::Frame());
        Acknowledge(multiplayer::Network::Client());
        if (done()) return true;
        if (detail::HungOut(start)) return false;
        detail::BetweenFrames();
    }
}
template <class Pred>
bool Await(Pred done) {
    return Await(done, [] {});
}

// Steps `n` frames: for what must hold over a stretch of game time, never of the wall clock.
inline void Frames(int n) {
    int left = n;
    Await([&] { return --left <= 0; });
}

// Whether every other client in the room has acknowledged this client's sync `n`.
inline bool Acknowledged(const net::NetworkClient& c, int n) {
    const net::Room* room = c.CurrentRoom();
    if (!room) return true;
    for (const auto& [nr, p] : room->players)
        if (nr != c.LocalActorNr() && p.Get<int32_t>(detail::AckKey(c.LocalActorNr())).value_or(0) < n)
            return false;
    return true;
}

// Returns once every other client in the room has handled everything this one sent before.
template <class Each>
bool Sync(Each each) {
    net::NetworkClient& c = multiplayer::Network::Client();
    const int n = ++detail::Syncs();
    c.SetLocalPlayerProperties({{"peer.sync", net::Value(int32_t(n))}});
    return Await([&] { return Acknowledged(c, n); }, each);
}
inline bool Sync() {
    return Sync([] {});
}

// Says that a state of this client was reached, for another to AwaitSignal.
inline void Signal(const std::string& name) {
    multiplayer::Network::Client().SetLocalPlayerProperties({{"peer." + name, net::Value(true)}});
}
inline bool Signalled(const net::NetworkClient& c, const std::string& name) {
    const net::Room* room = c.CurrentRoom();
    if (!room) return false;
    for (const auto& [nr, p] : room->players)
        if (nr != c.LocalActorNr() && p.Get<bool>("peer." + name).value_or(false)) return true;
    return false;
}
template <class Each>
bool AwaitSignal(const std::string& name, Each each) {
    return Await([&] { return Signalled(multiplayer::Network::Client(), name); }, each);
}
inline bool AwaitSignal(const std::string& name) {
    return AwaitSignal(name, [] {});
}

// Leaves the room and the server, what was queued sent first and acknowledged.
inline void Leave(net::NetworkClient& c) {
    c.LeaveRoom();
    c.Disconnect();
}

// A bare client (no engine) serviced until `done`; it answers syncs as a peer does.
template <class Pred>
bool ServiceUntil(net::NetworkClient& c, Pred done) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        c.Service();
        Acknowledge(c);
        c.SendOutgoingCommands();
        if (done()) return true;
        if (detail::HungOut(start)) return false;
        testsupport::PollPause();
    }
}

// Reads the network only, no frame running, until `done`: what arrived is handled before
// anything of the scene can act on it.
template <class Pred>
bool AwaitNetworkOnly(multiplayer::NetworkSession& s, Pred done) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        s.BeginFrame();
        if (done()) return true;
        if (detail::HungOut(start)) return false;
        testsupport::PollPause();
    }
}

// A bare client's Sync.
inline bool SyncBare(net::NetworkClient& c) {
    const int n = ++detail::Syncs();
    c.SetLocalPlayerProperties({{"peer.sync", net::Value(int32_t(n))}});
    return ServiceUntil(c, [&] { return Acknowledged(c, n); });
}

// Connects a bare client and joins `room`, then waits until it holds all the room had.
inline bool JoinBare(net::NetworkClient& c, const std::string& room) {
    c.Connect();
    if (!ServiceUntil(c, [&] { return c.State() == net::ClientState::ConnectedToMaster; })) return false;
    c.JoinRoom(room);
    return ServiceUntil(c, [&] { return c.InRoom(); }) && SyncBare(c);
}

// A box of `size` × 1 × `size` whose top is at y = `top`.
inline void Floor(float top, float size) {
    auto* floor = engine::GameObject::Create("Floor")->AddComponent<engine::BoxCollider>();
    floor->transform()->SetPosition({0, top - 0.5f, 0});
    floor->SetSize({size, 1, size});
}

struct PeerSetup {
    explicit PeerSetup(const char* program) : program(program) {}
    const char* program;  // for the usage and error lines
    double frame = 1.0 / 50;
    bool paced = false;  // frames keep to the wall clock, where game time must not outrun it
    std::string content = VDR_SOURCE_DIR "/content";
    bool dirIsContent = false;  // DIR is the content folder; the data folder is then left alone
    int serializationRate = 0;  // 0: the client's own
    // The host connects and creates ROOM with these options; otherwise it joins or creates it
    // as every other role.
    std::optional<net::RoomOptions> hostRoom;
    std::function<void(std::string_view)> log;  // sees every log line
    std::function<bool()> scene;                // builds the scene before connecting; false fails
};
using Role = std::function<int(multiplayer::NetworkSession&)>;
using BareRole = std::function<int(net::NetworkClient&, const std::string& room)>;

// The main of a peer taking "ROLE PORT ROOM DIR": a bare role gets an unconnected client, any
// other the engine, the content and its data folder, and is in ROOM before it runs.
inline int RunPeer(int argc, char** argv, const PeerSetup& setup, const std::map<std::string, Role>& roles,
                   const std::map<std::string, BareRole>& bare = {}) {
    const std::string role = argc == 5 ? argv[1] : "";
    const int port = argc == 5 ? std::atoi(argv[2]) : 0;
    if (argc != 5 || (!roles.count(role) && !bare.count(role))) {
        std::string names;
        for (const auto& [name, _] : roles) names += (names.empty() ? "" : "|") + name;
        for (const auto& [name, _] : bare) names += "|" + name;
        std::fprintf(stderr, "usage: %s %s PORT ROOM %s\n", setup.program, names.c_str(),
                     setup.dirIsContent ? "CONTENT_DIR" : "DATA_DIR");
        return 2;
    }
    if (port <= 0 || port > 65535) {
        std::fprintf(stderr, "%s: bad port '%s'\n", setup.program, argv[2]);
        return 2;
    }
    detail::Frame() = setup.frame;
    detail::Paced() = setup.paced;
    net::ClientSettings settings;
    settings.serverPort = uint16_t(port);
    settings.nickname = role;
    if (setup.serializationRate > 0) settings.serializationRate = setup.serializationRate;
    if (bare.count(role)) {
        net::NetworkClient c(settings);
        return bare.at(role)(c, argv[3]);
    }
    setenv("VDR_CONTENT_DIR", setup.dirIsContent ? argv[4] : setup.content.c_str(), 1);
    if (!setup.dirIsContent) engine::Paths::SetDataDir(argv[4]);
    engine::Runtime::Reset();  // the preferences start from the data folder
    // Warnings and errors still reach stderr, where a failing test shows them.
    if (setup.log)
        engine::Debug::SetSink([&setup](engine::LogType type, std::string_view m) {
            setup.log(m);
            if (type != engine::LogType::Log)
                std::fprintf(stderr, "%s: %.*s\n", setup.program, int(m.size()), m.data());
        });
    if (setup.scene && !setup.scene()) return Fail("the scene did not load");
    auto& s = multiplayer::Network::Configure(settings);
    if (role == "host" && setup.hostRoom) {
        if (!s.client().Connect()) return Fail("connect");
        if (!Await([&] { return s.client().State() == net::ClientState::ConnectedToMaster; }))
            return Fail("connect");
        if (!s.client().CreateRoom(std::string(argv[3]), *setup.hostRoom)) return Fail("create");
    } else if (!s.ConnectAndJoin("127.0.0.1", uint16_t(port), role, argv[3])) {
        return Fail("connect");
    }
    if (!Await([&] { return s.client().InRoom(); })) return Fail("join");
    Say("joined as " + std::to_string(s.client().LocalActorNr()));
    return roles.at(role)(s);
}

// The host creates ROOM publishing user ids, everyone stands on a floor, and `dropped` counts the
// calls the actors' agents refuse as sent by someone who does not control the actor.
inline PeerSetup ActorRoomSetup(const char* program, int& dropped) {
    PeerSetup setup{program};
    setup.hostRoom = net::RoomOptions{};
    setup.hostRoom->publishUserId = true;
    setup.log = [&dropped](std::string_view m) {
        if (m.find("who does not control it") != std::string_view::npos) ++dropped;
    };
    setup.scene = [] {
        Floor(0.5f, 200);
        return true;
    };
    return setup;
}

}  // namespace peersupport
