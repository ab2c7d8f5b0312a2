#pragma once
// The advanced melee weapon's hit volume: each ray Strike casts one ray along the blade from the
// bullet's pose and strikes every new target on it up to the first wall or barrier. Its struck
// targets are kept across the calls of one swing, until the weapon's ResetHits.
#include <array>

#include "game/combat/bullets/melee/BulletMelee.h"
#include "platform/engine/physics/RaycastHit.h"

namespace VDR {

class BulletMeleeAdvanced : public BulletMelee {
public:
    using BulletMelee::Strike;
    void Strike(float distance, const engine::Vector3& hitDirection) override;

private:
    std::array<engine::RaycastHit, 5> rayHits_;
};

}  // namespace VDR
