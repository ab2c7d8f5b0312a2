// The pick-ups' own frame work: 40 waiting on the floor, each scanning for the local player every
// 0.2 s beside a bot that never qualifies, and 10 flying toward a far local player, counting heap
// allocations once warm.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchWorld.h"
#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/core/ObjectPoolExtensions.h"
#include "game/loot/LootCur.h"
#include "game/loot/LootManager.h"
#include "game/match/PlayerSpawner.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"

namespace {

using namespace VDR;
using engine::Vector3;

constexpr int kWaiting = 40;
constexpr int kFlying = 10;
constexpr double kFrame = 0.02;

ActorData* Character(const char* name, const Vector3& at, int playerId) {
    auto* data = engine::Instantiate(*engine::Resources::LoadOrThrow(name), at, engine::Quaternion::identity)
                     ->GetComponent<ActorData>();
    data->SetPlayerId(playerId);
    return data;
}

// The order of construction matters: the local player is set before a pick-up is activated, and it
// is moved away only after the pick-ups at its feet have had time to notice it. loot holds plain
// pointers to pooled objects.
struct Field {
    std::vector<Loot*> loot;

    Field() {
        benchsupport::FreshWorld("loot");
        benchsupport::Floor(400);
        ActorData* me = Character("ActorPlayerArcher", {0, 0, 0}, 7);
        PlayerSpawner::SetLocalPlayer(me);
        Character("ActorBot", {20, 0, 0}, -1000000);
        engine::Runtime::StepFrames(3, kFrame);
        const engine::TemplateRef& t = LootManager::GetInstance()->currencyLootTemplate;
        // The lifetime is set before Activate and is far longer than the simulated run. The
        // pick-up is returned so that the flying ones can be given their speed.
        auto take = [&](const Vector3& at) {
            auto* l = ObjectPoolExtensions::Spawn(PoolTemplate(t), at)->GetComponent<LootCur>();
            l->lifetime = 1e6f;
            l->Activate();
            loot.push_back(l);
            return l;
        };
        // The flying ones start at the player's feet, are drawn, and the player then walks far off.
        for (int i = 0; i < kFlying; ++i) take(me->components->centerPoint->position())->speed = 0.2f;
        // The ring has a radius of 1.5 around the bot: i = 10 is a quarter turn and lands at (20,
        // 0.2, 1.5). Its nearest point is still about 18.5 from the player.
        for (int i = 0; i < kWaiting; ++i) {
            const float angle = static_cast<float>(i) / kWaiting * 6.2831853f;
            take(Vector3(20, 0.2f, 0) + Vector3(std::cos(angle), 0, std::sin(angle)) * 1.5f);
        }
        // 60 frames of 0.02 s make 1.2 s, room for several 0.2 s scans before the player leaves.
        engine::Runtime::StepFrames(60, kFrame);
        me->actorTransform->SetPosition({0, 0, 50000});
        engine::Runtime::StepFrames(2, kFrame);
    }
    int Flying() const {
        int n = 0;
        for (Loot* l : loot) n += l->IsFlying();
        return n;
    }
};

void BM_FortyWaitingAndTenFlyingPickUps(benchmark::State& state) {
    Field field;
    // With another mix of flying and waiting the time would not be comparable, so the run ends
    // before the timed loop.
    if (field.Flying() != kFlying) {
        state.SkipWithError("the flying pick-ups were not drawn");
        return;
    }
    // These untimed rounds let first-use allocations happen before the counting starts.
    for (int i = 0; i < 50; ++i)
        for (Loot* l : field.loot) l->Tick();
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = benchsupport::Allocations();
        for (Loot* l : field.loot) l->Tick();
        allocations += benchsupport::Allocations() - before;
    }
    // An average: 5 allocations over 1000 iterations show as 0.005, so even a rare one is visible.
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["flying"] = field.Flying();
    state.SetLabel("per frame; target <= 20 us, 0 allocations");
}
BENCHMARK(BM_FortyWaitingAndTenFlyingPickUps)->Unit(benchmark::kMicrosecond);

}  // namespace
