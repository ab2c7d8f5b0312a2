// The bullet framework's hot paths on real characters: 100 pooled projectiles flying through a
// crowd one physics step at a time (with the same world stepped without them for reference), an
// explosion over 12 characters, and the heap allocations of their hits after warm-up.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchWorld.h"
#include "game/actor/ActorData.h"
#include "game/actor/DamageReciever.h"
#include "game/combat/bullets/projectiles/BulletProjectileInvisible.h"
#include "game/core/GameConstants.h"
#include "game/core/ObjectPool.h"
#include "game/core/ObjectPoolExtensions.h"
#include "game/ui/ObjectFinder.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"

namespace {

using namespace VDR;
using engine::Quaternion;
using engine::Vector3;

// Fifty steps a second, so the 200 warm-up steps below cover four seconds of world time.
constexpr double kFrame = 0.02;
// Both the size the pool is created with and the number Refill tops the flight up to, so the two
// stay matched.
constexpr int kProjectiles = 100;

// Building a Crowd starts a fresh world, so each benchmark makes its own before creating anything
// else. Arm is optional: without it the characters stand alone, which is what the reference
// benchmark steps. Fire and Refill need the prototype that Arm creates, so they may only run after
// it.
struct Crowd {
    std::vector<ActorData*> actors;
    engine::GameObject* prototype = nullptr;
    std::vector<engine::Ref<BulletProjectileInvisible>> shots;
    // Counts launches and is never reset; Fire takes it modulo 20 to pick the starting column.
    int lane = 0;

    // `count` characters of team 1 in a ring of radius `ring` around the origin.
    Crowd(int count, float ring) {
        benchsupport::FreshWorld("bullets");
        benchsupport::Floor();
        // As in the arenas: a finder holding the projectiles' parent, and the shots' layer rules.
        auto* finder = engine::GameObject::Create("ObjectFinder")->AddComponent<ObjectFinder>();
        finder->projectilesRoot = engine::GameObject::Create("Projectiles")->transform();
        // Layer 10 is the one Arm puts the shots on. The second rule keeps shots from meeting each
        // other, which would add contacts that have nothing to do with the crowd.
        engine::Physics::IgnoreLayerCollision(10, 14);
        engine::Physics::IgnoreLayerCollision(10, 10);
        auto t = engine::Resources::LoadOrThrow("ActorNpcEnemy");
        for (int i = 0; i < count; ++i) {
            // The casts come before the division, as an integer i / count would be 0 for every
            // character. With 12 characters, i = 3 gives a quarter turn and the position (0, 0,
            // ring).
            const float a = static_cast<float>(i) / static_cast<float>(count) * 6.2831853f;
            auto* go =
                engine::Instantiate(*t, Vector3(std::cos(a), 0, std::sin(a)) * ring, Quaternion::identity);
            auto* data = go->GetComponent<ActorData>();
            data->SetPlayerId(GameConstants::ENEMY_PLAYER_ID);
            data->teamId = 1;
            actors.push_back(data);
        }
        engine::Runtime::StepFrames(2, kFrame);
    }

    // Invisible projectiles that pass through every body they meet, flying across the crowd.
    // Without a body the shots only fly: the bullets' own share of the step.
    void Arm(bool withBody = true) {
        prototype = engine::GameObject::CreateDormant("Shot");
        prototype->SetLayer(10);
        if (withBody) {
            auto* box = prototype->AddComponent<engine::BoxCollider>();
            box->SetIsTrigger(true);
            box->SetSize({0.2f, 1.6f, 0.2f});
            auto* body = prototype->AddComponent<engine::Rigidbody>();
            body->isKinematic = true;
            body->useGravity = false;
        }
        auto* p = prototype->AddComponent<BulletProjectileInvisible>();
        p->speed = 20;
        p->maxPassThroughObjectsNum = 1000;
        p->endScale = 1;
        p->damageWarningChance = 0;
        p->applyDamageToTarget = false;
        // The pool is created from the finished prototype, so all components and settings above
        // must be in place first. Fire spawns through the same prototype.
        ObjectPoolExtensions::CreatePool(PoolTemplate(prototype), kProjectiles);
        // Refill never lets the list grow past this size, so adding shots does not reallocate it
        // during the timed loop.
        shots.reserve(kProjectiles);
        Refill();
    }

    void Fire() {
        // Twenty columns 0.4 apart: launch 0 starts at x = -4, launch 19 at 3.6 and launch 20 at
        // -4 again. The first fill of 100 puts five shots in each column.
        const float x = static_cast<float>(lane++ % 20) * 0.4f - 4;
        engine::GameObject* go =
            ObjectPoolExtensions::Spawn(PoolTemplate(prototype), Vector3(x, 1.2f, -8), Quaternion::identity);
        auto* p = go->GetComponent<BulletProjectileInvisible>();
        // A pooled shot may have flown before, so its timing and parameters are set at every
        // launch and not once on the prototype.
        p->ApplySpawnTimeOffset(0, 0);
        p->Setup(13, 0, 1, 999, 999, 0, 10, 0, 0, 1, 16, -1, DamageType::Physical, nullptr, nullptr);
        shots.emplace_back(p);
    }

    // Keeps kProjectiles in flight: the ones back in the pool are fired again.
    void Refill() {
        // Finished shots must leave the list before new ones are fired. Fire can hand out the same
        // pooled object again, and an old entry for it would then look active and be counted
        // twice. The null test comes first so that activeSelf is not asked of an object that is
        // gone.
        std::erase_if(shots, [](const engine::Ref<BulletProjectileInvisible>& s) {
            return !s || !s->gameObject()->activeSelf();
        });
        while (static_cast<int>(shots.size()) < kProjectiles) Fire();
    }
};

// World steps with the crowd's 100 shots kept in flight, after 200 steps of warm-up.
void StepWithShotsInFlight(benchmark::State& state, bool bodies) {
    // The library may call a benchmark function several times while it settles the iteration
    // count; world and warm-up are then rebuilt each time, outside the timed loop.
    Crowd crowd(12, 3);
    crowd.Arm(bodies);
    for (int i = 0; i < 200; ++i) {
        engine::Runtime::Step(kFrame);
        crowd.Refill();
    }
    for (auto _ : state) {
        engine::Runtime::Step(kFrame);
        // Refilling is inside the timed loop, so the cost of relaunching finished shots is part of
        // the result.
        crowd.Refill();
    }
}

void BM_HundredProjectilesPerPhysicsStep(benchmark::State& state) {
    StepWithShotsInFlight(state, true);
    state.SetLabel("world step with 100 in flight; the projectiles' share is this less the next line");
}
BENCHMARK(BM_HundredProjectilesPerPhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_HundredProjectilesFlightOnly(benchmark::State& state) {
    StepWithShotsInFlight(state, false);
    state.SetLabel("the same shots with no collider or body: flight and launches only");
}
BENCHMARK(BM_HundredProjectilesFlightOnly)->Unit(benchmark::kMicrosecond);

void BM_SameWorldStepWithoutProjectiles(benchmark::State& state) {
    Crowd crowd(12, 3);
    // The same number of warm-up steps as the runs with shots, so the times can be subtracted.
    for (int i = 0; i < 200; ++i) engine::Runtime::Step(kFrame);
    for (auto _ : state) engine::Runtime::Step(kFrame);
    state.SetLabel("reference: target for the difference <= 150 us");
}
BENCHMARK(BM_SameWorldStepWithoutProjectiles)->Unit(benchmark::kMicrosecond);

void BM_ExplodeOverTwelveActors(benchmark::State& state) {
    Crowd crowd(12, 3);
    engine::GameObject* go = engine::GameObject::Create("Blast");
    go->transform()->SetPosition({0, 1, 0});
    auto* blast = go->AddComponent<Bullet>();
    blast->applyDamageToTarget = false;  // the hits happen, nobody dies
    blast->Setup(13, 0, 1, 999, 999, 0, 10, 0, 0, 1, 16, -1, DamageType::Fire, nullptr, nullptr);
    // Warm-up and measurement share this call, so the timed explosions repeat exactly what the
    // first 100 did.
    auto explode = [&] {
        blast->Explode(nullptr, Vector3(0, 1, 0), Quaternion::identity, 6, true, 2, false);
    };
    for (int i = 0; i < 100; ++i) explode();
    long long allocations = 0;
    for (auto _ : state) {
        // The counter is read right around the explosion, so allocations made elsewhere in the
        // loop are not counted.
        const long long before = benchsupport::Allocations();
        explode();
        allocations += benchsupport::Allocations() - before;
    }
    // An average over all iterations: 5 allocations in 1000 explosions show as 0.005, so even a
    // rare one leaves a trace.
    state.counters["allocs_per_12_hits"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.SetLabel("target <= 25 us, 0 allocations");
}
BENCHMARK(BM_ExplodeOverTwelveActors)->Unit(benchmark::kMicrosecond);

void BM_OneColliderHit(benchmark::State& state) {
    // One character with a ring radius of 0 stands at the origin.
    Crowd crowd(1, 0);
    engine::Collider* box = crowd.actors[0]->damageReceiver->GetCollider();
    engine::GameObject* go = engine::GameObject::Create("Hit");
    auto* shot = go->AddComponent<Bullet>();
    shot->applyDamageToTarget = false;
    shot->Setup(13, 0, 1, 999, 999, 0, 10, 0, 0, 1, 16, -1, DamageType::Physical, nullptr, nullptr);
    // The hit is handed straight to the bullet and the world is not stepped, so neither flight nor
    // collision search is in the time.
    for (int i = 0; i < 100; ++i)
        shot->ProcessColliderHit(box, Vector3(0, 1, -3), Vector3(0, 1, -3), Vector3(0, 1, 0), 1, false);
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = benchsupport::Allocations();
        shot->ProcessColliderHit(box, Vector3(0, 1, -3), Vector3(0, 1, -3), Vector3(0, 1, 0), 1, false);
        allocations += benchsupport::Allocations() - before;
    }
    state.counters["allocs_per_hit"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.SetLabel("0 allocations");
}
BENCHMARK(BM_OneColliderHit)->Unit(benchmark::kMicrosecond);

}  // namespace
