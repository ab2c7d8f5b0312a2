/*
 * Builds an NPC's slots from weaponSlotPacks in list order and draws the first, then applies
 * pending weapon states last, once the slots exist.
 */
#include "game/combat/weapons/ActorWeaponsManagerNPC.h"

#include "game/actor/ActorData.h"
#include "platform/engine/Fields.h"

namespace VDR {

void ActorWeaponsManagerNPC::CreateWeaponSlots() {
    for (const WeaponSlotPackNPC& pack : weaponSlotPacks)
        AddWeaponSlot(pack.itemDataWeaponPrimary, pack.itemDataWeaponSecondary);
    SelectWeaponSlot(0);
    // Only copies that are not ours take pending states; without ActorData nothing is applied.
    if (const ActorData* d = data(); d && !d->isMine) ApplyPendingWeaponStates();
}

VDR_DERIVED_COMPONENT(ActorWeaponsManagerNPC, ActorWeaponsManager, weaponSlotPacks);
VDR_FIELD_RANGE(WeaponSlotPackNPC, itemDataWeaponPrimary, 0, 32767);
VDR_FIELD_RANGE(WeaponSlotPackNPC, itemDataWeaponSecondary, 0, 32767);

}  // namespace VDR
