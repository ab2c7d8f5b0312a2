/*
 * Chooses which armory items may drop and hands out the object that holds the pick-up templates.
 * RebuildDropList filters the item records by level into a static list, and PickDropItem draws
 * from it. The list belongs to no instance, so it can be used without a live LootManager and lasts
 * until it is rebuilt or the reset callback clears it. GetInstance keeps a newly made manager for
 * later calls.
 */
#include "game/loot/LootManager.h"

#include <stdexcept>

#include "game/actor/EquipmentSet.h"
#include "game/core/ClassProgress.h"
#include "game/core/Singleton.h"
#include "game/data/GameDataContainer.h"
#include "game/data/ItemData.h"
#include "game/data/ItemTypeData.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/data/ItemsUnlocksContainer.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/math/Random.h"

namespace VDR {

namespace {
// Consumables have no unlock table: they drop as stock, and unlocking one would fail.
bool HasUnlockTable(ItemType type) {
    for (const auto& tracked : ItemsUnlocksContainer::kTrackedTypes)
        if (tracked.type == type) return true;
    return false;
}
}  // namespace

// The lists hold raw pointers to item records, so a reset must drop them together with the built
// flag.
const bool LootManager::kResetRegistered = engine::Runtime::OnReset([] {
    dropCandidates.clear();
    dropItems.clear();
    dropListBuilt = false;
    dropListLevel = -1;
});

void LootManager::Awake() {
    KeptInstance<LootManager>() = this;
}

LootManager* LootManager::GetInstance() {
    engine::Ref<LootManager>& kept = KeptInstance<LootManager>();
    if (LootManager* m = FindSingleton(kept)) return m;
    // Its pick-ups sit on the one shared data object, never on a second one.
    if (LootManager* m = GameDataContainer::AddFromTemplate<LootManager>()) kept = m;
    return kept.TryGet();
}

std::int32_t LootManager::CurrentClassId() {
    return ClassProgress::CurrentClassId();
}

std::int32_t LootManager::CurrentClassLevel() {
    return ClassProgress::GetLevelForXp(CurrentClassId());
}

void LootManager::RebuildDropList() {
    const std::int32_t level = CurrentClassLevel();
    if (dropListBuilt && level == dropListLevel) return;
    dropCandidates.clear();
    dropListLevel = level;
    const ItemsStatsContainer* stats = ItemsStatsContainer::GetInstance();
    for (const ItemTypeData* type : stats->itemTypeRecords) {
        if (!type || !HasUnlockTable(type->itemType)) continue;
        const ItemsStatsContainer::ItemList* items = nullptr;
        try {
            items = &ItemsStatsContainer::GetItemsOfType(type->itemType);
        } catch (const std::out_of_range&) {
            continue;  // a listed type without items drops nothing
        }
        for (const ItemData* item : *items) {
            if (!item || item->notUnlockable) continue;
            // At level 12 the requirements 7 to 17 pass; at level 3 the lower bound is -2, so 0 to
            // 8 pass.
            if (item->levelRequirement > level + kLevelWindow ||
                item->levelRequirement < level - kLevelWindow)
                continue;
            dropCandidates.push_back(item);
        }
    }
    // Callers of DropItems see the new list only once it is complete.
    dropItems = dropCandidates;
    dropListBuilt = true;
}

const ItemData* LootManager::PickDropItem() {
    // A list once built is used as it is: a level change counts only after RebuildDropList runs
    // again.
    if (!dropListBuilt) RebuildDropList();
    if (dropItems.empty()) return nullptr;
    // The upper bound is exclusive: 3 items give the indices 0 to 2.
    return dropItems[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(dropItems.size())))];
}

VDR_COMPONENT(LootManager, currencyLootTemplate, itemLootTemplate, consumableLootTemplate, ammoLootTemplate);

}  // namespace VDR
