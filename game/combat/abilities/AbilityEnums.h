#pragma once
// The enumerations of abilities. Their numbers are design data (ability items and templates) and
// travel as plain 32-bit integers. Kept apart from Ability.h so the AI can name the kinds cheaply.
#include <cstdint>

#include "game/core/GameEnums.h"

namespace VDR {

// The phase of one use of an ability.
enum class AbilityPhase : std::int32_t { Idle = 0, Preparation = 1, Action = 2, Recovery = 3 };

// The kind of an ability: the key of the manager's range table and of the AI's choice. No
// behaviour depends on Type1, Type4 and Type5.
enum class AbilityType : std::int32_t {
    Attack = 0,
    Type1 = 1,
    AllySupport = 2,
    HealAllies = 3,
    Type4 = 4,
    Type5 = 5,
    Unconditional = 6,
    HealSelf = 7,
    RestoreStamina = 8,
    RestoreMana = 9,
    Revive = 10,
};
inline constexpr int kAbilityTypeCount = 11;

// Which of the actor's stat-scaled damage multipliers scales an ability's power.
using PowerStat = DamageStat;

// The game camera's modes; the camera takes the offset of that name.
enum class CameraMode : std::int32_t {
    Regular = 0,
    RegularCentered = 1,
    ArealAim = 2,
    ArealCenteredAim = 3,
    Knocked = 4,
};

}  // namespace VDR
