#pragma once
// The weapon whose shot launches projectile bullets: a networked projectile created once on
// every client with the spawn data, or a local volley fanned around the spawn point with an even
// share of the shot's damage and stop force, sent to the other clients as its spawn pose.
#include <cstdint>
#include <vector>

#include "game/data/ActorEffectActivator.h"

#include "game/combat/weapons/ProjectileSpawnData.h"
#include "game/combat/weapons/Weapon.h"
#include "platform/engine/Template.h"

namespace VDR {

class Bullet;

// How a projectile spell borrows the drawn projectile weapon.
struct UseWeaponToSpawnProjectileSettings {
    bool useWeaponToSpawnProjectile = false;
    std::int32_t projectileCount = 0;
    float projectilesArkAngle = 0;
    float projectilesDamageAndForceCoeff = 0;
};

class WeaponProjectile : public Weapon {
public:
    engine::TemplateRef projectilePrefab;
    std::int32_t projectilesAmountToSpawn = 1;
    float projectilesArkAngle = 0;
    engine::Ref<engine::Transform> projectileSpawnPoint;
    bool sendProjectileSpawn = true;
    engine::TemplateRef muzzleEffectPrefab;
    bool shakeCamera = true;
    float cameraShakeAmount = 0.2f;
    std::int32_t ballisticsId = -1;  // id of the shot's ballistics record; below 0: none (sent as 0)
    std::int32_t BallisticsIdSent() const { return ballisticsId < 0 ? 0 : ballisticsId; }

    void PreparePools() override;
    void InitTransform() override;
    void ConsumeShot() override;
    // Another client's shot; the elapsed time is held to [0, the flight time over the range],
    // so a forged or stale send time cannot fling the volley anywhere.
    void SpawnNetworkProjectile(float elapsed, const engine::Vector3& position,
                                const engine::Quaternion& rotation, int targetActorId) override;
    void SpawnProjectiles(float elapsed, const engine::Vector3& position, const engine::Quaternion& rotation,
                          int targetActorId, int count, float arcAngle, float coefficient);
    void InstantiateNetworkProjectile();
    virtual void OnProjectilesSpawned();

    bool isNetworked() const { return networkedProjectile_; }
    engine::GameObject* spawnedProjectile() const { return spawnedProjectile_.TryGet(); }
    Bullet* spawnedBullet() const { return spawnedBullet_.TryGet(); }
    const net::ValueArray& projectileSpawnData() const { return projectileSpawnData_; }
    float MaxFlightTime() const;
    int volleysSpawned() const { return volleys_; }
    float cameraTraumaAdded() const { return cameraTrauma_; }

protected:
    engine::Vector3 SpawnPosition() const;
    engine::Quaternion SpawnRotation() const;
    // The spawn point's rotation turned towards the point a bot's aim looks at: the weapon is held
    // beside the aim pivot and level, and its shot would pass beside, over or under the target.
    engine::Quaternion ShotRotation() const;

    bool networkedProjectile_ = false;
    engine::Ref<engine::GameObject> spawnedProjectile_;
    engine::Ref<Bullet> spawnedBullet_;
    net::ValueArray projectileSpawnData_;
    int volleySize_ = 1;
    float volleyArcAngle_ = 0;
    float projectileShare_ = 1;
    int volleys_ = 0;
    std::vector<ActorEffectActivator> shotEffects_;  // this shot's copy, handed to each bullet
    static constexpr std::int32_t kVolleyReserved = 8;
    std::vector<engine::Ref<Bullet>> volleyBullets_;  // launched, their warnings held
    float cameraTrauma_ = 0;
};

}  // namespace VDR
