// Dressing player characters: each iteration gives eight shipped characters another look (nine
// armour slots and fifteen colour slots) and writes their colours once more, as an armory preview
// or a respawn does. Heap allocations after the first dressing go to "allocs/player".
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchWorld.h"
#include "game/actor/EquipmentSet.h"
#include "game/ui/ActorCustomizerPlayer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"

namespace {

using namespace VDR;

void BM_DressPlayers(benchmark::State& state) {
    benchsupport::FreshWorld("customizer");
    constexpr int kPlayers = 8;
    std::vector<ActorCustomizerPlayer*> players;
    auto male = engine::Resources::LoadOrThrow("CharacterMale");
    auto female = engine::Resources::LoadOrThrow("CharacterFemale");
    for (int i = 0; i < kPlayers; ++i)
        players.push_back(engine::Instantiate(i % 2 ? *female : *male, {i * 2.0f, 0, 0},
                                              engine::Quaternion::identity, nullptr)
                              ->GetComponent<ActorCustomizerPlayer>());
    EquipmentSet looks[2];
    looks[1].b = 3, looks[1].bt = 1, looks[1].c = 1, looks[1].g = 1, looks[1].hc = 2, looks[1].fh = 1;
    looks[1].ha = 2, looks[1].h = 2, looks[1].c_s = 0x336699, looks[1].c_c1 = 0x884422;
    // The first dressing fills the slot maps and each renderer's bone array.
    for (const EquipmentSet& look : looks)
        for (ActorCustomizerPlayer* p : players) {
            p->ApplyEquipmentSet(look, false);
            p->ApplyColours(look);
        }
    long long allocations = 0, dressed = 0;
    int turn = 0;
    for (auto _ : state) {
        const EquipmentSet& look = looks[turn++ & 1];
        const long long before = benchsupport::Allocations();
        for (ActorCustomizerPlayer* p : players) {
            p->ApplyEquipmentSet(look, false);
            p->ApplyColours(look);
        }
        allocations += benchsupport::Allocations() - before;
        dressed += kPlayers;
    }
    state.SetItemsProcessed(dressed);
    state.counters["allocs/player"] =
        dressed ? static_cast<double>(allocations) / static_cast<double>(dressed) : 0;
}
BENCHMARK(BM_DressPlayers)->Unit(benchmark::kMicrosecond);

}  // namespace
