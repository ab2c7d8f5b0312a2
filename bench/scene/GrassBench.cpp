// The grass's share of a frame at quality 3: the shipped grass template on a floor 100 across with a
// few casters, its layout finished, and a camera walking a circle through it so blades enter and
// leave the view every frame. A frame holds nothing else, so its time is the pass plus the particle
// upkeep it causes; the allocations per frame go to "allocs_per_frame".
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchWorld.h"
#include "game/core/MatchCamera.h"
#include "game/scene/GrassGenerator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/system/Prefs.h"

namespace {

using namespace VDR;
using engine::Vector3;

constexpr double kFrame = 1.0 / 60;
constexpr int kLapFrames = 600;  // ten seconds a lap
constexpr float kLapRadius = 20;

engine::Transform* camera = nullptr;
int frame = 0;

void MoveCamera() {
    const float a = static_cast<float>(frame++ % kLapFrames) / kLapFrames * 6.2831853f;
    // Along the circle, looking a little down and ahead.
    camera->SetPositionAndRotation(Vector3(std::cos(a), 0, std::sin(a)) * kLapRadius + Vector3(0, 1.7f, 0),
                                   engine::Quaternion::Euler(15, -a * 57.29578f, 0));
}

void BM_GrassPassQualityThreeMovingCamera(benchmark::State& state) {
    benchsupport::FreshWorld("grass");
    engine::Prefs::SetInt("graphicsQuality", 3);
    engine::GameObject* ground = benchsupport::Floor(100, "GrassGround")->gameObject();
    ground->SetLayer(31);
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 0.785f;
        auto* caster = benchsupport::Floor(2, "Caster");
        caster->gameObject()->SetLayer(i % 2 == 0 ? 0 : 10);
        caster->transform()->SetPosition(Vector3(std::cos(a), 0, std::sin(a)) * 12 + Vector3(0, 1, 0));
    }
    camera = engine::GameObject::Create("Camera")->transform();
    const auto saved = MatchCamera::GetCameraTransform.Get();
    MatchCamera::GetCameraTransform.Set([] { return camera; });
    auto* root = engine::Instantiate(*engine::Resources::LoadOrThrow("Grass"), Vector3::zero,
                                     engine::Quaternion::identity);
    auto* grass = root->GetComponent<GrassGenerator>();
    for (int i = 0; i < 100000 && (!grass->started || grass->grassGenerating); ++i)
        engine::Runtime::Step(kFrame);

    // One whole lap first: the particle list reaches its largest size.
    for (int i = 0; i < kLapFrames; ++i) {
        MoveCamera();
        engine::Runtime::Step(kFrame);
    }
    long long allocations = 0;
    long long particles = 0;
    for (auto _ : state) {
        MoveCamera();
        const long long before = benchsupport::Allocations();
        engine::Runtime::Step(kFrame);
        allocations += benchsupport::Allocations() - before;
        particles += grass->grassParticles->particleCount();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["particles"] = static_cast<double>(particles) / frames;
    state.counters["blades"] = static_cast<double>(grass->grassPointDict.size());
    MatchCamera::GetCameraTransform.Set(saved);
    engine::Runtime::Reset();
}
BENCHMARK(BM_GrassPassQualityThreeMovingCamera)->Unit(benchmark::kMicrosecond);

}  // namespace
