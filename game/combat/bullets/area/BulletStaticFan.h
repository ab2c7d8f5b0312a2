#pragma once
// A static bullet that sprays, once, a fan of child bullets from where it stands, sharing its
// damage and knock-back out among them; it lives as long as its longest particle lifetime, some
// of its systems fitted so their particles cover the shot's range.
#include "game/combat/bullets/area/BulletStatic.h"

namespace VDR {

class BulletStaticFan : public BulletStatic {
public:
    // ---- template values ----
    int childBulletsCount = 1;
    float spread = 15;
    engine::TemplateRef projectilePrefab;
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystemsSetSprayDistance;

    // ---- run-time state ----
    engine::Ref<BulletNetworkAgent> fanNetworkAgent;
    float childDamage = 0;
    float childKnockBackForce = 0;
    int childIndex = 0;
    Quaternion childRotationOffset;

    void CacheComponents() override;
    void OnLaunchedHook() override;
    void Tick() override;
    std::string ConfigProblem() const override;

    void SpawnChildren();
    // The yaw of child `index` of `count` over `spread` degrees; a single child flies straight.
    static float ChildYaw(int index, int count, float spread);
};

}  // namespace VDR
