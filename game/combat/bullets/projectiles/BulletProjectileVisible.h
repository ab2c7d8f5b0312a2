#pragma once
// The projectile the player sees (arrow, bolt, thrown weapon, spell missile): it stops at its
// first hit that is not ignored, may spin, turn along its arc, repeat its warning, stick into
// what it hit and fade its trail before going back to the pool. A late network copy catches up
// the flight time it lost.
#include <cstdint>
#include <memory>
#include <vector>

#include "game/combat/bullets/projectiles/BulletProjectile.h"
#include "platform/engine/math/Gradient.h"

namespace engine {
class Material;
class Mesh;
class ParticleSystem;
class Renderer;
class TrailRenderer;
}  // namespace engine

namespace VDR {

class BulletProjectileVisible : public BulletProjectile {
public:
    bool attachToHittedTransform = false;
    bool rotateToMoveDirection = false;
    float maxTrailFadeTime = 0;
    float maxWaitBeforeDestroyTime = 0;
    bool recycleImmediatelyAfterHit = false;
    engine::Ref<engine::Renderer> myRenderer;
    engine::Ref<engine::ParticleSystem> myParticleSystem;
    engine::Ref<engine::TrailRenderer> myTrailRenderer;
    Vector3 projectileRotationSpeed;
    engine::Ref<engine::Transform> rotationCenter;

    engine::Ref<engine::Transform> spinPivot;
    Quaternion pivotStartRotation;
    bool isSpinning = false;
    std::vector<float> initialAlphas;
    std::int32_t alphaKeyCount = 0;
    std::vector<engine::GradientAlphaKey> fadeAlphaKeys;
    engine::Gradient trailGradient;
    float trailFadeFactor = 1;
    float trailFadeElapsed = 0, waitElapsed = 0;
    engine::Ref<engine::Transform> attachTarget;
    float rewarnTimer = 0;
    float rewarnInterval = 1.0f;
    std::int32_t catchUpSteps = 0;
    Vector3 catchUpGravityStep, catchUpStep, catchUpOffset, catchUpPreviousOffset, catchUpVelocity;

    void SetAppearance(std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material);

    void CacheComponents() override;
    void ApplySpawnTimeOffset(float elapsed, float lifetime) override;
    void OnLaunchedHook() override;
    void WarnOnLaunch() override;
    void FixedTick() override;
    void OnProjectileHit(Collider* other) override;
    void OnStoppedHook() override;

    void OnTriggerEnter(Collider* other) override;
    void OnTriggerStay(Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // True while lingering after the flight (stuck or hidden, trail fading).
    bool lingering() const { return lingering_; }

private:
    engine::Coroutine WaitAndRecycle(engine::Ref<engine::Transform> attachToTransform);
    void Recycle();

    // A caught-up flight that already covered its range is spent: Setup does not launch it.
    bool spent_ = false;
    bool lingering_ = false;
    // Where the projectile sits in its target's frame while stuck in it.
    Vector3 stuckLocalPosition_;
    Quaternion stuckLocalRotation_;
};

}  // namespace VDR
