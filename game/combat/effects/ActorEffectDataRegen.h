#pragma once
// The records that give back health, mana or stamina over the effect's time: relative ones restore
// shares of the maximum (the power is the whole share over the primary time), the absolute one
// heals hit points per second through the actor's own damage entry.
#include "game/combat/effects/ActorEffectData.h"

namespace VDR {

class ActorEffectDataRegenRelative : public ActorEffectData {
public:
    float GetPowerPerTick(float effectPower, float updateCooldown, float primaryTime) const override;
};

class ActorEffectDataRegenHealth : public ActorEffectDataRegenRelative {
public:
    void ApplyTick(ComponentFinder& finder, int actorId, int playerId, int teamId,
                   float powerPerTick) override;
};

class ActorEffectDataRegenMana : public ActorEffectDataRegenRelative {
public:
    void ApplyTick(ComponentFinder& finder, int actorId, int playerId, int teamId,
                   float powerPerTick) override;
};

class ActorEffectDataRegenStamina : public ActorEffectDataRegenRelative {
public:
    void ApplyTick(ComponentFinder& finder, int actorId, int playerId, int teamId,
                   float powerPerTick) override;
};

class ActorEffectDataRegenHealthAbsolute : public ActorEffectData {
public:
    void ApplyTick(ComponentFinder& finder, int actorId, int playerId, int teamId,
                   float powerPerTick) override;
};

// A heal of `amount` through the actor's own damage entry, from the given source.
void ApplySelfHeal(ComponentFinder& finder, int actorId, int playerId, int teamId, float amount);

}  // namespace VDR
