#pragma once
// Resistance and restriction records serialised inside actor and effect records.
#include <cstdint>

namespace VDR {

// A damage factor against weapons of one weapon type (the weapon type's id; -1 none).
struct ResistanceToWeaponType {
    std::int32_t weaponTypeData = -1;
    float resistance = 1;
};

// A damage factor against one damage type of the bullets (0 to 7).
struct ResistanceToDamageType {
    std::int32_t damageType = 0;
    float resistance = 1;
};

// While an effect is active these counts add to the actor's blocks.
struct Restrictions {
    std::int32_t forbidAttack = 0;
    std::int32_t forbidSkills = 0;
    std::int32_t forbidSpecailMoves = 0;
};

}  // namespace VDR
