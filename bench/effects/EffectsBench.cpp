// The effects' share of a frame: UpdateEffects of 30 characters running five effects each, two of
// them ticking through the actor core (damage over time through the hit volume, a heal through
// the damage entry), with the allocations per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchWorld.h"
#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/effects/ActorEffectDataDamage.h"
#include "game/combat/effects/ActorEffectDataHold.h"
#include "game/combat/effects/ActorEffectDataRegen.h"
#include "game/combat/effects/ActorEffectsManager.h"
#include "game/combat/effects/EffectsDataContainer.h"
#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/Singleton.h"
#include "game/session/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"

namespace {

using namespace VDR;
using engine::Vector3;

constexpr int kActors = 30;
constexpr double kFrame = 0.02;

// Building an Arena leaves 30 characters with their effects added and one more frame stepped, so a
// benchmark can call UpdateEffects at once. It owns the runtime's contents: destroying it resets
// the runtime, and pointers taken from `actors` must not be used after that.
struct Arena {
    std::vector<engine::Ref<ActorData>> actors;

    Arena() {
        benchsupport::FreshWorld("effects");
        engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        benchsupport::Floor();

        std::vector<std::shared_ptr<ActorEffectData>> records;
        auto burn = std::make_shared<ActorEffectDataDamageOverTime>();
        burn->id = 1;
        burn->updateType = EffectUpdateType::Continuous;
        auto heal = std::make_shared<ActorEffectDataRegenHealthAbsolute>();
        heal->id = 2;
        heal->updateType = EffectUpdateType::Continuous;
        auto stun = std::make_shared<ActorEffectDataStun>();
        stun->id = 3;
        stun->updateType = EffectUpdateType::None;
        auto slow = std::make_shared<ActorEffectDataSlowDown>();
        slow->id = 4;
        slow->updateType = EffectUpdateType::None;
        auto buff = std::make_shared<ActorEffectData>();
        buff->id = 5;
        buff->updateType = EffectUpdateType::None;
        buff->buffPack.haveBuff = true;
        buff->buffPack.strength = 0.1f;
        buff->restrictions.forbidSkills = 1;
        records = {burn, heal, stun, slow, buff};
        // Created dormant so that the records are in place before Wake.
        auto* go = engine::GameObject::CreateDormant("GameDataContainer");
        auto* registry = go->AddComponent<EffectsDataContainer>();
        registry->effectsData = records;
        go->Wake();
        // This registry holds just the five records above, and the ids 1 to 5 passed to AddEffect
        // below are theirs.
        KeptInstance<EffectsDataContainer>() = registry;

        auto t = engine::Resources::LoadOrThrow("ActorNpcEnemy");
        for (int i = 0; i < kActors; ++i) {
            // Spreads the characters evenly on a circle of radius 12: neighbours stand 12 degrees,
            // about 2.5 units, apart. The cast comes before the division; in integers i / kActors
            // would be 0 for each i and stack them all on one point.
            const float angle = static_cast<float>(i) / kActors * 6.2831853f;
            auto* a = engine::Instantiate(*t, Vector3(std::cos(angle), 0, std::sin(angle)) * 12,
                                          engine::Quaternion::identity);
            auto* data = a->GetComponent<ActorData>();
            data->SetPlayerId(100 + i);
            data->teamId = 0;
            actors.emplace_back(data);
        }
        engine::Runtime::StepFrames(3, kFrame);
        for (auto& ref : actors) {
            ActorData& a = *ref;
            auto act = [](int id, float power) {
                ActorEffectActivator x;
                x.actorEffectData = id;
                x.effectPower = power;
                // Long enough to outlast the run: at 0.02 a step, 1e6 stands for 50 million steps.
                x.effectTimePrimary = 1e6f;
                return x;
            };
            ActorEffectsManager& m = *a.effectsManager;
            // An enemy burns it by 1 a second; it heals itself by as much.
            m.AddEffect(-1, GameConstants::ENEMY_PLAYER_ID, GameConstants::ENEMY_TEAM_ID, act(1, 1));
            m.AddEffect(a.actorId, a.playerId, a.teamId, act(2, 1));
            m.AddEffect(-1, GameConstants::ENEMY_PLAYER_ID, GameConstants::ENEMY_TEAM_ID, act(3, 1));
            m.AddEffect(-1, GameConstants::ENEMY_PLAYER_ID, GameConstants::ENEMY_TEAM_ID, act(4, 0.3f));
            m.AddEffect(a.actorId, a.playerId, a.teamId, act(5, 1));
        }
        engine::Runtime::Step(kFrame);  // the frame time every update below reads
    }
    ~Arena() { engine::Runtime::Reset(); }
};

// Counts the hits and heals the ticks hand to the actor core.
struct HitCounter {
    long long hits = 0;
    // The listener holds this object's address, so the counter must stay where it was built until
    // the destructor removes the same pair.
    HitCounter() { EventsManager::AddActorDamagedListener({this, &HitCounter::On}); }
    ~HitCounter() { EventsManager::RemoveActorDamagedListener({this, &HitCounter::On}); }
    void On(int, int, int, float) { ++hits; }
};

void BM_UpdateEffectsThirtyActors(benchmark::State& state) {
    Arena arena;
    // Declared after the arena, so it is destroyed first and its listener is gone before the
    // runtime resets.
    HitCounter counter;
    std::vector<ActorEffectsManager*> managers;
    for (auto& a : arena.actors) managers.push_back(a->effectsManager.Get());
    for (ActorEffectsManager* m : managers) m->UpdateEffects();  // first tick, first damage records
    // Read after the pointer list is filled and the first tick is done, so neither counts as a
    // frame's allocations.
    const long long before = benchsupport::Allocations();
    long frames = 0;
    for (auto _ : state) {
        // The runtime is not stepped here: each pass reads the same 0.02 frame time, and physics
        // and other components stay out of the measurement.
        for (ActorEffectsManager* m : managers) m->UpdateEffects();
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(benchsupport::Allocations() - before) / static_cast<double>(frames);
    // Shows that the load held to the end: 30 characters with five effects each make 150, and a
    // lower figure means some ended early.
    size_t running = 0;
    for (ActorEffectsManager* m : managers) running += m->effects().size();
    state.counters["effects"] = static_cast<double>(running);
    // The counter was already listening during the untimed first update, hence the extra frame. At
    // 60 events an update, 9 timed frames give 600 / 10 = 60; dividing by 9 would report 66.7.
    state.counters["hits/frame"] = static_cast<double>(counter.hits) / static_cast<double>(frames + 1);
}
BENCHMARK(BM_UpdateEffectsThirtyActors)->Unit(benchmark::kMicrosecond);

}  // namespace
