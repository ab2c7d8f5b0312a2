// A member flooding the room with characters as fast as the room server lets it, while an honest
// client runs twelve bots of its own: the honest client's frames (the engine's whole step, with
// the server serviced beside it in the same process) are timed, the worst and the mean, over six
// simulated seconds of 60 Hz frames from the flood's start.
//  - BM_FloodHonestFrame/0: at the server's limits now: 30 creations a second up to the 96 objects
//    a member holds; a frame builds 8 of another's creations.
//  - BM_FloodHonestFrame/1: at the limits before: 120 a second (the message rate), all built on
//    arrival.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "game/actor/ActorData.h"
#include "game/match/ActorSpawnData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkSession.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/server/RoomServer.h"
#include "platform/net/transport/InProcessTransport.h"

namespace {

using namespace VDR;
using engine::Quaternion;
using engine::Vector3;

constexpr double kFrame = 1.0 / 60.0;
constexpr uint16_t kPort = 5055;

ActorSpawnData Record(std::int32_t playerId, bool bot) {
    ActorSpawnData r;
    r.aiDriven = bot;
    r.displayName = bot ? "Bot" : "Eve";
    r.levelInitial = 3;
    r.playerId = playerId;
    r.teamId = playerId;
    r.equipment = ActorSpawnData::Equipment{};
    return r;
}

void BM_FloodHonestFrame(benchmark::State& state) {
    const bool before = state.range(0) == 1;
    setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
    engine::Paths::SetDataDir(std::filesystem::temp_directory_path() / "vdr-bench-flood");
    engine::Runtime::Reset();
    engine::Debug::SetEnabled(false);
    double now = 100;
    net::InProcessNetwork network;
    net::ServerSettings limits;
    if (before) {
        limits.maxObjectsPerMember = 1000;
        limits.maxBufferedPerMember = 2000;
        limits.maxInstantiationsPerSecond = 120;
    }
    net::RoomServer server(limits, network.Listen(kPort), [&] { return now; });
    const auto settings = [&](const char* name) {
        net::ClientSettings s;
        s.serverPort = kPort;
        s.nickname = name;
        s.sendRate = 0;
        s.serializationRate = 12;
        s.clock = [&] { return now; };
        return s;
    };
    multiplayer::NetworkSession& honest =
        multiplayer::Network::Configure(settings("Ann"), network.ClientFactory());
    if (before) honest.SetInstantiationsPerFrame(1000000);
    net::NetworkClient liar(settings("Eve"), network.ClientFactory());
    const auto frame = [&] {
        now += kFrame;
        server.Service(0);
        liar.Service();
        const auto start = std::chrono::steady_clock::now();
        engine::Runtime::Step(kFrame);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        liar.SendOutgoingCommands();
        server.Service(0);
        return took;
    };
    const auto until = [&](auto done) {
        for (int i = 0; i < 600 && !done(); ++i) frame();
        return done();
    };
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
    honest.client().Connect();
    if (!until([&] { return honest.client().State() == net::ClientState::ConnectedToMaster; }))
        return state.SkipWithError("no server");
    honest.client().CreateRoom(std::string("arena"), net::RoomOptions{});
    if (!until([&] { return honest.client().InRoom(); })) return state.SkipWithError("no room");
    for (int i = 0; i < 12; ++i)
        honest.InstantiateRoomObject("ActorBot", Vector3(float(i % 4) * 3, 0, float(i / 4) * 3),
                                     Quaternion::identity, Record(-1000000 - i, true).Write());
    liar.Connect();
    until([&] { return liar.State() == net::ClientState::ConnectedToMaster; });
    liar.JoinRoom("arena");
    if (!until([&] { return liar.InRoom(); })) return state.SkipWithError("the flood did not join");
    for (int i = 0; i < 120; ++i) frame();  // the bots awake and walking

    for (auto _ : state) {
        double worst = 0, total = 0, due = 0;
        int frames = 0, made = 0;
        // At the limits each form allows: 30 a second up to 96 now, 120 a second before.
        const double perFrame = (before ? 120.0 : limits.maxInstantiationsPerSecond) * kFrame;
        const int cap = before ? 1000 : int(limits.maxObjectsPerMember);
        for (int i = 0; i < 360; ++i) {
            for (due += perFrame; due >= 1 && made < cap; due -= 1, ++made)
                liar.Instantiate("ActorPlayer", Vector3(float(made % 20), 0, 20 + float(made / 20)),
                                 Quaternion::identity, Record(0, false).Write());
            const double took = frame();
            worst = std::max(worst, took);
            total += took;
            ++frames;
        }
        state.counters["worst_ms"] = worst * 1000;
        state.counters["mean_ms"] = total * 1000 / frames;
        state.counters["characters"] = static_cast<double>(engine::FindObjectsOfType<ActorData>().size());
        state.counters["flood_in_room"] = liar.InRoom() ? 1 : 0;
    }
    engine::Runtime::Reset();
}
BENCHMARK(BM_FloodHonestFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
