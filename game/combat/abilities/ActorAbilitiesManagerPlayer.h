#pragma once
// The ability manager of player-archetype characters (the human player's, other players' copies and
// bots): abilities from the equipment set and class, consumables with their stored counts, the
// revive ability, and for this device's player the on-screen buttons.
#include <cstdint>
#include <vector>

#include "game/combat/abilities/ActorAbilitiesManager.h"

namespace VDR {

class ActorAbilitiesManagerPlayer : public ActorAbilitiesManager {
public:
    static constexpr int kAbilitySlots = 3;

    // Ability item ids of the three slots; 0 or less (or an id that names no ability item) is empty
    // and is filled from the equipment set at spawn.
    std::vector<std::int32_t> abilitiesInSlots = std::vector<std::int32_t>(kAbilitySlots, 0);
    std::int32_t reviveAbility = 0;
    // Consumable item ids in button order; the same item may stand in several slots.
    std::vector<std::int32_t> consumablesInSlots;
    const ItemDataAbility* scratchItem = nullptr;

    void BindAbilityButtons() override;
    bool CanUseAbilities() override;
    void CreateAbilities() override;
    void CreateConsumables() override;
    void Initialize() override;
    void OnAbilitySelected(int itemType, int itemId, int slotIndex) override;

    void AddStoredConsumables();
    void AddSingleConsumables();

    // The item a slot names, or none.
    const ItemDataAbility* SlotItem(int slot) const;
    const ItemDataAbility* ConsumableItem(int slot) const;

private:
    void FitSlots();
};

}  // namespace VDR
