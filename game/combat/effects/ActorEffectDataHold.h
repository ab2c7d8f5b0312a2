#pragma once
// The records that hold or slow their target: stunned, frozen (paused animation and the frozen
// look), and slowed by a factor of 1 - power, optionally with the frozen look. Each state is one
// value on another component, set at every activation and cleared at the normal end.
#include "game/combat/effects/ActorEffectData.h"

namespace VDR {

class ActorEffectDataStun : public ActorEffectData {
public:
    void ApplyOnActivate(ComponentFinder& finder, int actorId, int playerId, int teamId, float effectTime,
                         float effectPower) override;
    void ApplyOnEnd(ComponentFinder& finder) override;
};

class ActorEffectDataFreeze : public ActorEffectData {
public:
    void ApplyOnActivate(ComponentFinder& finder, int actorId, int playerId, int teamId, float effectTime,
                         float effectPower) override;
    void ApplyOnEnd(ComponentFinder& finder) override;
};

class ActorEffectDataSlowDown : public ActorEffectData {
public:
    bool applyFrozenMaterial = false;
    void ApplyOnActivate(ComponentFinder& finder, int actorId, int playerId, int teamId, float effectTime,
                         float effectPower) override;
    void ApplyOnEnd(ComponentFinder& finder) override;
};

}  // namespace VDR
