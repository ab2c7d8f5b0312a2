#pragma once
// How an item or ability hands an actor effect to its target: the effect record by id (-1: none),
// resolved by the effects' own table since the effects build on the item records and not the other
// way round, with its power and times.
#include <cstdint>

#include "platform/engine/FieldList.h"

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
VDR_STRUCT(ActorEffectActivator, actorEffectData, damageToPowerCoeff, effectPower, effectTimePrimary,
           effectTimeSecondary, activationType);

}  // namespace VDR
