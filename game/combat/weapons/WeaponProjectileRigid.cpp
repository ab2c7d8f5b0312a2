/*
 * Fires inside BeginShot itself, and compares the aiming state with its last value on each trigger
 * call, so that SetAimPose is called only when that state flips.
 */
#include "game/combat/weapons/WeaponProjectileRigid.h"

#include "game/combat/weapons/ActorWeaponsManager.h"
#include "platform/engine/Fields.h"

namespace VDR {

void WeaponProjectileRigid::SetTriggerHeld(bool held) {
    WeaponProjectile::SetTriggerHeld(held);
    aiming_ = isFiring() || triggerHeld;
    if (aiming_ != wasAiming_)
        if (ActorWeaponsManager* m = weaponsManager.TryGet()) m->SetAimPose(held);
    wasAiming_ = aiming_;
}

void WeaponProjectileRigid::BeginShot() {
    WeaponProjectile::BeginShot();
    ConsumeShot();
}

VDR_DERIVED_COMPONENT(WeaponProjectileRigid, WeaponProjectile);

}  // namespace VDR
