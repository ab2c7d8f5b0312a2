#pragma once
// A bullet that, the moment it is set up, fans out into child bullets of another template with
// an equal share of its damage and force each, and goes straight back to the pool.
#include <cstdint>

#include "game/combat/bullets/Bullet.h"

namespace VDR {

class BulletMultiplyer : public Bullet {
public:
    std::int32_t childBulletsCount = 1;
    engine::TemplateRef childBulletPrefab;
    float spreadX = 2;
    float spreadY = 2;
    bool chaoticSpread = true;

    std::int32_t childIndex = 0;
    float childDamage = 0;
    float childForce = 0;
    Quaternion childOffset;

    void PrewarmHitEffects() override;
    void OnLaunchedHook() override;
};

}  // namespace VDR
