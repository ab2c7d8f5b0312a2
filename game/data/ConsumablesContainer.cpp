/*
 * Keeps the held count of each consumable in two places, the stored preferences and the item
 * record, and writes both together. Init must run first, because the set of consumable ids it
 * builds decides which items the other methods treat as consumables. Play then goes through
 * AddConsumableAmount, which reloads the stored count, clamps the sum, stores it and tells
 * listeners.
 */
#include "game/data/ConsumablesContainer.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "game/core/EventsManager.h"
#include "game/core/StoredValues.h"
#include "game/data/DataServices.h"
#include "game/data/ItemsStatsContainer.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Prefs.h"

namespace VDR {
namespace {
struct State {
    bool consumablesInitialized = false;
    std::unordered_map<std::int32_t, bool> consumableIds;
    std::vector<const ItemData*> consumableItems;
};
State& S() {
    static State s;
    // Registered once, on the first call. An engine reset empties the state, so the next Init does
    // its work again.
    static bool reset = engine::Runtime::OnReset([] { s = State{}; });
    (void)reset;
    return s;
}
void SetAllToOne() {
    for (const ItemData* item : S().consumableItems)
        if (auto* a = dynamic_cast<const ItemDataAbility*>(item))
            ConsumablesContainer::SetConsumableAmount(*a, 1);
}
}  // namespace

void ConsumablesContainer::Init() {
    auto& s = S();
    if (s.consumablesInitialized) return;
    s.consumableItems = ItemsStatsContainer::GetItemsOfType(ItemType::Consumable);
    for (const ItemData* item : s.consumableItems) s.consumableIds[item->itemId] = true;
    // Each run starts at 1, but a stored count play could not make is said first, not lost unseen.
    for (const ItemData* item : s.consumableItems) {
        const auto* a = dynamic_cast<const ItemDataAbility*>(item);
        // A key that is absent or holds another kind of value has no earlier count to warn about.
        if (!a || engine::Prefs::KindOf(a->amauntKey) != engine::Prefs::Kind::Int) continue;
        if (const int v = engine::Prefs::GetInt(a->amauntKey); v < kMinAmount || v > kMaxAmount)
            engine::Debug::LogAlways(engine::LogType::Warning,
                                     "prefs: stored '" + a->amauntKey + "' " + std::to_string(v) +
                                         " is outside " + std::to_string(kMinAmount) + " to " +
                                         std::to_string(kMaxAmount) +
                                         "; the run starts it at 1, as every count");
    }
    // Must follow the warnings above, since it overwrites the stored counts they read.
    SetAllToOne();
    s.consumablesInitialized = true;
}

void ConsumablesContainer::Reset() {
    S().consumableItems = ItemsStatsContainer::GetItemsOfType(ItemType::Consumable);
    SetAllToOne();
}

// Ids are unique within one item type only: an ability sharing a consumable's id is no consumable.
bool ConsumablesContainer::IsConsumable(const ItemData& item) {
    return item.itemType == ItemType::Consumable && S().consumableIds.count(item.itemId) != 0;
}

void ConsumablesContainer::SetConsumableAmount(const ItemDataAbility& item, std::int32_t amount) {
    engine::Prefs::SetInt(item.amauntKey, amount);
    engine::Prefs::Save();
    // The count can be written through a const record, and GetConsumableAmount then answers from
    // it without reading the preferences.
    item.amaunt = amount;
}

std::int32_t ConsumablesContainer::LoadConsumableAmount(const ItemDataAbility& item) {
    if (!IsConsumable(item)) return 1;
    item.amaunt = StoredValues::ClampedInt(item.amauntKey, 0, kMinAmount, kMaxAmount);
    return item.amaunt;
}

std::int32_t ConsumablesContainer::GetConsumableAmount(const ItemDataAbility& item) {
    return IsConsumable(item) ? item.amaunt : 1;
}

// The sum starts from the stored count, not the record's. With 9998 stored, a change of 5 gives
// 10003 and is held to 9999; with -1 stored, a change of -1 gives -2 and is held to -1.
void ConsumablesContainer::AddConsumableAmount(const ItemDataAbility& item, std::int32_t change) {
    if (!IsConsumable(item)) return;
    // In 64 bits: a change from a caller must not wrap the sum.
    const auto amount = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{LoadConsumableAmount(item)} + change, kMinAmount, kMaxAmount));
    SetConsumableAmount(item, amount);
    // Raised after the store, so a listener that asks for the amount gets the new one.
    EventsManager::RaiseConsumableChanged(item.itemId, amount);
    if (change >= 0) DataServices::ShowNotification(13, 1.0f, item.TranslatedName(), item.sprite);
}

}  // namespace VDR
