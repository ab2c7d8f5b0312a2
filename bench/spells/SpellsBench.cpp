// The spells' per-frame work: the local player's area aim through a camera rig, the 10-point arc
// of the line-aimed spell, and one stationary fire over 12 actors, with the allocations of each.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchWorld.h"
#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/abilities/spells/AbilityMagicArealBullet.h"
#include "game/combat/abilities/spells/AbilityMagicProjectileManualAim.h"
#include "game/combat/abilities/spells/AbilityMagicStationaryEffect.h"
#include "game/match/PlayerSpawner.h"
#include "game/session/GameManager.h"
#include "game/ui/ObjectFinder.h"
#include "game/ui/camera/GameCamera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/Physics.h"

namespace {

using namespace VDR;
using engine::Quaternion;
using engine::Vector3;

constexpr double kFrame = 1.0 / 60;

// Spawns an ActorBot at the given place, facing the identity rotation, and gives it its player id
// and team. LoadOrThrow throws when the template is missing, so a benchmark stops here instead of
// timing a world without its actors.
ActorData& Character(const Vector3& at, int playerId, int team) {
    auto* go = engine::Instantiate(*engine::Resources::LoadOrThrow("ActorBot"), at, Quaternion::identity);
    auto* data = go->GetComponent<ActorData>();
    data->SetPlayerId(playerId);
    data->teamId = team;
    return *data;
}

// Declare a World before taking anything from it: its destructor resets the runtime, so `caster`
// and the references Spell returns must not be used after it ends.
struct World {
    ActorData* caster = nullptr;

    explicit World(int allies) {
        benchsupport::FreshWorld("spells");
        engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        // A match scene's finder: the local player's HUD bars are looked up through it.
        engine::GameObject::Create("ObjectFinder")->AddComponent<ObjectFinder>();
        benchsupport::Floor();
        caster = &Character({0, 0, 0}, 5, 1);
        for (int i = 0; i < allies; ++i) {
            // Spreads the allies evenly on a circle of radius 2.5 around the caster. With 12 of
            // them, i = 3 gives a quarter turn, so that ally stands at about (0, 0, 2.5). With
            // none, the loop body and its division never run.
            const float a = static_cast<float>(i) / static_cast<float>(allies) * 6.2831853f;
            Character({2.5f * std::cos(a), 0, 2.5f * std::sin(a)}, 10 + i, 1);
        }
        engine::Runtime::StepFrames(3, kFrame);
        PlayerSpawner::SetLocalPlayer(caster);
        // The match camera behind and above the caster, looking down ahead of it.
        auto* rig = engine::Instantiate(*engine::Resources::LoadOrThrow("GameCameraRig"));
        auto* camera = rig->GetComponent<GameCamera>();
        camera->transform()->SetPositionAndRotation({0, 3, -5}, Quaternion::identity);
        camera->pivotTransform->SetLocalRotation(Quaternion::Euler(20, 0, 0));
        GameCamera::GetOrFindInstance();
        engine::Physics::SyncTransforms();
        engine::Runtime::Step(kFrame);
    }
    ~World() { engine::Runtime::Reset(); }

    template <class A>
    A& Spell(int itemId) {
        // The cast to a reference throws std::bad_cast when the item id yields another kind of
        // spell, so a changed id can't quietly time the wrong one.
        return dynamic_cast<A&>(*caster->components->abilitiesManager->GetAbility(itemId, true));
    }
};

template <class F>
void Measure(benchmark::State& state, F frame) {
    for (int i = 0; i < 10; ++i) frame();  // warm
    // Read after the ten warm frames, so what they allocate stays out of the figure. The counter
    // covers the whole process, so allocations by other threads during the loop are included.
    const long long before = benchsupport::Allocations();
    for (auto _ : state) frame();
    // An average over the timed frames: 600 allocations in 200 iterations show as 3.
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(benchsupport::Allocations() - before) / static_cast<double>(state.iterations()));
}

void BM_AreaAimOfTheLocalPlayer(benchmark::State& state) {
    World world(0);
    auto& spell = world.Spell<AbilityMagicArealBullet>(26);
    spell.Activate();
    Measure(state, [&] { spell.UpdatePlayerAim(); });
    benchmark::DoNotOptimize(spell.aimPoint);
}
BENCHMARK(BM_AreaAimOfTheLocalPlayer)->Unit(benchmark::kMicrosecond);

void BM_TenPointArc(benchmark::State& state) {
    World world(0);
    auto& spell = world.Spell<AbilityMagicProjectileManualAimLine>(30);
    spell.Activate();
    // High and fast enough that all ten points stay in the air.
    spell.projectileSpawnPoint->SetPositionAndRotation({0, 20, 0}, Quaternion::Euler(-30, 0, 0));
    Measure(state, [&] { spell.UpdateAim(); });
    state.counters["points"] = spell.pointCount;
}
BENCHMARK(BM_TenPointArc)->Unit(benchmark::kMicrosecond);

void BM_StationaryFireOverTwelveActors(benchmark::State& state) {
    World world(12);
    auto& spell = world.Spell<AbilityMagicStationaryEffect>(33);
    // Wider than the 2.5 radius of the ring World builds, so the allies' positions lie within this
    // distance of the caster.
    spell.maxRange = 4;
    // Needed because the twelve characters share team 1 with the caster; this scene has no enemies
    // to hit.
    spell.applyEffectToAllies = true;
    spell.Activate();
    Measure(state, [&] { spell.Fire(); });
    state.counters["examined"] = spell.examinedColliders;
}
BENCHMARK(BM_StationaryFireOverTwelveActors)->Unit(benchmark::kMicrosecond);

}  // namespace
