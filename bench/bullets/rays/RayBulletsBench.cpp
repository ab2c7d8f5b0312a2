// Ray bullets on real characters: a piercing cast through three actors to a wall, and one drawn-ray
// shot from the shipped four-emitter template (launch, wait, cast, line points, ribbons), each with
// its heap allocations after warm-up, with the hit effects seen (spawned from their pool) and not.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchWorld.h"
#include "game/actor/ActorData.h"
#include "game/combat/bullets/rays/BulletRaycastRay.h"
#include "game/core/GameConstants.h"
#include "game/core/ObjectPool.h"
#include "game/core/ObjectPoolExtensions.h"
#include "game/ui/camera/GameCamera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/render/ParticleSystem.h"

namespace {

using namespace VDR;
using engine::Quaternion;
using engine::Vector3;

constexpr double kFrame = 1.0 / 60;

struct Range {
    BulletRaycastRay* ray = nullptr;
    PoolTemplate spark;

    // With `seen` the game camera sees the hits, as in the arenas; without, it looks away, so no hit
    // effect is spawned and what is left is the ray's own work.
    explicit Range(bool seen) {
        benchsupport::FreshWorld("ray-bullets");
        benchsupport::Floor();
        engine::GameObject::Create("Camera")->AddComponent<GameCamera>()->transform()->SetPositionAndRotation(
            {0, 5, -10}, Quaternion::Euler(0, seen ? 0.0f : 180.0f, 0));
        auto actor = engine::Resources::LoadOrThrow("ActorNpcEnemy");
        for (int i = 0; i < 3; ++i) {
            auto* go = engine::Instantiate(*actor, Vector3(0, 0, 4.0f + 3.0f * static_cast<float>(i)),
                                           Quaternion::identity);
            auto* data = go->GetComponent<ActorData>();
            data->SetPlayerId(GameConstants::ENEMY_PLAYER_ID);
            data->teamId = 1;
        }
        auto* wall = engine::GameObject::Create("Wall")->AddComponent<engine::BoxCollider>();
        wall->transform()->SetPosition({0, 1.5f, 14});
        wall->SetSize({4, 3, 0.2f});
        engine::Runtime::StepFrames(2, kFrame);
        const PoolTemplate t(engine::Resources::LoadOrThrow("Bullet_PiercingRay"));
        ObjectPoolExtensions::CreatePool(t, 1);
        ray = ObjectPoolExtensions::Spawn(t, Vector3(0, 1.2f, 0), Quaternion::identity)
                  ->GetComponent<BulletRaycastRay>();
        spark = PoolTemplate(ray->hitEffect);
        Launch();
    }
    // No damage: the characters stay standing however long the benchmark runs.
    void Launch() const {
        ray->Setup(14, 0, 3, 999999, 999999, 0, 0, 0, 0, 0, 20, -1, DamageType::Arcane, nullptr, nullptr);
    }
    // Hit effects and particles go back as frames would bring them back.
    void Tidy() const {
        ObjectPool::RecycleAll(spark);
        for (const auto& ps : ray->ribbonsPS) ps->Clear(false);
    }
    template <class Shot>
    void Measure(benchmark::State& state, Shot shot) const {
        for (int i = 0; i < 50; ++i) {
            shot();
            Tidy();
        }
        long long allocations = 0;
        for (auto _ : state) {
            const long long before = benchsupport::Allocations();
            shot();
            allocations += benchsupport::Allocations() - before;
            // What later frames do: not the shot's work.
            state.PauseTiming();
            Tidy();
            state.ResumeTiming();
        }
        state.counters["allocs_per_shot"] =
            benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    }
};

void BM_PiercingCastThroughThreeActors(benchmark::State& state) {
    Range range(state.range(0) != 0);
    float length = 0;
    range.Measure(state, [&] { length = range.ray->CastPiercingRay(); });
    state.counters["length"] = length;
    state.counters["hits"] = static_cast<double>(range.ray->hitReceivers.size());
    state.SetLabel(state.range(0) ? "target <= 15 us; its 3 hit effects seen and spawned"
                                  : "hit effects out of sight: the ray's own work");
}
BENCHMARK(BM_PiercingCastThroughThreeActors)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_DrawnRayShot(benchmark::State& state) {
    Range range(state.range(0) != 0);
    range.Measure(state, [&] {
        range.Launch();
        range.ray->Tick();  // the waiting frame
        range.ray->Tick();  // cast, line points, four emitters
    });
    state.SetLabel(state.range(0) ? "target <= 20 us; its 3 hit effects seen and spawned"
                                  : "hit effects out of sight: the ray's own work");
}
BENCHMARK(BM_DrawnRayShot)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
