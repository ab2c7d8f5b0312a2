#include "game/loot/LootManager.h"

#include <cstdlib>

#include "game/data/GameDatabase.h"
#include "game/data/ItemData.h"
#include "game/progress/EquipmentSet.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LightBakingManager.h"

namespace VDR {

void LootManager::RefreshLevelItems() {
    const std::int32_t level =
        LightBakingManager::Instance()->GetLevelForXp(EquipmentSetsContainer::GetCurrentSet().cl);
    if (level == level_) return;
    level_ = level;
    items_.clear();
    const GameDatabase& db = GameDatabase::Get();
    for (const GameDatabase::ItemList& list : GameDatabase::kItemLists)
        for (const ItemData* item : db.Items(list.type))
            if (item && std::abs(item->levelRequirement - level) <= kLevelWindow) items_.push_back(item);
}

}  // namespace VDR
