/*
 * Begins the base shot, then passes the action settings and the repeat flag to the weapons
 * manager; with no manager the base part still runs and no animation is requested.
 */
#include "game/combat/weapons/WeaponProjectileAnimated.h"

#include "game/combat/weapons/ActorWeaponsManager.h"
#include "platform/engine/Fields.h"

namespace VDR {

void WeaponProjectileAnimated::BeginShot() {
    WeaponProjectile::BeginShot();
    if (ActorWeaponsManager* m = weaponsManager.TryGet())
        m->PlayAttackAnimation(fullBodyAction, aimDuringAction, faceAimOnStart, actionId, repeatAnimation);
}

VDR_DERIVED_COMPONENT(WeaponProjectileAnimated, WeaponProjectile, actionId, fullBodyAction, aimDuringAction,
                      faceAimOnStart);
VDR_FIELD_RANGE(WeaponProjectileAnimated, actionId, 0, 9999);

}  // namespace VDR
