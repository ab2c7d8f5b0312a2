#pragma once
// The records that hurt: one hit at every activation, a share of the power at every tick, and the
// swarm whose sting a target outrunning its own top speed escapes.
#include "game/combat/effects/ActorEffectData.h"

namespace VDR {

class ActorEffectDataDamageInstant : public ActorEffectData {
public:
    DamageType damageType = DamageType::Physical;
    void ApplyOnActivate(ComponentFinder& finder, int actorId, int playerId, int teamId, float effectTime,
                         float effectPower) override;
};

class ActorEffectDataDamageOverTime : public ActorEffectData {
public:
    DamageType damageType = DamageType::Physical;
    void ApplyTick(ComponentFinder& finder, int actorId, int playerId, int teamId,
                   float powerPerTick) override;
};

class ActorEffectDataDamageOverTimeWasps : public ActorEffectData {
public:
    DamageType damageType = DamageType::Physical;
    void ApplyTick(ComponentFinder& finder, int actorId, int playerId, int teamId,
                   float powerPerTick) override;
};

}  // namespace VDR
