#pragma once
// The shield melee weapon's hit volume: one Strike casts a fixed set of rays from the bullet's
// position, one along each ray transform's forward axis, and strikes every hittable target a ray
// reaches first, once per call. A ray ending on a wall or a foreign barrier shows one effect just
// short of it; consecutive rays on the same surface show it once.
#include <vector>

#include "game/combat/bullets/melee/BulletMelee.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace VDR {

class BulletMeleeRayShield : public BulletMelee {
public:
    static constexpr float kWallEffectSetback = 0.4f;

    std::vector<engine::Ref<engine::Transform>> rayTransforms;

    using BulletMelee::Strike;
    void Strike() override;
};

}  // namespace VDR
