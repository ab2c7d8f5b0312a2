#pragma once
// Small records of the progress code: the stat sums of one weapon set, the points the random
// equipment generator rolled, and the cloud-save record of the four exported texts.
#include <cstdint>
#include <string>

#include "game/data/ItemData.h"

namespace VDR {

struct StatsPackage {
    std::int32_t strengthBonus = 0;
    std::int32_t vitalityBonus = 0;
    std::int32_t dexterityBonus = 0;
    std::int32_t intelligenceBonus = 0;
    std::int32_t defencePhysical = 0;
    std::int32_t defenceArcane = 0;
    std::int32_t defenceFire = 0;
    std::int32_t defenceFrost = 0;
    std::int32_t defenceNature = 0;
    std::int32_t defenceHoly = 0;
    std::int32_t defenceShadow = 0;
    float weight = 0;
    float damage = 0;
    float attackSpeed = 0;

    // Adds the item's fields of the same names; none does nothing. Nothing is capped.
    void AddItem(const ItemData* item) {
        if (!item) return;
        strengthBonus += item->strengthBonus;
        vitalityBonus += item->vitalityBonus;
        dexterityBonus += item->dexterityBonus;
        intelligenceBonus += item->intelligenceBonus;
        defencePhysical += item->defencePhysical;
        defenceArcane += item->defenceArcane;
        defenceFire += item->defenceFire;
        defenceFrost += item->defenceFrost;
        defenceNature += item->defenceNature;
        defenceHoly += item->defenceHoly;
        defenceShadow += item->defenceShadow;
        weight += item->weight;
        damage += static_cast<float>(item->damage);
        attackSpeed += item->attackSpeed;
    }
    void Clear() { *this = StatsPackage{}; }
};

struct EquipmentSetGeneratorRecord {
    std::int32_t strengthPoints = 0;
    std::int32_t vitalityPoints = 0;
    std::int32_t dexterityPoints = 0;
    std::int32_t intelligencePoints = 0;
};

// The cloud-save record: unlocks, class levels, wallet and equipment sets, as exported texts.
struct UserData {
    std::string u, l, c, s;
    UserData(std::string unlocks, std::string levels, std::string currency, std::string sets)
        : u(std::move(unlocks)), l(std::move(levels)), c(std::move(currency)), s(std::move(sets)) {}
};

}  // namespace VDR
