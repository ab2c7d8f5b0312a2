// Pooled visual effects at a steady two hundred: every frame three copies of the shipped burst
// effect come from the pool at the centre and as many earlier ones fade out and go back to it, so
// the frame holds the effects' ticking, their phase changes and the pool's reuse.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchWorld.h"
#include "game/core/ObjectPool.h"
#include "game/core/PoolTemplate.h"
#include "game/core/UpdateManager.h"
#include "game/scene/VisualEffectBase.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"

namespace {

using namespace VDR;

constexpr double kFrame = 1.0 / 60;
// The burst plays 0.8 s and fades 0.3 s: 66 frames, so three a frame keep about 200 alive.
constexpr int kSpawnsPerFrame = 3;

void SpawnFrame(const PoolTemplate& t) {
    for (int i = 0; i < kSpawnsPerFrame; ++i) ObjectPool::Spawn(t)->SetActive(true);
    engine::Runtime::Step(kFrame);
}

void BM_TwoHundredPooledEffectsTicking(benchmark::State& state) {
    benchsupport::FreshWorld("effects-pool");
    const PoolTemplate t(engine::Resources::LoadOrThrow("Vfx_EffectBurst"));
    ObjectPool::CreatePool(t, 240);
    for (int i = 0; i < 300; ++i) SpawnFrame(t);
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = benchsupport::Allocations();
        SpawnFrame(t);
        allocations += benchsupport::Allocations() - before;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["effects"] = UpdateManager::Instance()->updateListCount();
    state.counters["pooled"] = ObjectPool::CountPooled(t);
    engine::Runtime::Reset();
}
BENCHMARK(BM_TwoHundredPooledEffectsTicking)->Unit(benchmark::kMicrosecond);

}  // namespace
