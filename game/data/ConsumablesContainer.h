#pragma once
// The consumables (the ability items of type 15): their held amounts, kept in the stored
// preferences under each item's amauntKey and on the item record. Amounts start each run at 1.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "game/data/ItemData.h"

namespace VDR {

class ConsumablesContainer {
public:
    // Once per run: learns which items are consumables and sets each amount to 1.
    static void Init();
    // Every consumable back to 1; no event.
    static void Reset();
    // Stores and sets the amount; no event, no notice.
    static void SetConsumableAmount(const ItemDataAbility& item, std::int32_t amount);
    // The stored amount (0 when absent; held to [kMinAmount, kMaxAmount], told, when outside what
    // play can make), also written to the record; 1 for a non-consumable.
    static std::int32_t LoadConsumableAmount(const ItemDataAbility& item);
    // The record's amount; 1 for a non-consumable.
    static std::int32_t GetConsumableAmount(const ItemDataAbility& item);
    // Not clamped to 0 (one use at 0 stores -1), but kept within [kMinAmount, kMaxAmount]. Raises
    // ConsumableChanged, then shows the gain notice when change >= 0.
    static void AddConsumableAmount(const ItemDataAbility& item, std::int32_t change);

    // What play can make: each run and each spawn start at 1, a use at 0 leaves -1, and one life
    // gathers far fewer pick-ups than the top.
    static constexpr std::int32_t kMinAmount = -1;
    static constexpr std::int32_t kMaxAmount = 9999;

    static bool IsConsumable(const ItemData& item);
};

}  // namespace VDR
