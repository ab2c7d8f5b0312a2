#pragma once
// Stand-in, taking only what the item records need, for the actor effects' activator record: the
// effects subsystem completes it. The effect record is named by its id (-1: none) and resolved by
// the effects' own table, since the effects build on the item records and not the other way round.
#include <cstdint>

namespace VDR {

struct ActorEffectActivator {
    std::int32_t actorEffectData = -1;
    float damageToPowerCoeff = 0;
    float effectPower = 0;
    float effectTimePrimary = 0;
    float effectTimeSecondary = 0;
    std::int32_t activationType = 0;

    bool hasEffectData() const { return actorEffectData >= 0; }
    void CopyTo(ActorEffectActivator& target) const { target = *this; }
};

}  // namespace VDR
