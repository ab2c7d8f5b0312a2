/*
 * Deals the damage of the three hurting record families through ApplyEffectHit. The instant one
 * hits from the activation hook with the whole power, while the other two hit from the tick hook
 * with the share worked out at activation. Each calls the base hook first.
 */
#include "game/combat/effects/ActorEffectDataDamage.h"

#include "game/actor/ActorData.h"
#include "game/actor/ActorMovement.h"
#include "game/actor/ComponentFinder.h"

namespace VDR {

void ActorEffectDataDamageInstant::ApplyOnActivate(ComponentFinder& finder, int actorId, int playerId,
                                                   int teamId, float effectTime, float effectPower) {
    ActorEffectData::ApplyOnActivate(finder, actorId, playerId, teamId, effectTime, effectPower);
    // The whole power lands whatever the effect's duration, and again on each refresh.
    ApplyEffectHit(finder, actorId, playerId, teamId, damageType, effectPower);
}

void ActorEffectDataDamageOverTime::ApplyTick(ComponentFinder& finder, int actorId, int playerId, int teamId,
                                              float powerPerTick) {
    ActorEffectData::ApplyTick(finder, actorId, playerId, teamId, powerPerTick);
    ApplyEffectHit(finder, actorId, playerId, teamId, damageType, powerPerTick);
}

void ActorEffectDataDamageOverTimeWasps::ApplyTick(ComponentFinder& finder, int actorId, int playerId,
                                                   int teamId, float powerPerTick) {
    ActorEffectData::ApplyTick(finder, actorId, playerId, teamId, powerPerTick);
    // A target running faster than its own initial top speed outruns the swarm for this tick.
    const ActorMovement* movement = finder.movement.TryGet();
    const ActorData* data = finder.actorData.TryGet();
    const float threshold = data ? data->GetSpeedMaxInitial() : 0.0f;
    // With an initial top speed of 5, a target at 6 escapes and one at exactly 5 is stung. Missing
    // actor data gives a threshold of 0, and then the sting lands.
    if (movement && threshold > 0 && movement->GetSpeed() > threshold) return;
    ApplyEffectHit(finder, actorId, playerId, teamId, damageType, powerPerTick);
}

}  // namespace VDR
