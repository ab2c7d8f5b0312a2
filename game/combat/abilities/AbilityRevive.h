#pragma once
// The revive action: the character kneels by a knocked-down teammate within reach and, at the
// fire, hands it the item's effects (the revive effect lifts it back onto its feet). Every client
// that runs the use hands them over; the health change lands where the teammate is controlled.
#include "game/combat/abilities/Ability.h"

namespace VDR {

class AbilityRevive : public Ability {
public:
    int reviveActionIndex = 304;

    void BeginAction() override;
    void Fire() override;

    // The nearest knocked-down teammate within maxRange of the body's edge; none without one.
    ActorData* FindReviveTarget() const;
};

}  // namespace VDR
