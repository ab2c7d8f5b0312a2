#pragma once
// A player's (or bot's) weapons: two slots from the two weapon sets of its equipment set.
#include "game/combat/weapons/ActorWeaponsManager.h"

namespace VDR {

class ActorWeaponsManagerPlayer : public ActorWeaponsManager {
protected:
    void CreateWeaponSlots() override;
};

}  // namespace VDR
