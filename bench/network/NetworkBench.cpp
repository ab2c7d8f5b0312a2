// What a character costs on the network: its state stream and root pose, written by the owner
// and read by a copy, through the service's wire codec.
//  - BM_BytesPerActorSecond/{idle,turning,fighting}: one simulated second at 12 updates; the
//    counters give payload bytes (the values alone) and wire bytes (whole stream messages).
//  - BM_ThirtyActorsTick: one update of 30 characters written and read, with heap allocations
//    after warm-up counted.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/NetworkTransformSync.h"
#include "game/network/ActorNetworkAgent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/multiplayer/NetworkStream.h"
#include "platform/net/wire/Protocol.h"
#include "platform/net/wire/WireCodec.h"

namespace {

using namespace VDR;
// Also turns ticks into the copy's timestamps: tick 6 is read at 6 / 12 = 0.5 s.
constexpr int kUpdatesPerSecond = 12;

// One actor with its components wired by hand, as the writing owner or the reading copy. It holds
// bare pointers and destroys nothing it created, so the benchmarks call engine::Runtime::Reset
// between uses.
struct Character {
    ComponentFinder* finder = nullptr;
    ActorData* data = nullptr;
    ActorNetworkAgent* agent = nullptr;
    NetworkTransformSync* sync = nullptr;

    explicit Character(bool owner) {
        engine::GameObject* go = engine::GameObject::Create(owner ? "Owner" : "Copy");
        finder = go->AddComponent<ComponentFinder>();
        data = go->AddComponent<ActorData>();
        agent = go->AddComponent<ActorNetworkAgent>();
        sync = go->AddComponent<NetworkTransformSync>();
        // The finder has to be filled in before the calls below, which are handed it to set their
        // component up.
        finder->actorData = data;
        finder->networkAgent = agent;
        finder->transformSync = sync;
        engine::Transform* bone = engine::GameObject::Create("Aim")->transform();
        bone->SetParent(go->transform());
        finder->aimTransform = bone;
        data->Initialize(*finder);
        agent->Initialize(*finder);
        sync->OnActorWake(*finder);
        data->isMine = owner;
        agent->viewIsMine = owner;
        // Matches the two uncounted ticks, -2 and -1, in BM_BytesPerActorSecond. Raise one without
        // the other and full writes land in the measured second.
        agent->fullStateSendsLeft = 2;
    }
    // Adds the agent's values, then the root pose's. Read must call the two in the same order, as
    // both draw on one sequence of values. The callers clear the writer first, or the last
    // update's values would go out again.
    void Write(net::StreamWriter& w) {
        multiplayer::NetworkStream s(w);
        const net::MessageInfo info;
        agent->OnNetworkSerializeView(s, info);
        sync->OnNetworkSerializeView(s, info);
    }
    void Read(const net::ValueArray& values, double time) {
        net::StreamReader r(values);
        multiplayer::NetworkStream s(r);
        const net::MessageInfo info{1, time};
        agent->OnNetworkSerializeView(s, info);
        sync->OnNetworkSerializeView(s, info);
    }
};

// The values are the benchmark's arguments, and their order is the one spelled out in its argument
// name.
enum Scenario { kIdle, kTurning, kFighting };

// Derives the state from the tick alone, except the position, which builds up, so runs repeat
// exactly. Idle changes nothing.
void Script(Character& c, Scenario scenario, int tick) {
    engine::Transform* t = c.data->transform();
    if (scenario == kTurning) {
        // A twelfth of a turn each update, wrapped: tick 13 gives 390, which becomes 30.
        c.agent->SetRotationHorizontal(std::fmod(tick * 30.0f, 360.0f));
        c.agent->SetRotationVertical(tick % 2 ? 10.0f : 20.0f);
        t->SetPositionAndRotation(t->position(), engine::Quaternion::Euler(0, tick * 30.0f, 0));
    } else if (scenario == kFighting) {
        c.agent->targetActorId = 7;
        // Attack flips at every update while block holds for one in five: over ticks 0 to 11 it is
        // set at 0, 5 and 10.
        c.agent->SetAttack(tick % 2 == 0);
        c.agent->block = tick % 5 == 0;
        c.agent->SetHealth(100 - tick);
        c.agent->SetOffsetAngleHorizontal(tick * 3.1f);
        c.agent->SetOffsetAngleVertical(-tick * 1.7f);
        t->SetPositionAndRotation(t->position() + engine::Vector3(0.3f, 0, 0.1f),
                                  engine::Quaternion::Euler(0, tick * 12.0f, 0));
    }
}

void BM_BytesPerActorSecond(benchmark::State& state) {
    const auto scenario = static_cast<Scenario>(state.range(0));
    engine::Runtime::Reset();
    double payload = 0, wire = 0;
    for (auto _ : state) {
        // New characters each iteration, so that each one starts with its full writes again.
        engine::Runtime::Reset();
        Character owner(true), copy(false);
        net::StreamWriter w;
        net::Bytes bytes;
        // Zeroed per iteration, so the counters report one simulated second however many
        // iterations run.
        payload = wire = 0;
        // The two full writes after the start are the start's cost, not the second's.
        for (int tick = -2; tick < kUpdatesPerSecond; ++tick) {
            Script(owner, scenario, tick);
            w.values().clear();
            owner.Write(w);
            bytes.clear();
            // The values encoded one after another, with no message around them: the payload
            // count.
            net::WireWriter ww(bytes);
            for (const net::Value& v : w.values()) ww.WriteValue(v);
            // The same values inside a whole stream message; what this adds over the payload is
            // the cost of the envelope.
            net::StreamMsg m;
            m.sender = 1;
            m.entries.push_back({1001, w.values()});
            const net::Bytes msg = net::Encode(net::Message(m));
            // The copy takes the writer's values directly; the encoded bytes are only measured.
            copy.Read(w.values(), tick / double(kUpdatesPerSecond));
            // Skipped only after the read, so the copy has received the full states before the
            // counted updates 0 to 11 reach it.
            if (tick < 0) continue;
            payload += double(bytes.size());
            wire += double(msg.size());
        }
        benchmark::DoNotOptimize(copy.agent->health);
    }
    state.counters["payload_B_per_s"] = payload;
    state.counters["wire_B_per_s"] = wire;
    engine::Runtime::Reset();
}
BENCHMARK(BM_BytesPerActorSecond)
    ->Arg(kIdle)
    ->Arg(kTurning)
    ->Arg(kFighting)
    ->ArgNames({"idle_turning_fighting"});

void BM_ThirtyActorsTick(benchmark::State& state) {
    engine::Runtime::Reset();
    constexpr int kActors = 30;
    std::vector<std::unique_ptr<Character>> owners, copies;
    for (int i = 0; i < kActors; ++i) {
        owners.push_back(std::make_unique<Character>(true));
        copies.push_back(std::make_unique<Character>(false));
    }
    // One writer per actor, kept across ticks so that the storage grown during warm-up can be
    // reused.
    std::vector<net::StreamWriter> writers(kActors);
    int tick = 0;
    auto step = [&] {
        for (int i = 0; i < kActors; ++i) {
            // Split by index, ten actors to each scenario, and an actor keeps its scenario for the
            // whole run.
            Script(*owners[i], i % 3 == 0 ? kFighting : i % 3 == 1 ? kTurning : kIdle, tick);
            writers[i].values().clear();
            owners[i]->Write(writers[i]);
            copies[i]->Read(writers[i].values(), tick / double(kUpdatesPerSecond));
        }
        // Runs on from warm-up into the measured loop, so the first measured step is tick 50 and
        // timestamps never jump back.
        ++tick;
    };
    for (int i = 0; i < 50; ++i) step();  // warm-up: buffers reach their size
    const long long before = benchsupport::Allocations();
    for (auto _ : state) step();
    // A total over all the measured iterations, not a count per tick.
    state.counters["allocations"] = double(benchsupport::Allocations() - before);
    // The structs go before the reset, while the objects they point to still exist.
    owners.clear();
    copies.clear();
    engine::Runtime::Reset();
}
BENCHMARK(BM_ThirtyActorsTick)->Unit(benchmark::kMicrosecond);

}  // namespace
