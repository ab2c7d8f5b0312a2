#pragma once
// The records that act once at every activation: stamina filled up, a knocked-down target lifted
// onto its feet with a fifth of its health span, and effect removal by category.
#include "game/combat/effects/ActorEffectData.h"

namespace VDR {

class ActorEffectDataRestoreStamina : public ActorEffectData {
public:
    void ApplyOnActivate(ComponentFinder& finder, int actorId, int playerId, int teamId, float effectTime,
                         float effectPower) override;
};

class ActorEffectDataRevive : public ActorEffectData {
public:
    static constexpr float kReviveShare = 0.2f;
    void ApplyOnActivate(ComponentFinder& finder, int actorId, int playerId, int teamId, float effectTime,
                         float effectPower) override;
};

class ActorEffectDataRemoveEffects : public ActorEffectData {
public:
    EffectType effectTypeToRemove = EffectType::Negative;
    void ApplyOnActivate(ComponentFinder& finder, int actorId, int playerId, int teamId, float effectTime,
                         float effectPower) override;
};

}  // namespace VDR
