/*
 * Builds a player's two slots from its equipment set and draws the first, then settles the weapon
 * states: the owner sends its own, while other copies apply what is pending.
 */
#include "game/combat/weapons/ActorWeaponsManagerPlayer.h"

#include "game/actor/ActorData.h"
#include "game/actor/ActorNetworkLink.h"
#include "game/actor/EquipmentSet.h"
#include "platform/engine/Fields.h"

namespace VDR {

void ActorWeaponsManagerPlayer::CreateWeaponSlots() {
    const ActorData* d = data();
    // Without an equipment set no slot is added or drawn.
    if (!d || !d->equipmentSet) return;
    const EquipmentSet& set = *d->equipmentSet;
    AddWeaponSlot(set.wp0, set.ws0);
    AddWeaponSlot(set.wp1, set.ws1);
    SelectWeaponSlot(0);
    if (d->isMine) {
        if (ActorNetworkLink* agent = d->GetComponent<ActorNetworkLink>())
            agent->SendWeaponsSet(CollectWeaponStates());
    } else {
        ApplyPendingWeaponStates();
    }
}

VDR_DERIVED_COMPONENT(ActorWeaponsManagerPlayer, ActorWeaponsManager);

}  // namespace VDR
