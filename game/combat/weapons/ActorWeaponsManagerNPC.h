#pragma once
// An NPC's weapons: one slot per weapon pair set on its template, slot 0 drawn at start.
#include <vector>

#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/WeaponSlot.h"
#include "platform/engine/FieldList.h"

namespace VDR {

VDR_STRUCT(WeaponSlotPackNPC, itemDataWeaponPrimary, itemDataWeaponSecondary);

class ActorWeaponsManagerNPC : public ActorWeaponsManager {
public:
    std::vector<WeaponSlotPackNPC> weaponSlotPacks;

protected:
    void CreateWeaponSlots() override;
};

}  // namespace VDR
