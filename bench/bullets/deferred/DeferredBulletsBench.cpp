// Deferred and stream bullets on real characters: one 60 Hz frame of 40 deferred bullets in
// their active time (mines querying for enemies among them) and 4 running streams, with the heap
// allocations after warm-up; and one strike of each striking kind over 12 characters.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchWorld.h"
#include "game/actor/ActorData.h"
#include "game/combat/bullets/deferred/BulletStaticDeferred.h"
#include "game/combat/bullets/stream/BulletStream.h"
#include "game/core/GameConstants.h"
#include "game/core/ObjectPool.h"
#include "game/core/PoolTemplate.h"
#include "game/ui/ObjectFinder.h"
#include "game/ui/camera/GameCamera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"

namespace {

using namespace VDR;
using engine::Quaternion;
using engine::Vector3;

constexpr double kFrame = 1.0 / 60;
constexpr int kNobody = 999999;

void Characters() {
    // As in the arenas: the scene's object finder, where the projectiles are kept, and a game
    // camera that sees the hits.
    auto* finder = engine::GameObject::Create("ObjectFinder")->AddComponent<ObjectFinder>();
    finder->projectilesRoot = engine::GameObject::Create("Projectiles")->transform();
    engine::GameObject::Create("Camera")->AddComponent<GameCamera>()->transform()->SetPositionAndRotation(
        {0, 6, -12}, Quaternion::Euler(25, 0, 0));
    auto actor = engine::Resources::LoadOrThrow("ActorNpcEnemy");
    for (int i = 0; i < 12; ++i) {
        // Two rows of six ahead of the origin.
        auto* go = engine::Instantiate(*actor, {-2.5f + static_cast<float>(i % 6), 0, 3.0f + 1.5f * (i / 6)},
                                       Quaternion::identity);
        auto* data = go->GetComponent<ActorData>();
        data->SetPlayerId(GameConstants::ENEMY_PLAYER_ID);
        data->teamId = 1;
    }
    engine::Runtime::StepFrames(2, kFrame);
}

// No damage: the characters stay standing however long the benchmark runs.
void Launch(Bullet& b, float activeTime, float range) {
    b.ApplySpawnTimeOffset(100, activeTime);
    b.Setup(14, 0, 1, kNobody, kNobody, 0, 0, 0, 0, 0, range, -1, DamageType::Physical, nullptr, nullptr);
}

struct Arena {
    Arena(bool withDeferred, bool withStreams) {
        benchsupport::FreshWorld("deferred-bullets");
        benchsupport::Floor();
        Characters();
        if (withDeferred) Deferred();
        if (withStreams) Streams();
        engine::Runtime::StepFrames(3, kFrame);
    }
    static void Deferred() {
        const char* kinds[] = {"Bullet_FireCharge", "Bullet_HailRain", "Bullet_SweepingFan",
                               "Bullet_LightLance", "Bullet_SpikeMine"};
        for (int i = 0; i < 40; ++i) {
            auto t = engine::Resources::LoadOrThrow(kinds[i % 5]);
            // Away from the characters: the mines keep looking.
            const float a = static_cast<float>(i) / 40 * 6.2831853f;
            auto* go =
                engine::Instantiate(*t, Vector3(std::cos(a), 0, std::sin(a)) * 12, Quaternion::identity);
            Launch(*go->GetComponent<BulletStaticDeferred>(), 3000, 8);
        }
    }
    static void Streams() {
        const char* streams[] = {"Stream_RuneGun", "Stream_FrostRay", "Stream_FlameSpray"};
        for (int i = 0; i < 4; ++i) {
            auto* go = engine::Instantiate(*engine::Resources::LoadOrThrow(streams[i % 3]),
                                           {-2.5f + static_cast<float>(i), 1.2f, 0}, Quaternion::identity);
            auto* s = go->GetComponent<BulletStream>();
            Launch(*s, 0, 10);
            s->SetStreamActive(true);
        }
    }
    // Ten seconds of warm-up: the machine guns' projectiles in flight and the particles alive reach
    // their peak counts, so the pools and particle stores are at their size.
    static void Measure(benchmark::State& state) { benchsupport::MeasureFrames(state, 600, kFrame); }
};

void BM_FrameWithFortyDeferredAndFourStreams(benchmark::State& state) {
    Arena arena(state.range(0) & 1, state.range(0) & 2);
    Arena::Measure(state);
    // The streams' allocations are their machine guns' and sprays' projectiles in flight.
    static const char* const kWhat[] = {"", "40 deferred", "4 streams", "40 deferred and 4 streams"};
    state.SetLabel(std::string(kWhat[state.range(0)]) +
                   ", 12 actors; their share is this less the reference");
}
BENCHMARK(BM_FrameWithFortyDeferredAndFourStreams)->Arg(3)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_SameFrameWithoutThem(benchmark::State& state) {
    Arena arena(false, false);
    Arena::Measure(state);
    state.SetLabel("reference: target for the difference <= 50 us, no allocation");
}
BENCHMARK(BM_SameFrameWithoutThem)->Unit(benchmark::kMicrosecond);

// One strike: the rain, the fan and the capsule, each over the 12 characters ahead.
void BM_OneStrikeOverTwelveActors(benchmark::State& state) {
    const char* kinds[] = {"Bullet_HailRain", "Bullet_SweepingFan", "Bullet_LightLance"};
    const char* kind = kinds[state.range(0)];
    benchsupport::FreshWorld("deferred-strike");
    benchsupport::Floor();
    Characters();
    auto* go =
        engine::Instantiate(*engine::Resources::LoadOrThrow(kind), {0, 0.5f, 2.5f}, Quaternion::identity);
    auto* b = go->GetComponent<BulletStaticDeferred>();
    Launch(*b, 3000, 8);
    // The hit effects a strike spawns go back to their pool between strikes, as their lifetime
    // sends them back in play: a strike then finds the pool at its size.
    const auto recycleHits = [&] {
        if (b->hitEffect) ObjectPool::RecycleAll(PoolTemplate(b->hitEffect));
    };
    b->DeferredAction();
    recycleHits();
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = benchsupport::Allocations();
        b->DeferredAction();
        allocations += benchsupport::Allocations() - before;
        state.PauseTiming();
        recycleHits();
        state.ResumeTiming();
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.SetLabel(std::string(kind) + ", target <= 30 us");
}
BENCHMARK(BM_OneStrikeOverTwelveActors)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
