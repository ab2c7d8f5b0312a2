#pragma once
// Minimal form, to be completed by the weapons subsystem: a weapon type as the damage pipeline,
// the block and the move speed read it.
#include <cstdint>

#include "game/core/GameEnums.h"

namespace VDR {

enum class WeaponArchType : std::int32_t { None = 0, Melee = 1, Ranged = 2 };

struct WeaponTypeData {
    std::int32_t id = 0;
    WeaponArchType weaponArchType = WeaponArchType::Melee;
    DamageStat weaponBonusStatsType = DamageStat::Strength;
    bool canBlock = false;
    bool twoHanded = false;
    float backstabCoefficient = 1.0f;
    float attackMovingSpeedFactor = 1.0f;
    float blockMovingSpeedFactor = 1.0f;
    float blockpower = 0.5f;
};

}  // namespace VDR
