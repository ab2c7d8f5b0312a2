#pragma once
// A wave that rolls forward once warmed up: each damage tick it hits every actor in a capsule
// from `raycastOrigin` to the first wall or other team's barrier ahead, and it carries its visual
// effect ahead of itself in straight segments projected onto the level.
#include "game/combat/bullets/area/AreaQuery.h"
#include "game/combat/bullets/area/BulletStatic.h"

namespace VDR {

class BulletStaticWave : public BulletStatic {
public:
    static constexpr float kRayLength = 30;
    static constexpr float kLeadFactor = 1.75f;

    // ---- template values ----
    engine::Ref<engine::Transform> raycastOrigin;
    engine::Ref<engine::Transform> vfxOrigin;
    float damageTickTime = 0.25f;
    float damageRadius = 1;
    float castEffectForwardInTime = 10;
    float audioFadeSpeed = 1;

    // ---- run-time state ----
    float tickTimer = 0;
    float effectSegmentDuration = 0;
    float effectSegmentTimer = 0;
    float tickDamageFactor = 0;
    std::int32_t hitCount = 0;
    Vector3 rayHitPoint, effectFrom, effectTo;

    void ApplySpawnTimeOffset(float elapsed, float activeTime) override;
    void OnLaunchedHook() override;
    void Tick() override;
    std::string ConfigProblem() const override;

    void DamageTick();
    Vector3 ProjectAlongRay(const Vector3& point);

private:
    void PlaceEffect();
    AreaQuery query_;
};

}  // namespace VDR
