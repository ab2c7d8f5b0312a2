// One bot's loadout on the shipped content: a random equipment set for a class and level, then
// its totals (Initialize(true)), as the bot spawner does for every bot it brings in.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench/support/BenchWorld.h"
#include "game/progress/ColorGenerator.h"
#include "game/progress/EquipmentSetGenerator.h"
#include "game/progress/LightBakingManager.h"
#include "game/session/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Random.h"

namespace {

using namespace VDR;

void BM_RandomBotSet(benchmark::State& state) {
    benchsupport::FreshWorld("progress");
    auto* colours = engine::GameObject::Create("Colours")->AddComponent<ColorGenerator>();
    colours->skinPalette = {engine::Color(0.9f, 0.7f, 0.5f, 1), engine::Color(0.6f, 0.4f, 0.3f, 1)};
    colours->hairPalette = {engine::Color(0.1f, 0.1f, 0.1f, 1), engine::Color(0.5f, 0.3f, 0.1f, 1)};
    colours->metalPalette = {engine::Color(0.7f, 0.7f, 0.7f, 1)};
    colours->fabricPalette = {engine::Color(0.4f, 0.2f, 0.1f, 1), engine::Color(0.2f, 0.3f, 0.4f, 1)};
    GameManager::SetDifficulty(2);
    LightBakingManager::Instance();
    EquipmentSetGenerator* generator = EquipmentSetGenerator::GetInstance();
    engine::Random::InitState(7);
    int bot = 0;
    for (auto _ : state) {
        EquipmentSet& set = generator->GenerateRandomSet(bot % 3, bot % 50);
        set.Initialize(true);
        benchmark::DoNotOptimize(set.dps);
        ++bot;
    }
    state.SetItemsProcessed(state.iterations());
    engine::Runtime::Reset();
}
BENCHMARK(BM_RandomBotSet);

}  // namespace
