// The weapons' own frame work: 30 characters with two slots each holding the trigger, their
// weapons ticking and the attack clips' fire events releasing the shots (bows launch pooled
// arrows), and one pooled five-arrow volley, counting heap allocations after warm-up.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchWorld.h"
#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/bullets/Bullet.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/WeaponProjectile.h"
#include "game/core/GameConstants.h"
#include "game/core/ObjectPoolExtensions.h"
#include "game/ui/ObjectFinder.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/anim/AnimationEvent.h"

namespace {

using namespace VDR;
using engine::Vector3;

constexpr int kActors = 30;
constexpr double kFrame = 0.02;

struct Arena {
    std::vector<ActorWeaponsManager*> managers;
    std::vector<Bullet*> flying;
    engine::AnimationEvent fire;

    Arena() {
        benchsupport::FreshWorld("weapons");
        // As in the arenas: the scene's finder and the root its projectiles fly under.
        auto* objects = engine::GameObject::Create("ObjectFinder")->AddComponent<ObjectFinder>();
        objects->projectilesRoot = engine::GameObject::Create("Projectiles")->transform();
        benchsupport::Floor();
        auto t = engine::Resources::LoadOrThrow("ActorNpcEnemy");
        for (int i = 0; i < kActors; ++i) {
            const float angle = static_cast<float>(i) / kActors * 6.2831853f;
            auto* go = engine::Instantiate(*t, Vector3(std::cos(angle), 0, std::sin(angle)) * 12,
                                           engine::Quaternion::Euler(0, static_cast<float>(i) * 12, 0));
            auto* data = go->GetComponent<ActorData>();
            data->SetPlayerId(GameConstants::ENEMY_PLAYER_ID);
            data->teamId = i % 2;
        }
        engine::Runtime::StepFrames(2, kFrame);
        for (ActorData* d : engine::FindObjectsOfType<ActorData>()) {
            ActorWeaponsManager* m = d->components->weaponsManager.Get();
            m->SelectWeaponSlot(static_cast<int>(managers.size() % 2));  // half swords, half bows
            m->attackInput = true;
            managers.push_back(m);
        }
        fire.functionName = "OnWeaponFire";
        flying.reserve(256);
    }

    // One frame: every manager ticks; a weapon that started a shot gets its fire event; the
    // arrows of the previous frame go back to the pool (standing in for their flight's end).
    void Frame() {
        for (Bullet* b : flying) ObjectPoolExtensions::Recycle(b->gameObject());
        flying.clear();
        for (ActorWeaponsManager* m : managers) {
            m->Tick();
            Weapon* w = m->primaryWeapon();
            if (w && w->fireCooldownLeft() == w->fireInterval()) {
                m->OnWeaponFire(fire);
                if (auto* p = dynamic_cast<WeaponProjectile*>(w); p && p->spawnedBullet())
                    flying.push_back(p->spawnedBullet());
            }
        }
    }
};

void BM_ThirtyActorsTickingAndFiring(benchmark::State& state) {
    Arena arena;
    for (int i = 0; i < 200; ++i) arena.Frame();  // warm the pools
    for (auto _ : state) arena.Frame();
    state.SetLabel("per frame; target <= 0.05 ms");
}
BENCHMARK(BM_ThirtyActorsTickingAndFiring)->Unit(benchmark::kMicrosecond);

void BM_PooledFiveProjectileVolley(benchmark::State& state) {
    Arena arena;
    auto* bow = dynamic_cast<WeaponProjectile*>(arena.managers[1]->primaryWeapon());
    if (!bow) {
        state.SkipWithError("no bow drawn");
        return;
    }
    bow->projectilesAmountToSpawn = 5;
    bow->projectilesArkAngle = 20;
    std::vector<engine::GameObject*> spawned;
    spawned.reserve(5);
    const Vector3 at(0, 1.5f, 0);
    auto volley = [&] {
        bow->SpawnProjectiles(0, at, engine::Quaternion::identity, -1, 0, 0, 1);
        for (Bullet* b : engine::FindObjectsOfType<Bullet>()) ObjectPoolExtensions::Recycle(b->gameObject());
    };
    for (int i = 0; i < 50; ++i) volley();
    // The volley alone: spawn five, then return them outside the timing.
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = benchsupport::Allocations();
        bow->SpawnProjectiles(0, at, engine::Quaternion::identity, -1, 0, 0, 1);
        allocations += benchsupport::Allocations() - before;
        state.PauseTiming();
        for (Bullet* b : engine::FindObjectsOfType<Bullet>()) ObjectPoolExtensions::Recycle(b->gameObject());
        state.ResumeTiming();
    }
    state.counters["allocs_per_volley"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.SetLabel("target <= 20 us, 0 allocations");
}
BENCHMARK(BM_PooledFiveProjectileVolley)->Unit(benchmark::kMicrosecond);

}  // namespace
