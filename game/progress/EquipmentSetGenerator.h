#pragma once
// Builds equipment sets by rule: a bot's random loadout for a class and level, and the default
// character of a saved-set slot. Random sets draw only on the item tables, the class records and
// the colour generator, in a fixed order from the shared random source.
#include <array>
#include <cstdint>
#include <vector>

#include "game/actor/EquipmentSet.h"
#include "game/data/ProgressRecords.h"
#include "platform/engine/Component.h"

namespace VDR {

class ItemData;
class ItemDataWeapon;

class EquipmentSetGenerator : public engine::Behaviour {
public:
    static EquipmentSetGenerator* GetInstance();

    // Fills and returns the one scratch set; valid until the next call.
    EquipmentSet& GenerateRandomSet(std::int32_t classId, std::int32_t level);
    // A new set of class 0 for the slot; the caller owns it.
    EquipmentSet CreateDefaultSet(std::int32_t setIndex, std::int32_t unlockState);

    void Awake() override;

    // The window of item level requirements, both ends included.
    static void GetItemLevelWindow(std::int32_t level, std::int32_t& minLevel, std::int32_t& maxLevel);
    // Three points per level shared over the attributes in proportion to the start values, each
    // weight raised by its draw (0 to 0.15) of the total; no attribute above 255.
    static EquipmentSetGeneratorRecord ShareAttributePoints(const std::array<std::int32_t, 4>& starts,
                                                            const std::array<float, 4>& draws,
                                                            std::int32_t level);

private:
    EquipmentSetGeneratorRecord RollAttributePoints(std::int32_t classId, std::int32_t level);
    std::int32_t PickRandomItemId(std::int32_t classId, ItemType itemType, std::int32_t minLevel,
                                  std::int32_t maxLevel);
    void PickWeapons(std::int32_t classId, std::int32_t minLevel, std::int32_t maxLevel);
    const ItemDataWeapon* PickWeaponForSlot(std::int32_t classId, std::int32_t weaponSlot);
    // The slot's pick, else the class default, else any weapon the class may carry there.
    const ItemDataWeapon* WeaponOrFallback(std::int32_t classId, std::int32_t weaponSlot,
                                           const ItemData* classDefault);
    void PickSkills(std::int32_t classId, std::int32_t maxLevel);

    const std::vector<const ItemData*>* currentItems = nullptr;
    std::vector<std::int32_t> candidateIds;
    std::vector<const ItemData*> candidateItems;
    std::vector<const ItemData*> slotCandidates;
    EquipmentSet scratchSet;
    const ItemData* currentItem = nullptr;
    const ItemDataWeapon* currentWeapon = nullptr;
    std::int32_t primaryWeaponId0 = 0, secondaryWeaponId0 = 0, primaryWeaponId1 = 0, secondaryWeaponId1 = 0;
    std::int32_t skillId0 = -1, skillId1 = -1, skillId2 = -1;
};

}  // namespace VDR
