#pragma once
// A weapon type: how weapons of one kind behave around their owner (arch type, block, speed
// factors, sockets, pose). Shared design data, loaded once and never changed while the game runs.
#include <cstdint>

#include "game/animation/AnimationEnums.h"
#include "game/core/GameEnums.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

enum class WeaponArchType : std::int32_t { None = 0, Melee = 1, Ranged = 2 };

// Fifteen sockets on the skeleton; 4 shares 1's node and 8 shares 5's.
enum class WeaponSocketType : std::int32_t {
    S0 = 0,
    S1,
    S2,
    S3,
    S4,
    S5,
    S6,
    S7,
    S8,
    S9,
    S10,
    S11,
    S12,
    S13,
    S14
};
inline constexpr int kWeaponSocketTypeCount = 15;

using WeaponBonusStatsType = DamageStat;

struct WeaponTypeData {
    std::int32_t id = 0;
    WeaponArchType weaponArchType = WeaponArchType::Melee;
    WeaponBonusStatsType weaponBonusStatsType = DamageStat::Strength;
    bool canBlock = false;
    bool twoHanded = false;
    float backstabCoefficient = 1.0f;
    float attackMovingSpeedFactor = 1.0f;
    float blockMovingSpeedFactor = 1.0f;
    float blockpower = 0.5f;
    WeaponSocketType weaponSocketTypeActivePrimary = WeaponSocketType::S1;
    WeaponSocketType weaponSocketTypeActiveSecondary = WeaponSocketType::S5;
    WeaponSocketType weaponSocketTypeInactivePrimary = WeaponSocketType::S9;
    WeaponSocketType weaponSocketTypeInactiveSecondary = WeaponSocketType::S11;
    float groundHitEffectOffset = 1.0f;
    float groundHitEffectLength = 1.2f;
    bool overridePrimaryWeaponData = false;
    bool enableIkIfIdle = false;
    std::int32_t blockPoseId = 0;
    std::int32_t weaponPoseTypeId = 0;
    IkMode ikMode = IkMode::None;
    engine::Vector3 IKOffsetAimingHead;
    engine::Vector3 IKOffsetAimingBody;
    engine::Vector3 IKOffsetBlockingBody;
};

}  // namespace VDR
