#pragma once
// The one registry of every armory item: finds an item by type and id, lists a type's items, and
// lists what a class may take into a slot in order of level requirement.
#include <cstdint>
#include <map>
#include <vector>

#include "game/core/GameEnums.h"
#include "game/data/ItemData.h"
#include "game/data/ItemTypeData.h"
#include "game/data/OrderedIdMap.h"
#include "platform/engine/Component.h"

namespace VDR {

class ItemsStatsContainer : public engine::Component {
public:
    using ItemList = std::vector<const ItemData*>;
    using ItemsById = OrderedIdMap<const ItemData*>;

    // The editor lists, set on the data object.
    ItemList wItems, sItems, consumablesItems;
    std::vector<const ItemTypeData*> itemTypeRecords;
    ItemList bItems, btItems, cItems, gItems, hcItems, lItems, fhItems, haItems, hItems;

    static ItemsStatsContainer* GetInstance();
    // Fills the maps once. Throws on an id twice in one list, or two records of one type.
    void BuildTables();

    // None for a type without a table or an id not in it.
    static const ItemData* GetItem(ItemType type, std::int32_t itemId);
    // Under the first type, else the fallback; throws std::out_of_range for a type without a table.
    static const ItemData* GetItem(ItemType type, ItemType fallbackType, std::int32_t itemId);
    static const ItemsById* GetItemsById(ItemType type);
    // The editor list itself; throws std::out_of_range for a type without a list.
    static const ItemList& GetItemsOfType(ItemType type);
    static const ItemTypeData* GetItemTypeData(ItemType type);
    // One shared list, refilled by every call: the items of the type that the class may use at
    // the slot index (weapons) or at all (other types), none of them notUnlockable, by level
    // requirement. Throws std::out_of_range for a type without a table.
    static const ItemList& GetSortedItemData(ItemType type, std::int32_t classId,
                                             std::int32_t weaponSlotIndex);

    // Whether the class may use the item at the index; a class id or index outside the item's
    // arrays is not available.
    static bool IsAvailable(const ItemData& item, std::int32_t classId, std::int32_t availabilityIndex);

    bool tablesBuilt() const { return built_; }

private:
    const ItemsById& TableOf(ItemType type) const;

    std::map<ItemType, ItemsById> itemsByIdByType_;
    std::map<ItemType, const ItemTypeData*> itemTypeDataByType_;
    std::map<ItemType, const ItemList*> itemListsByType_;
    bool built_ = false;
};

}  // namespace VDR
