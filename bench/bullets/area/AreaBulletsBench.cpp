// Static area bullets on real characters: one frame of 16 active areas (spheres, floor fields,
// spikes and waves, a tick in every frame) over 12 characters with the heap allocations after
// warm-up, and a 5-ray crawler fan's paths built over level ground.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchWorld.h"
#include "game/actor/ActorData.h"
#include "game/combat/bullets/area/BulletStaticAreaSpikes.h"
#include "game/combat/bullets/area/BulletStaticCrawler.h"
#include "game/combat/bullets/area/BulletStaticDamageOverTime.h"
#include "game/combat/bullets/area/BulletStaticWave.h"
#include "game/core/GameConstants.h"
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

struct Arena {
    std::vector<BulletStatic*> areas;

    explicit Arena(bool withAreas) {
        benchsupport::FreshWorld("area-bullets");
        benchsupport::Floor();
        // As in the arenas: a game camera that sees the hits (without one every hit looks for it).
        engine::GameObject::Create("Camera")->AddComponent<GameCamera>()->transform()->SetPositionAndRotation(
            {0, 6, -12}, Quaternion::Euler(25, 0, 0));
        auto actor = engine::Resources::LoadOrThrow("ActorNpcEnemy");
        for (int i = 0; i < 12; ++i) {
            const float a = static_cast<float>(i) / 12 * 6.2831853f;
            auto* go = engine::Instantiate(*actor, Vector3(std::cos(a), 0, std::sin(a)) * 2.5f,
                                           Quaternion::identity);
            auto* data = go->GetComponent<ActorData>();
            data->SetPlayerId(GameConstants::ENEMY_PLAYER_ID);
            data->teamId = 1;
        }
        engine::Runtime::StepFrames(2, kFrame);
        if (!withAreas) return;
        const char* kinds[] = {"Bullet_PoisonCloud", "Bullet_FrostField", "Bullet_EarthSpikes",
                               "Bullet_TidalWave"};
        for (int i = 0; i < 16; ++i) {
            auto t = engine::Resources::LoadOrThrow(kinds[i % 4]);
            const float a = static_cast<float>(i) / 16 * 6.2831853f;
            auto* go = engine::Instantiate(*t, Vector3(std::cos(a), 0, std::sin(a)) * 0.5f,
                                           Quaternion::Euler(0, static_cast<float>(i) * 22.5f, 0));
            auto* b = go->GetComponent<BulletStatic>();
            b->speed = 0;  // the waves roll on the spot
            b->ApplySpawnTimeOffset(b->warmUpTime, 3000);
            // No damage: the characters stay standing however long the benchmark runs.
            b->Setup(13, 0, 1, 999999, 999999, 0, 0, 0, 0, 0, 5, -1, DamageType::Physical, nullptr, nullptr);
            areas.push_back(b);
        }
        engine::Runtime::StepFrames(3, kFrame);
    }
    static void Measure(benchmark::State& state) { benchsupport::MeasureFrames(state, 120, kFrame); }
};

// A whole frame, so hit effects and particles age and go back as they do in play; the areas'
// share is this less the next line.
void BM_FrameWithSixteenActiveAreasOverTwelveActors(benchmark::State& state) {
    Arena arena(true);
    Arena::Measure(state);
    int active = 0;
    for (BulletStatic* b : arena.areas) active += b->phase == BulletStatic::Phase::Active;
    state.counters["active"] = active;
    state.SetLabel(
        "16 areas, 12 actors; their share is this less the next line; allocations beyond its: hit effects' "
        "recycle routines");
}
BENCHMARK(BM_FrameWithSixteenActiveAreasOverTwelveActors)->Unit(benchmark::kMicrosecond);

void BM_SameFrameWithoutAreas(benchmark::State& state) {
    Arena arena(false);
    Arena::Measure(state);
    state.SetLabel("reference: target for the difference <= 150 us");
}
BENCHMARK(BM_SameFrameWithoutAreas)->Unit(benchmark::kMicrosecond);

void BM_FiveRayCrawlerFanBuilt(benchmark::State& state) {
    benchsupport::FreshWorld("area-crawler");
    benchsupport::Floor();
    auto t = engine::Resources::LoadOrThrow("Bullet_FireCrawler");
    auto* crawler =
        engine::Instantiate(*t, Vector3::zero, Quaternion::identity)->GetComponent<BulletStaticCrawler>();
    crawler->range = 10;
    size_t points = 0;
    for (auto _ : state) {
        crawler->BuildRays();
        points = crawler->rays.back().crawlerPoints.size();
    }
    state.counters["rays"] = static_cast<double>(crawler->rays.size());
    state.counters["points_per_ray"] = static_cast<double>(points);
    state.SetLabel("target <= 500 us");
}
BENCHMARK(BM_FiveRayCrawlerFanBuilt)->Unit(benchmark::kMicrosecond);

}  // namespace
