#pragma once
// The spell that shoots from a point on its caster, the barrel end, along that point's facing: a
// networked projectile every client makes from its spawn record, or a pooled one on the owner
// that every other client replays from the spawn message, or the drawn projectile weapon's own
// volley with the spell's count, spread and share. It hands the aim the projectile's flight.
#include "game/combat/abilities/spells/AbilityMagic.h"
#include "game/combat/weapons/WeaponProjectile.h"
#include "platform/engine/FieldList.h"

namespace VDR {

VDR_STRUCT(UseWeaponToSpawnProjectileSettings, useWeaponToSpawnProjectile, projectileCount,
           projectilesArkAngle, projectilesDamageAndForceCoeff);

class AbilityMagicProjectile : public AbilityMagic {
public:
    engine::TemplateRef projectilePrefab;
    UseWeaponToSpawnProjectileSettings useWeaponSettings;
    bool passWeaponIdToNetworkBullet = false;
    engine::Ref<engine::Transform> barrelEndTransform;
    // Networked and weapon-made projectiles take the caster's own rotation, not the barrel's pitch.
    bool ignoreVerticalRotationOfBarrelEnd = false;
    bool networkedProjectile = false;

    void OnRemoteSpawn(float lag, const engine::Quaternion& rotation, const engine::Vector3& position,
                       int targetActorId) override;
    void OnInitialized() override;
    void Fire() override;
    void SetWeaponAiming(bool on) override;
    void BeginAction() override;
    std::string ConfigProblem() const override;

private:
    WeaponProjectile* DrawnProjectileWeapon() const;
    engine::Quaternion NetworkedRotation() const;
};

}  // namespace VDR
