// A hundred ambient emission points in the main camera's view, served by the shipped emitter
// manager and its two shared systems (embers with a prewarm, smoke): a frame holds the manager's
// pass, the renderers' visibility test and the shared systems' particle upkeep, nothing else; the
// same world not emitting gives the frame without the pass and its particles. The allocations per
// frame go to "allocs_per_frame".
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchWorld.h"
#include "game/scene/SceneParticlesEmitter.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/render/Camera.h"

namespace {

using namespace VDR;
using engine::Vector3;

constexpr double kFrame = 1.0 / 60;

// The hundred points in view; with `emitting`, the shipped manager serves them.
void MeasureHundredPoints(benchmark::State& state, bool emitting) {
    benchsupport::FreshWorld("emitters");
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    const auto point = engine::Resources::LoadOrThrow("SceneEmitterPoint");
    // A 10 × 10 block from 10 to 28 m ahead, all inside the view.
    for (int i = 0; i < 100; ++i)
        engine::Instantiate(*point, Vector3(static_cast<float>(i % 10 - 5), 0, 10 + 2.0f * (i / 10)),
                            engine::Quaternion::identity);
    auto* manager = engine::Instantiate(*engine::Resources::LoadOrThrow("SceneEmitters"), Vector3::zero,
                                        engine::Quaternion::identity);
    manager->GetComponent<SceneParticlesEmitterManager>()->SetEnabled(emitting);
    // Five seconds first: the shared systems' particle lists reach their steady size.
    benchsupport::MeasureFrames(state, 300, kFrame);
    state.counters["visible"] = static_cast<double>(SceneParticlesEmitter::VisibleEmitters().size());
    engine::Runtime::Reset();
}

void BM_HundredVisibleEmitters(benchmark::State& state) {
    MeasureHundredPoints(state, true);
}
BENCHMARK(BM_HundredVisibleEmitters)->Unit(benchmark::kMicrosecond);

// The same world with the manager switched off: what the frame costs without the emission.
void BM_HundredPointsNotEmitting(benchmark::State& state) {
    MeasureHundredPoints(state, false);
}
BENCHMARK(BM_HundredPointsNotEmitting)->Unit(benchmark::kMicrosecond);

}  // namespace
