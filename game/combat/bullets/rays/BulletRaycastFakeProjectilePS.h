#pragma once
// The ray-cast bullet that looks like a projectile: the ray and its hits are settled on the first
// tick, while a visual projectile (a child) flies along the ray at 50 units a second and a trail
// is laid along the ray in one burst. The object goes back to its pool once the trail's particles
// have lived out, whether or not the visual has arrived.
#include "game/combat/bullets/rays/BulletRaycast.h"

namespace engine {
class ParticleSystem;
}

namespace VDR {

class BulletRaycastFakeProjectilePS : public BulletRaycast {
public:
    static constexpr float kProjectileSpeed = 50;
    static constexpr float kProjectileStart = 1;

    engine::Ref<engine::Transform> fakeProjectile;
    engine::Ref<engine::ParticleSystem> trailParticleSystem;
    float particlesPerMeter = 0;
    // The far end of the ray that the trail leaves bare.
    float particleLength = 0;

    float trailLifetime = 0;
    float projectileDistance = 0;
    float projectileSpeed = kProjectileSpeed;
    bool projectileFlying = false;

    void Tick() override;
    void CacheComponents() override;
    void EmitTrail(float length);

private:
    void ShowProjectile(bool on);
};

}  // namespace VDR
