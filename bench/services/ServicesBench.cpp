// One cloud record applied on a fresh device, as the first sync of a run does: every item type's
// unlocks, every class's level, the wallet and ten equipment sets merged into the stores, with the
// stored preferences written once at the end.
#include <benchmark/benchmark.h>

#include "bench/support/BenchWorld.h"
#include "game/data/ItemsUnlocksContainer.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LightBakingManager.h"
#include "game/progress/PhysicsStaticManager.h"
#include "game/services/GPGSManager.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Prefs.h"

namespace {

using namespace VDR;

std::vector<std::uint8_t> FullRecord() {
    for (int slot = 0; slot < EquipmentSetsContainer::kSlots; ++slot) {
        EquipmentSetsContainer::SelectSet(slot);
        EquipmentSetsContainer::CreateCharacter(slot % 2 == 0, slot % 3);
    }
    LightBakingManager* levels = LightBakingManager::Instance();
    for (int classId = 0; classId < 3; ++classId)
        levels->SetClassXp(classId, levels->GetXpForFractionalLevel(20.5f + classId), false);
    for (int id : {2, 3, 4, 5, 12, 13}) ItemsUnlocksContainer::UnlockItem(ItemType::Weapon, id);
    PhysicsStaticManager::Instance()->SetBalance(123456);
    return GPGSManager::Instance()->BuildSaveData();
}

void BM_ApplyFullRecord(benchmark::State& state) {
    benchsupport::FreshWorld("services");
    engine::Prefs::DeleteAll();
    const std::vector<std::uint8_t> record = FullRecord();
    for (auto _ : state) {
        state.PauseTiming();
        engine::Prefs::DeleteAll();
        engine::Prefs::Save();
        engine::Runtime::Reset();
        GPGSManager* cloud = GPGSManager::Instance();
        ItemsUnlocksContainer::GetInstance();
        LightBakingManager::Instance();
        PhysicsStaticManager::Instance();
        EquipmentSetsContainer::Instance();
        state.ResumeTiming();
        benchmark::DoNotOptimize(cloud->ApplySaveData(record));
    }
    state.counters["record_bytes"] = static_cast<double>(record.size());
    engine::Runtime::Reset();
}
BENCHMARK(BM_ApplyFullRecord)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
