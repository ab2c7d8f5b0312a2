#pragma once
// The shared moves of the game-side peer programs the multi-process tests start: stepping the
// engine in real time until something holds, one line per finding on stdout for the test, and the
// usual start of a host, guest and forger.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

namespace peersupport {

// Steps the engine by `frame` seconds in real time until `done` or `seconds` have passed; `each`
// runs before every step.
template <class Pred, class Each>
bool StepUntil(double frame, Pred done, double seconds, Each each) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (std::chrono::steady_clock::now() < deadline) {
        each();
        engine::Runtime::Step(frame);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}
template <class Pred>
bool StepUntil(double frame, Pred done, double seconds) {
    return StepUntil(frame, done, seconds, [] {});
}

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

// Services a bare client for `seconds` of real time.
inline void Service(net::NetworkClient& c, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
        c.Service();
        c.SendOutgoingCommands();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Connects a bare client and joins `room`; false when it is not in the room within 8 s each.
inline bool JoinBare(net::NetworkClient& c, const std::string& room) {
    c.Connect();
    for (int i = 0; i < 400 && c.State() != net::ClientState::ConnectedToMaster; ++i) Service(c, 0.02);
    c.JoinRoom(room);
    for (int i = 0; i < 400 && !c.InRoom(); ++i) Service(c, 0.02);
    return c.InRoom();
}

// The main of a peer taking "host|guest|forger PORT ROOM DATA_DIR". The forger gets a bare client
// to send what no session would; the host and the guest get the shipped content, DATA_DIR and a
// floor, and are in ROOM (the host creates it, publishing user ids) before `play` runs. `dropped`
// counts the calls the actors' agents refuse as sent by someone who does not control the actor.
inline int RunRoomPeer(int argc, char** argv, const char* program, double frame, int& dropped,
                       const std::function<int(net::NetworkClient&, const std::string& room)>& forger,
                       const std::function<int(multiplayer::NetworkSession&, bool host)>& play) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s host|guest|forger PORT ROOM DATA_DIR\n", program);
        return 2;
    }
    const std::string role = argv[1];
    const int port = std::atoi(argv[2]);
    if (port <= 0 || port > 65535) {
        std::fprintf(stderr, "%s: bad port '%s'\n", program, argv[2]);
        return 2;
    }
    net::ClientSettings settings;
    settings.serverPort = uint16_t(port);
    settings.nickname = role;
    if (role == "forger") {
        net::NetworkClient c(settings);
        return forger(c, argv[3]);
    }
    setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
    engine::Paths::SetDataDir(argv[4]);
    engine::Debug::SetSink([&dropped](engine::LogType, std::string_view m) {
        if (m.find("who does not control it") != std::string_view::npos) ++dropped;
    });
    engine::GameObject::Create("Ground")->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
    auto& s = multiplayer::Network::Configure(settings);
    if (role == "host") {
        if (!s.client().Connect()) return Fail("connect");
        if (!StepUntil(
                frame, [&] { return s.client().State() == net::ClientState::ConnectedToMaster; }, 20))
            return Fail("connect");
        net::RoomOptions options;
        options.publishUserId = true;
        s.client().CreateRoom(std::string(argv[3]), options);
    } else if (!s.ConnectAndJoin("127.0.0.1", uint16_t(port), role, argv[3])) {
        return Fail("connect");
    }
    if (!StepUntil(
            frame, [&] { return s.client().InRoom(); }, 20))
        return Fail("join");
    Say("joined as " + std::to_string(s.client().LocalActorNr()));
    return play(s, role == "host");
}

}  // namespace peersupport
