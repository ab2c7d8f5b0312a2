/*
 * Fires from the barrel end by one of three routes: a networked bullet, a local bullet, or a
 * volley from the drawn weapon. OnInitialized settles whether the networked route applies, and
 * Fire and OnRemoteSpawn both branch on that flag and on the weapon setting, so the two must stay
 * in step. Only the owner passes the check in Fire; for the local and weapon routes it then sends
 * the pose it used, and OnRemoteSpawn rebuilds the shot from that pose and the lag.
 */
#include "game/combat/abilities/spells/AbilityMagicProjectile.h"

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/abilities/AbilityNetwork.h"
#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/bullets/deferred/TemplateBullet.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/data/ItemDataWeapon.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace VDR {

void AbilityMagicProjectile::OnInitialized() {
    AbilityMagic::OnInitialized();
    // The weapon setting wins over the template's flag. It is tested first, so a weapon-made spell
    // never looks at projectilePrefab, which ConfigProblem lets it leave unset.
    networkedProjectile =
        !useWeaponSettings.useWeaponToSpawnProjectile && TemplateBullet::Of(projectilePrefab).hasNetworkAgent;
}

void AbilityMagicProjectile::SetWeaponAiming(bool on) {
    ActorWeaponsManager* weapons = weaponsManager.TryGet();
    // In weapon mode the spell has no bullet of its own whose speed and gravity could be handed
    // over.
    if (!weapons || useWeaponSettings.useWeaponToSpawnProjectile) return;
    const TemplateBullet& b = TemplateBullet::Of(projectilePrefab);
    weapons->SetAiming(on, overrideActiveWeaponAimingSettings, maxRange, b.speed,
                       engine::Vector3(0, -1, 0) * (b.gravityFactor * 9.81f));
}

void AbilityMagicProjectile::BeginAction() {
    AbilityMagic::BeginAction();
    EnterCastAnimation(CastPose::WholeBody, turnToAimDuringFireAnimation);
}

WeaponProjectile* AbilityMagicProjectile::DrawnProjectileWeapon() const {
    const ActorWeaponsManager* weapons = weaponsManager.TryGet();
    // The cast gives null for an empty hand as well as for a weapon of another kind, so callers
    // have one test to make.
    return weapons ? dynamic_cast<WeaponProjectile*>(weapons->primaryWeapon()) : nullptr;
}

engine::Quaternion AbilityMagicProjectile::NetworkedRotation() const {
    // The flag works only with actor data at hand; without it the barrel's rotation is used after
    // all, and identity if there is no barrel either.
    if (ignoreVerticalRotationOfBarrelEnd)
        if (const ActorData* data = actorData.TryGet()) return data->transform()->rotation();
    const engine::Transform* barrel = barrelEndTransform.TryGet();
    return barrel ? barrel->rotation() : engine::Quaternion::identity;
}

void AbilityMagicProjectile::Fire() {
    AbilityMagic::Fire();
    if (!IsLocallyOwned()) return;
    const int target = GetTargetActorId();
    const engine::Transform* barrel = barrelEndTransform.TryGet();
    // A spell without a barrel end shoots from its own position.
    const engine::Vector3 position = barrel ? barrel->position() : transform()->position();

    if (networkedProjectile) {
        engine::GameObject* go = SpawnNetworkBullet(projectilePrefab, position, NetworkedRotation(),
                                                    spawnedObjectLifetime, target);
        lastSpawnedObject = go;
        // Offline without a view, or refused by the service: nothing to tag.
        BulletNetworkAgent* agent = go ? go->GetComponent<BulletNetworkAgent>() : nullptr;
        // The id is passed on only when the whole chain exists: the agent, the weapons manager, a
        // primary weapon and its item. Any gap leaves the bullet untagged but still in flight.
        if (agent && passWeaponIdToNetworkBullet)
            if (const ActorWeaponsManager* weapons = weaponsManager.TryGet())
                if (const Weapon* w = weapons->primaryWeapon(); w && w->item())
                    agent->SyncWeaponId(w->item()->itemId);
        // Leaving here skips the spawn message, which copies would drop for this route.
        return;
    }

    engine::Quaternion rotation;
    if (useWeaponSettings.useWeaponToSpawnProjectile) {
        // The rotation is kept in a variable outside the branch because the message below must
        // carry the same one the volley used.
        rotation = NetworkedRotation();
        if (WeaponProjectile* weapon = DrawnProjectileWeapon())
            weapon->SpawnProjectiles(0, position, rotation, target, useWeaponSettings.projectileCount,
                                     useWeaponSettings.projectilesArkAngle,
                                     useWeaponSettings.projectilesDamageAndForceCoeff);
    } else {
        // This route follows the barrel fully, pitch included, whatever
        // ignoreVerticalRotationOfBarrelEnd says.
        rotation = barrel ? barrel->rotation() : transform()->rotation();
        SpawnLocalBullet(projectilePrefab, 0, position, rotation, spawnedObjectLifetime, target);
    }
    // The copies replay the pose this client used.
    abilitynet::SendSpawn(*this, position, rotation, target);
}

void AbilityMagicProjectile::OnRemoteSpawn(float lag, const engine::Quaternion& rotation,
                                           const engine::Vector3& position, int targetActorId) {
    AbilityMagic::OnRemoteSpawn(lag, rotation, position, targetActorId);
    if (networkedProjectile) {
        DropReplay("for a networked projectile, which its record brings");
        return;
    }
    if (useWeaponSettings.useWeaponToSpawnProjectile) {
        WeaponProjectile* weapon = DrawnProjectileWeapon();
        // AcceptReplay comes first in the test, so it is called even when no projectile weapon is
        // drawn, then with a flight time of 0. The volley itself needs both an accepted replay and
        // a weapon.
        if (!AcceptReplay(position, lag, weapon ? weapon->MaxFlightTime() : 0) || !weapon) return;
        // The count, angle and coefficient come from this client's own settings; the message
        // supplies only the lag, the pose and the target.
        weapon->SpawnProjectiles(lag, position, rotation, targetActorId, useWeaponSettings.projectileCount,
                                 useWeaponSettings.projectilesArkAngle,
                                 useWeaponSettings.projectilesDamageAndForceCoeff);
        return;
    }
    if (!AcceptReplay(position, lag, FlightTime(projectilePrefab, spawnedObjectLifetime))) return;
    // The lag takes the place of the 0 the owner passed, and the target is the one the owner
    // chose.
    SpawnLocalBullet(projectilePrefab, lag, position, rotation, spawnedObjectLifetime, targetActorId);
}

std::string AbilityMagicProjectile::ConfigProblem() const {
    if (std::string p = AbilityMagic::ConfigProblem(); !p.empty()) return p;
    if (!useWeaponSettings.useWeaponToSpawnProjectile)
        if (std::string p = BulletTemplateProblem("projectilePrefab", projectilePrefab); !p.empty()) return p;
    if (!barrelEndTransform.TryGet()) return "barrelEndTransform: not set";
    // The field's range admits 0, which is fine for a spell that ignores the count, so the lower
    // limit of 1 is checked only in weapon mode.
    if (useWeaponSettings.useWeaponToSpawnProjectile && useWeaponSettings.projectileCount < 1)
        return "useWeaponSettings.projectileCount: below 1";
    return {};
}

VDR_DERIVED_COMPONENT(AbilityMagicProjectile, AbilityMagic, projectilePrefab, useWeaponSettings,
                      passWeaponIdToNetworkBullet, barrelEndTransform, ignoreVerticalRotationOfBarrelEnd);
VDR_FIELD_RANGE(UseWeaponToSpawnProjectileSettings, projectileCount, 0, 100);
VDR_FIELD_RANGE(UseWeaponToSpawnProjectileSettings, projectilesArkAngle, 0, 360);
VDR_FIELD_RANGE(UseWeaponToSpawnProjectileSettings, projectilesDamageAndForceCoeff, 0, 100);

}  // namespace VDR
