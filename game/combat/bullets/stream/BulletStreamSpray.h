#pragma once
// The spray a stream spell holds on its caster: every hitEverySeconds it throws one pooled
// projectile, which does the hurting, from where it points, and refits its spray particles to
// end at the first wall or other team's barrier ahead. Switched off, the particles stop at once
// and its looping sound fades out.
#include <vector>

#include "game/combat/bullets/stream/BulletStream.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

class BulletStreamSpray : public BulletStream {
public:
    // ---- template values ----
    engine::TemplateRef projectilePrefab;
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystemsSetSprayDistance;
    float dragFactor = 2;

    // ---- run-time state ----
    // The last refitted system's main module.
    engine::ParticleMainModule cachedMainModule;

    void CacheComponents() override;
    void OnLaunchedHook() override;
    void SetStreamActive(bool on) override;
    std::string ConfigProblem() const override;

    void EmitProjectile();
    void MeasureSprayDistance();
    // Fits each refitted system's particles to live dragFactor times their flight over `distance`.
    void SetSprayDistance(float distance);

protected:
    void RunningTick(float dt) override;
    void OnFade() override;
};

}  // namespace VDR
