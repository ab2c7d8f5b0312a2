#pragma once
// The spell that acts where its caster stands: at the fire it hands the item's target effects to
// the caster, to the allies or to the enemies inside a sphere of maxRange around it, as its three
// switches say. It makes no bullet; the local player sees the sphere's marker while preparing.
// Every client runs the fire itself; a synced effect goes to an actor only where it is simulated.
#include "game/combat/abilities/spells/AbilityMagic.h"

namespace VDR {

class ActorEffectData;

class AbilityMagicStationaryEffect : public AbilityMagic {
public:
    bool applyEffectToMe = false;
    bool applyEffectToAllies = false;
    bool applyEffectToEnemies = false;

    engine::Vector3 castPosition;
    float targetDistance = 0;
    // Colliders the last fire's sphere query examined (at most the shared buffer's 12).
    int examinedColliders = 0;

    void Activate() override;
    void Fire() override;
    void BeginAction() override;
    void Reset() override;
};

}  // namespace VDR
