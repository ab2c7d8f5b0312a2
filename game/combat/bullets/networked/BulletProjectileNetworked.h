#pragma once
// Minimal form, to be completed by the networked projectile bullets: a projectile that exists on
// every client. It flies straight or under its gravity, hits its first target that is not
// ignored, and its owner removes it over the network once, at a hit or at its range. It keeps
// the weapon id that "SyncWeaponIdRPC" hands it.
#include <cstdint>

#include "game/combat/bullets/projectiles/BulletProjectile.h"

namespace VDR {

class BulletProjectileNetworked : public BulletProjectile {
public:
    std::int32_t syncedWeaponId = -1;

    virtual void OnWeaponIdSynced(std::int32_t weaponId) { syncedWeaponId = weaponId; }

    void CacheComponents() override;
    void OnLaunchedHook() override;
    void FixedTick() override;
    void OnProjectileHit(Collider* other) override;
    void OnStoppedHook() override;
    void OnTriggerEnter(Collider* other) override;
};

}  // namespace VDR
