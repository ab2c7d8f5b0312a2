#pragma once
// Minimal form, to be completed by the weapons subsystem: a weapon type as the damage pipeline,
// the block, the move speed and the animation read it.
#include <cstdint>

#include "game/animation/AnimationEnums.h"
#include "game/core/GameEnums.h"
#include "platform/engine/math/Vector3.h"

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
    // What the animation side reads: the animator's block and weapon poses, the idle hold, the
    // IK mode and the Euler offsets (degrees) added to the head and spine aim.
    std::int32_t blockPoseId = 0;
    bool enableIkIfIdle = false;
    std::int32_t weaponPoseTypeId = 0;
    IkMode ikMode = IkMode::None;
    engine::Vector3 IKOffsetAimingHead;
    engine::Vector3 IKOffsetAimingBody;
};

}  // namespace VDR
