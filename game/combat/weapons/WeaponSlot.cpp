/*
 * Manages a slot's two weapon objects through replacement, mounting and dropping. Setting a weapon
 * recycles the one it replaces, and the primary's type decides whether the secondary is hidden, a
 * flag that SetActive and DropWeapons both follow. The item ids are separate values that none of
 * this changes.
 */
#include "game/combat/weapons/WeaponSlot.h"

#include "game/actor/ComponentFinder.h"
#include "game/actor/animation/IKTargeting.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/Weapon.h"
#include "game/combat/weapons/melee/WeaponMelee.h"
#include "game/core/ObjectPoolExtensions.h"
#include "platform/engine/GameObject.h"

namespace VDR {

void WeaponSlot::Release(engine::Ref<Weapon>& weapon) {
    if (Weapon* old = weapon.TryGet()) {
        // The model may hang on a socket of the actor: bring it home before the object goes.
        if (engine::Transform* model = old->weaponModel.TryGet()) model->SetParent(old->transform(), false);
        ObjectPoolExtensions::Recycle(old->gameObject());
    }
    weapon.Reset();
}

void WeaponSlot::SetWeaponPrimary(Weapon* weapon) {
    // Setting the same weapon again has to end here, because Release would recycle the very weapon
    // the slot is about to keep.
    if (weapon == weaponPrimary_.TryGet()) return;
    Release(weaponPrimary_);
    weaponPrimary_ = weapon;
    if (weapon) hideSecondaryWeapon_ = weapon->type() && weapon->type()->twoHanded;
}

void WeaponSlot::SetWeaponSecondary(Weapon* weapon) {
    if (weapon == weaponSecondary_.TryGet()) return;
    Release(weaponSecondary_);
    weaponSecondary_ = weapon;
}

void WeaponSlot::SetActive(ComponentFinder& finder, bool active) {
    ActorWeaponsManager* manager = finder.weaponsManager.TryGet();
    auto socket = [&](Weapon* w, WeaponHand hand) -> engine::Transform* {
        // Without a manager there is no socket to offer, and Mount receives null.
        return manager ? manager->GetSocket(active, w->type(), hand) : nullptr;
    };
    if (Weapon* p = WeaponPrimary()) {
        // A two-handed melee weapon places the second hand on its grip.
        auto* melee = dynamic_cast<WeaponMelee*>(p);
        IKTargeting* ik = finder.ikTargeting.TryGet();
        // The aim pivot is adjusted only when the slot is being drawn and the actor has an IK
        // component; stowing skips this step.
        if (active && melee && ik && melee->type() && melee->type()->twoHanded)
            ik->SetAimPivotOffsets(-melee->twoHandedGripOffset, melee->twoHandedHandShift);
        p->Mount(active, socket(p, WeaponHand::Primary));
    }
    if (Weapon* s = WeaponSecondary()) {
        // A hidden secondary is mounted as inactive with no socket even when the slot itself is
        // being drawn.
        if (hideSecondaryWeapon_)
            s->Mount(false, nullptr);
        else
            s->Mount(active, socket(s, WeaponHand::Secondary));
    }
}

void WeaponSlot::DropWeapons(const engine::Vector3& force) {
    if (Weapon* p = WeaponPrimary()) p->Detach(force);
    if (Weapon* s = WeaponSecondary(); s && !hideSecondaryWeapon_) s->Detach(force);
}

}  // namespace VDR
