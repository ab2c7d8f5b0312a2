// The engine side of the multiplayer service: 30 objects streaming at 10 Hz and 50 calls a
// second between two clients of one process, over the in-process link and room server.
//  - BM_TwoClientsEngineSide: frames of the engine loop with both clients' engine side.
//  - BM_TwoClientsClientOnly: the same traffic through bare clients (views with plain handlers,
//    no engine objects): the codec, link and server. The difference is the engine side's cost.
//  - BM_StreamWrite: the engine side's steady-state write of the 30 objects, with its heap
//    allocations counted (the client's own writer buffers are reused here).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Paths.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkBehaviour.h"
#include "platform/multiplayer/NetworkMethods.h"
#include "platform/multiplayer/NetworkStream.h"
#include "platform/multiplayer/NetworkView.h"
#include "platform/net/server/RoomServer.h"
#include "platform/net/transport/InProcessTransport.h"

namespace bench {

// What an actor streams, roughly: a few flags, health, ids and two angles.
class StreamedState : public multiplayer::NetworkBehaviour {
public:
    int32_t target = -1;
    int16_t health = 100, weapon = 3;
    bool attack = false, grounded = true;
    uint8_t yaw = 0, pitch = 0;
    int hits = 0;
    // Shared by all instances and never reset. Both clients live in this process, so the benchmark
    // takes the difference from a starting value.
    static inline long reads = 0;

    // The same lines write on the owner and read on the copy, so their order is the stream's
    // format. BareScene sends and receives the same seven values by hand and has to be changed
    // along with this.
    void OnNetworkSerializeView(multiplayer::NetworkStream& s, const net::MessageInfo&) override {
        if (s.isReading()) ++reads;
        s.Serialize(target);
        s.Serialize(health);
        s.Serialize(weapon);
        s.Serialize(attack);
        s.Serialize(grounded);
        s.Serialize(yaw);
        s.Serialize(pitch);
    }
    // The force is cut to a whole number: with the arguments Play sends, 1 and 0.5, hits grows by
    // 1.
    void Hit(int32_t amount, float force) {
        hits += amount + int(force);
        ++calls;
    }
    static inline long calls = 0;
};
VDR_COMPONENT(StreamedState);
VDR_NETWORK_METHODS(StreamedState, Hit);

}  // namespace bench

namespace {

constexpr int kObjects = 30;
constexpr double kFrame = 1.0 / 60;
constexpr int kCallsPerSecond = 50;

// Owns the simulated clock, the in-process link and the server. The server and the client settings
// read now through a captured this, so a Room must stay where it was built and outlive its
// clients.
struct Room {
    double now = 100;
    net::InProcessNetwork network;
    std::unique_ptr<net::RoomServer> server;

    Room() {
        net::ServerSettings s;
        // 30 objects at 10 Hz and 50 calls make about 350 items a second, far below this limit, so
        // the limit does not shape the result.
        s.maxMessagesPerSecond = 10000;
        server = std::make_unique<net::RoomServer>(s, network.Listen(5055), [this] { return now; });
    }
    net::ClientSettings Settings() {
        net::ClientSettings s;
        s.serverPort = 5055;
        s.sendRate = 20;
        // At 60 frames a second this is one serialization about every sixth frame, so the cost of
        // a frame is an average over busy and quiet ones.
        s.serializationRate = 10;
        s.clock = [this] { return now; };
        return s;
    }
};

// ---- with the engine side ----

struct EngineScene {
    // Declared first and so destroyed last, as the sessions use its clock and link.
    Room room;
    multiplayer::NetworkSession* a = nullptr;
    multiplayer::NetworkSession* b = nullptr;
    std::vector<multiplayer::NetworkView*> views;
    double callDebt = 0;

    EngineScene() {
        engine::Paths::SetContentDir(VDR_SOURCE_DIR "/bench/multiplayer/content");
        engine::Runtime::Reset();
        a = &multiplayer::Network::AddSession(room.Settings(), room.network.ClientFactory());
        b = &multiplayer::Network::AddSession(room.Settings(), room.network.ClientFactory());
        a->ConnectAndJoin("127.0.0.1", 5055, "a", "bench");
        // Runs at most 40 frames and stops as soon as the client is in the room. The second client
        // connects only after this, when the room is there to join.
        for (int i = 0; i < 40 && !a->client().InRoom(); ++i) Frame();
        b->ConnectAndJoin("127.0.0.1", 5055, "b", "bench");
        for (int i = 0; i < 40 && !b->client().InRoom(); ++i) Frame();
        for (int i = 0; i < kObjects; ++i) {
            auto* go =
                a->Instantiate("Streamed", engine::Vector3(float(i), 0, 0), engine::Quaternion::identity);
            views.push_back(go->GetComponent<multiplayer::NetworkView>());
        }
        // One simulated second for the objects to reach the second client and the stream to settle
        // before anything is measured.
        for (int i = 0; i < 60; ++i) Frame();
    }
    // Resets the runtime while room is still alive, since members are destroyed after this body.
    ~EngineScene() { engine::Runtime::Reset(); }

    // The clock moves first, so server and clients see the same time. The server runs on both
    // sides of the step: before it to handle what is waiting, after it to pass on what the clients
    // have just sent.
    void Frame() {
        room.now += kFrame;
        room.server->Service(0);
        engine::Runtime::Step(kFrame);
        room.server->Service(0);
    }
    // One frame of play: the owner's state changes, and calls go out at their rate.
    void Play(int frame) {
        auto* s = views[size_t(frame % kObjects)]->gameObject()->GetComponent<bench::StreamedState>();
        // The mask keeps the value within 0 to 1023, so it fits 16 bits however long the run. An
        // object's turn comes every 30 frames, and its health differs from the last time.
        s->health = int16_t(frame & 0x3ff);
        s->yaw = uint8_t(frame);
        // Each frame adds 50/60, about 0.83 of a call, and the remainder is carried over. The
        // first frame sends none, the second reaches 1.67, sends one and keeps 0.67: five calls in
        // six frames.
        for (callDebt += kCallsPerSecond * kFrame; callDebt >= 1; callDebt -= 1)
            views[size_t(frame % kObjects)]->RPC("Hit", net::RpcTarget::Others, int32_t(1), 0.5f);
        Frame();
    }
};

void BM_TwoClientsEngineSide(benchmark::State& state) {
    EngineScene scene;
    int frame = 0;
    const long reads0 = bench::StreamedState::reads, calls0 = bench::StreamedState::calls;
    const long allocs0 = benchsupport::Allocations();
    for (auto _ : state) scene.Play(frame++);
    state.counters["allocs_per_frame"] =
        double(benchsupport::Allocations() - allocs0) / double(state.iterations());
    // What arrived on the second client, per simulated second: the load is the one asked for.
    const double seconds = double(state.iterations()) * kFrame;
    // The divisor is simulated time, not measured time. Thirty objects at 10 Hz correspond to 300
    // reads a second, beside 50 calls.
    state.counters["reads_per_s"] = double(bench::StreamedState::reads - reads0) / seconds;
    state.counters["calls_per_s"] = double(bench::StreamedState::calls - calls0) / seconds;
}
BENCHMARK(BM_TwoClientsEngineSide)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// ---- the same traffic without the engine side ----

struct BareScene {
    Room room;
    std::unique_ptr<net::NetworkClient> a, b;
    std::vector<net::ViewPtr> views;
    // Stands in for the component's health field. Play changes an entry and the writer of the same
    // index sends it.
    std::vector<int16_t> health = std::vector<int16_t>(kObjects, 100);
    long hits = 0, reads = 0;
    double callDebt = 0;

    BareScene() {
        a = std::make_unique<net::NetworkClient>(room.Settings(), room.network.ClientFactory());
        b = std::make_unique<net::NetworkClient>(room.Settings(), room.network.ClientFactory());
        // b's copies read the stream and take the calls with plain handlers.
        b->SetInstantiateHandler([this](const net::ViewPtr& v) {
            v->SetStreamMode(net::StreamMode::Unreliable);
            v->AddObserver({nullptr, [this](net::StreamReader& r, const net::MessageInfo&) {
                                // Takes all seven values that the writer below puts in, so both
                                // sides agree on the length of an update.
                                for (int k = 0; k < 7; ++k) r.ReceiveNext();
                                ++reads;
                            }});
            // Counts a call only if both arguments arrived.
            v->SetRpcHandler([this](const net::RpcCall& c) { hits += c.args.size() == 2 ? 1 : 0; });
        });
        a->Connect();
        b->Connect();
        for (int i = 0; i < 40 && !(a->IsConnected() && b->IsConnected()); ++i) Frame();
        a->CreateRoom(std::string("bench"), {});
        for (int i = 0; i < 40 && !a->InRoom(); ++i) Frame();
        b->JoinRoom("bench");
        for (int i = 0; i < 40 && !b->InRoom(); ++i) Frame();
        for (int i = 0; i < kObjects; ++i) {
            auto v =
                a->Instantiate("Streamed", engine::Vector3(float(i), 0, 0), engine::Quaternion::identity);
            v->SetStreamMode(net::StreamMode::Unreliable);
            // The owner's observer has only a writer, and the copy's above has only a reader.
            v->AddObserver({[this, i](net::StreamWriter& w) {
                                w.SendNext(int32_t(-1));
                                w.SendNext(health[size_t(i)]);
                                w.SendNext(int16_t(3));
                                w.SendNext(false);
                                w.SendNext(true);
                                w.SendNext(uint8_t(0));
                                w.SendNext(uint8_t(0));
                            },
                            nullptr});
            views.push_back(v);
        }
        for (int i = 0; i < 60; ++i) Frame();
    }
    // The same order as EngineScene::Frame, with the two clients serviced directly instead of
    // through an engine step. Keep both alike, or the difference between the benchmarks stops
    // being the engine's share.
    void Frame() {
        room.now += kFrame;
        room.server->Service(0);
        a->Service();
        b->Service();
        room.server->Service(0);
    }
    void Play(int frame) {
        health[size_t(frame % kObjects)] = int16_t(frame & 0x3ff);
        for (callDebt += kCallsPerSecond * kFrame; callDebt >= 1; callDebt -= 1)
            views[size_t(frame % kObjects)]->Rpc("Hit", net::RpcTarget::Others, {int32_t(1), 0.5f});
        Frame();
    }
};

void BM_TwoClientsClientOnly(benchmark::State& state) {
    BareScene scene;
    int frame = 0;
    // Taken after the warm-up in the constructor, so its traffic is not counted.
    const long reads0 = scene.reads, calls0 = scene.hits;
    const long allocs0 = benchsupport::Allocations();
    for (auto _ : state) scene.Play(frame++);
    state.counters["allocs_per_frame"] =
        double(benchsupport::Allocations() - allocs0) / double(state.iterations());
    const double seconds = double(state.iterations()) * kFrame;
    state.counters["reads_per_s"] = double(scene.reads - reads0) / seconds;
    state.counters["calls_per_s"] = double(scene.hits - calls0) / seconds;
}
BENCHMARK(BM_TwoClientsClientOnly)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// ---- the engine side's stream write ----

void BM_StreamWrite(benchmark::State& state) {
    EngineScene scene;
    net::StreamWriter writer;
    // Room for more than the seven state values of one object. The list is cleared before each
    // object, so it does not have to grow while allocations are counted.
    writer.values().reserve(16);
    for (auto* v : scene.views) v->WriteState(writer), writer.values().clear();  // warm
    long allocations = 0;
    for (auto _ : state) {
        const long before = benchsupport::Allocations();
        for (auto* v : scene.views) {
            writer.values().clear();
            v->WriteState(writer);
        }
        allocations += benchsupport::Allocations() - before;
        benchmark::DoNotOptimize(writer.values().data());
    }
    // Divided by iterations times 30, as one iteration writes all the objects.
    state.counters["allocs_per_object_write"] = double(allocations) / double(state.iterations() * kObjects);
}
BENCHMARK(BM_StreamWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
