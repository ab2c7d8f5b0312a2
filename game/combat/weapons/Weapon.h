#pragma once
// Minimal form, to be completed by the weapons subsystem: a weapon in hand as the animation
// events drive it. It remembers the hit set-up of the last fire and counts its shots.
#include <cstdint>

#include "platform/engine/Component.h"

namespace VDR {

struct WeaponTypeData;

class Weapon : public engine::Component {
public:
    float attackSpeed = 60;           // attacks per minute
    float animationRepeatFactor = 1;  // attacks per animation
    const WeaponTypeData* weaponTypeData = nullptr;

    // The hit values of the next shot, as an animation event hands them over.
    struct HitSetup {
        std::int32_t slot = 0;
        std::int32_t fireMode = 0;
        std::int32_t forceDirectionMode = 0;
        float damageCoefficient = 1;
        float blockPierceCoefficient = 0;
        float forceCoefficient = 1;
        float slashArcAngle = 0;
        float slashRoll = 0;
        float slashTime = 0;
    };
    HitSetup hitSetup;
    int hitSetups = 0;  // times a record was handed over
    int shots = 0;
    int bowState = 0;

    // Seconds one attack takes.
    float GetAttackTime() const;
    void SetupHit(const HitSetup& setup) {
        hitSetup = setup;
        ++hitSetups;
    }
    void Fire() { ++shots; }
    // Bow and crossbow draw state; nothing for other weapons.
    void SetBowState(int state) { bowState = state; }
};

}  // namespace VDR
