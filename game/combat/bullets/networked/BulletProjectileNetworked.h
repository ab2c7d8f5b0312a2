#pragma once
// A projectile that exists on every client of a room. Each client flies its own copy on its rigid
// body; a copy that arrives late catches up with the owner's along the same physics. The owner
// alone decides the detonation (a contact its trigger accepts, or the end of the flight time) and
// sends its pose; every client then plays it there once: the local effect, the area damage (unless
// a networked follow-up takes over) and the fade of the trail and particles before the owner
// removes the object.
#include <cstdint>

#include "game/combat/bullets/networked/NetworkedBulletFields.h"
#include "game/combat/bullets/projectiles/BulletProjectile.h"
#include "platform/engine/physics/Collision.h"

namespace engine {
class ParticleSystem;
class Renderer;
class Rigidbody;
class TrailRenderer;
}  // namespace engine

namespace VDR {

class BulletProjectileNetworked : public BulletProjectile {
public:
    using Bullet::Explode;

    enum FlightState : int { Flying = 0, Lingering = 1, Finished = 2 };

    // ---- template values ----
    bool rotateToMoveDirection = false;
    Vector3 projectileRotationSpeed;  // degrees per second about rotationCenter's own axes
    engine::Ref<engine::Transform> rotationCenter;
    bool reduceDamageWithRadius = true;
    float explosionRadius = 5;
    float damageReduceDecreasePow = 0;
    NonNegativeFloat maxFlightTime{3};
    bool lingerAfterDetonation = true;  // set at wake from the trail and particles
    bool stopOnWallHit = false;
    DetonationTrigger detonationTrigger = DetonationTrigger::Never;
    DetonationFacing detonationFacing = DetonationFacing::AwayFromCamera;
    engine::Ref<engine::Renderer> projectileRenderer;
    engine::Ref<engine::TrailRenderer> trail;
    engine::Ref<engine::ParticleSystem> flightParticles;
    engine::Ref<engine::ParticleSystem> extraFlightParticles;
    engine::Ref<engine::GameObject> enemyTeamVisual;
    engine::Ref<engine::GameObject> ownTeamVisual;
    engine::TemplateRef detonationEffect;
    engine::TemplateRef detonationNetworkedBullet;
    float detonationBulletDuration = 0;

    // ---- state of the launch ----
    int flightState = Flying;
    float flightTimer = 0;
    float flightTimeLimit = 0;
    float lingerTime = 0;
    float lingerTimer = 0;
    float lingerTimeLimit = 0;
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<Collider> lastContact;
    Vector3 moveDelta;
    Vector3 lastPosition;
    Vector3 launchCameraPosition;
    std::int32_t syncedWeaponId = -1;
    // Detonations played on this client during this launch (at most one) and refused beyond it.
    int detonationsPlayed = 0;
    int detonationsRefused = 0;
    Vector3 detonationPosition;  // where this client played it
    // Catch-up steps the late copy ran at its spawn.
    int catchUpSteps = 0;

    virtual void Explode(const Vector3& position, const Quaternion& rotation, bool byContact);
    virtual void OnWeaponIdSynced(std::int32_t weaponId) { syncedWeaponId = weaponId; }

    void PrewarmHitEffects() override;
    void OnStartHook() override;
    void OnPoseHook(const Vector3& position, const Quaternion& rotation, bool byContact) override;
    void OnLaunchedHook() override;
    void CacheComponents() override;
    void ApplySpawnTimeOffset(float elapsed, float duration) override;
    void FixedTick() override;
    bool CanHitCollider(Collider* collider, bool flag) override;
    void OnProjectileHit(Collider* other) override;
    void OnStoppedHook() override;
    void OnTriggerEnter(Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    void ProbeAhead();
    void SetFlightVisuals(bool active);
    float ComputeLingerTime();
    Quaternion ComputeDetonationRotation();
    // This client owns the projectile (always without a bound view).
    virtual bool IsOwner() const;

    // The catch-up of a copy `elapsed` seconds late at step `dt`: the displacement after n - 1
    // steps (`before`) and after n (`after`), with n = elapsed / dt; false when n is 0.
    static bool CatchUp(const Vector3& startVelocity, const Vector3& gravityStep, float damping,
                        float elapsed, float dt, int& steps, Vector3& before, Vector3& after);

private:
    void RequestDetonation(const Quaternion& rotation, bool byContact);
    void RequestDestroy();
    float spawnElapsed_ = 0;
};

}  // namespace VDR
