/*
 * Turns the editor lists into per-type maps and answers item lookups from them. The static lookups
 * reach the registry through GetInstance, which builds the maps on first use, so callers need no
 * set-up call. The maps hold pointers to the item records and to the member lists, not copies, so
 * both must outlive every lookup result. GetSortedItemData filters one type's table through
 * IsAvailable into a shared list and sorts it in place.
 */
#include "game/data/ItemsStatsContainer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "game/core/Singleton.h"
#include "game/data/GameDataContainer.h"

namespace VDR {
namespace {
engine::Ref<ItemsStatsContainer>& Kept() {
    return KeptInstance<ItemsStatsContainer>();
}

// The one list GetSortedItemData refills on every call.
ItemsStatsContainer::ItemList& SortedItems() {
    static ItemsStatsContainer::ItemList sorted;
    // A static initialiser runs once, so the hook is registered a single time however often the
    // list is asked for.
    static bool reset = engine::Runtime::OnReset([] { sorted.clear(); });
    (void)reset;
    return sorted;
}

// Being noreturn, it lets callers dereference their iterator straight after the end check.
[[noreturn]] void NoTable(ItemType type) {
    throw std::out_of_range("ItemsStatsContainer: no items of type " +
                            std::to_string(static_cast<int>(type)));
}
}  // namespace

ItemsStatsContainer* ItemsStatsContainer::GetInstance() {
    auto* registry = GameDataContainer::Find(Kept());
    registry->BuildTables();
    return registry;
}

void ItemsStatsContainer::BuildTables() {
    // Every lookup passes here, so the finished case must cost only this test. The flag is set
    // after both loops, so a build that throws is never taken for complete.
    if (built_) return;
    const std::pair<ItemType, const ItemList*> lists[] = {
        {ItemType::Weapon, &wItems},
        {ItemType::Ability, &sItems},
        {ItemType::Consumable, &consumablesItems},
        {ItemType::Body, &bItems},
        {ItemType::Boots, &btItems},
        {ItemType::Cloak, &cItems},
        {ItemType::Gloves, &gItems},
        {ItemType::HeadCovering, &hcItems},
        {ItemType::Legs, &lItems},
        {ItemType::FacialHair, &fhItems},
        {ItemType::Hair, &haItems},
        {ItemType::Head, &hItems},
    };
    for (const auto& [type, list] : lists) {
        // The subscript creates the table even for an empty list. A listed type with no items
        // therefore finds nothing, while a type left out of the array above, such as None, has no
        // table at all.
        ItemsById& table = itemsByIdByType_[type];
        for (const ItemData* item : *list)
            if (!table.Add(item->itemId, item))
                throw std::invalid_argument("ItemsStatsContainer: item id " + std::to_string(item->itemId) +
                                            " twice in the list of type " +
                                            std::to_string(static_cast<int>(type)));
        itemListsByType_[type] = list;
    }
    // emplace keeps the first record and reports false for a second one of the same type, which is
    // what triggers the throw.
    for (const ItemTypeData* t : itemTypeRecords)
        if (!itemTypeDataByType_.emplace(t->itemType, t).second)
            throw std::invalid_argument("ItemsStatsContainer: two item type records of type " +
                                        std::to_string(static_cast<int>(t->itemType)));
    built_ = true;
}

const ItemsStatsContainer::ItemsById& ItemsStatsContainer::TableOf(ItemType type) const {
    auto it = itemsByIdByType_.find(type);
    if (it == itemsByIdByType_.end()) NoTable(type);
    return it->second;
}

const ItemData* ItemsStatsContainer::GetItem(ItemType type, std::int32_t itemId) {
    const ItemsById* table = GetItemsById(type);
    if (!table) return nullptr;
    // Find yields a pointer to the stored item pointer, hence the extra dereference.
    const auto* found = table->Find(itemId);
    return found ? *found : nullptr;
}

const ItemData* ItemsStatsContainer::GetItem(ItemType type, ItemType fallbackType, std::int32_t itemId) {
    auto* registry = GetInstance();
    if (const auto* found = registry->TableOf(type).Find(itemId)) return *found;
    // The fallback's table is looked up only after a miss, so a fallback type without a table
    // throws only when the first type lacks the id.
    if (const auto* found = registry->TableOf(fallbackType).Find(itemId)) return *found;
    return nullptr;
}

const ItemsStatsContainer::ItemsById* ItemsStatsContainer::GetItemsById(ItemType type) {
    auto* registry = GetInstance();
    auto it = registry->itemsByIdByType_.find(type);
    return it == registry->itemsByIdByType_.end() ? nullptr : &it->second;
}

const ItemsStatsContainer::ItemList& ItemsStatsContainer::GetItemsOfType(ItemType type) {
    auto* registry = GetInstance();
    auto it = registry->itemListsByType_.find(type);
    if (it == registry->itemListsByType_.end()) NoTable(type);
    return *it->second;
}

const ItemTypeData* ItemsStatsContainer::GetItemTypeData(ItemType type) {
    auto* registry = GetInstance();
    auto it = registry->itemTypeDataByType_.find(type);
    return it == registry->itemTypeDataByType_.end() ? nullptr : it->second;
}

bool ItemsStatsContainer::IsAvailable(const ItemData& item, std::int32_t classId, std::int32_t index) {
    // Tested before the ranges, so an item open to all is available even for class -1.
    if (item.availableForAll) return true;
    if (classId < 0 || index < 0 || static_cast<size_t>(classId) >= item.itemAvailability.size())
        return false;
    const auto& slots = item.itemAvailability[static_cast<size_t>(classId)].availabilityBySlot;
    return static_cast<size_t>(index) < slots.size() && slots[static_cast<size_t>(index)];
}

const ItemsStatsContainer::ItemList& ItemsStatsContainer::GetSortedItemData(ItemType type,
                                                                            std::int32_t classId,
                                                                            std::int32_t weaponSlotIndex) {
    ItemList& sortedItems = SortedItems();
    sortedItems.clear();
    const ItemsById& table = GetInstance()->TableOf(type);
    // Only weapons differ by slot; other types read entry 0, whatever slot index was passed.
    const std::int32_t index = type == ItemType::Weapon ? weaponSlotIndex : 0;
    for (const auto& [id, item] : table)
        if (!item->notUnlockable && IsAvailable(*item, classId, index)) sortedItems.push_back(item);
    // A stable insertion sort: stable_sort takes a buffer from the heap on every call, and the
    // armory rebuilds its lists from here without allocating.
    const auto byLevel = [](const ItemData* a, const ItemData* b) {
        return a->levelRequirement < b->levelRequirement;
    };
    // Levels 3, 1, 3, 2 become 1, 3, 3, 2 and then 1, 2, 3, 3. upper_bound places an item behind
    // those of equal level, so ties keep the table's order; lower_bound would reverse them.
    for (auto it = sortedItems.begin(); it != sortedItems.end(); ++it)
        std::rotate(std::upper_bound(sortedItems.begin(), it, *it, byLevel), it, it + 1);
    return sortedItems;
}

}  // namespace VDR
