#pragma once
// A weapon item: the weapon object an actor carries, the stat that scales its damage and the
// classes for which it takes both hands.
#include <vector>

#include "game/data/ItemData.h"

namespace VDR {

class ItemDataWeapon : public ItemData {
public:
    std::string template_;   // "template" in data: the weapon object
    bool twoHanded = false;  // the designers' mark; the rules read twoHandedForClasses
    DamageStat weaponDamageDependsOnStats = DamageStat::Strength;
    std::vector<bool> twoHandedForClasses;  // element c: class id c

    // False for a class id outside the array.
    bool IsTwoHandedForClass(int classId) const {
        return classId >= 0 && static_cast<size_t>(classId) < twoHandedForClasses.size() &&
               twoHandedForClasses[static_cast<size_t>(classId)];
    }
};

}  // namespace VDR
