#pragma once
// A ranged-weapon attack played as a skill: the action is a full-body attack animation; any shot
// is the active weapon's, raised by the animation's own weapon event.
#include "game/combat/abilities/Ability.h"

namespace VDR {

class AbilityRangedWeapon : public Ability {
public:
    bool turnToAimDuringFireAnimation = false;
    int attackAnimationId = 0;

    void BeginAction() override;
};

}  // namespace VDR
