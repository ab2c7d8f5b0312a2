#pragma once
// The stream that fires a projectile every hitEverySeconds from where it points, with a pitched
// shot sound and muzzle flashes; it answers the caster's aim with its projectile's flight.
#include <vector>

#include "game/combat/bullets/stream/BulletStream.h"

namespace engine {
class ParticleSystem;
}

namespace VDR {

class BulletStreamMachinegun : public BulletStream {
public:
    // ---- template values ----
    engine::TemplateRef projectilePrefab;
    std::vector<engine::Ref<engine::ParticleSystem>> muzzleFlashPs;

    void CacheComponents() override;
    Vector3 GetAimGravity() override;
    float GetAimProjectileSpeed() override;
    void SetStreamActive(bool on) override;
    std::string ConfigProblem() const override;

    void FireShot();

protected:
    void RunningTick(float dt) override;
    void OnFade() override;
};

}  // namespace VDR
