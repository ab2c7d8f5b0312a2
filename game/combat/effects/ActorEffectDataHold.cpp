/*
 * Puts a target into a held or slowed state when an effect activates and takes it out again at the
 * effect's end. Every hook calls the base record first, then sets its values on the animation
 * manager, the customizer or the actor data. Components are looked up with TryGet, so a target
 * without one just misses that part of the state. The hooks here write nothing to the record
 * itself, so one record can serve several targets.
 */
#include "game/combat/effects/ActorEffectDataHold.h"

#include "game/actor/ActorCustomizer.h"
#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/animation/ActorAnimationManager.h"

namespace VDR {

void ActorEffectDataStun::ApplyOnActivate(ComponentFinder& finder, int actorId, int playerId, int teamId,
                                          float effectTime, float effectPower) {
    ActorEffectData::ApplyOnActivate(finder, actorId, playerId, teamId, effectTime, effectPower);
    if (ActorAnimationManager* a = finder.animationManager.TryGet()) a->SetStunned(true);
}

void ActorEffectDataStun::ApplyOnEnd(ComponentFinder& finder) {
    ActorEffectData::ApplyOnEnd(finder);
    if (ActorAnimationManager* a = finder.animationManager.TryGet()) a->SetStunned(false);
}

void ActorEffectDataFreeze::ApplyOnActivate(ComponentFinder& finder, int actorId, int playerId, int teamId,
                                            float effectTime, float effectPower) {
    ActorEffectData::ApplyOnActivate(finder, actorId, playerId, teamId, effectTime, effectPower);
    if (ActorAnimationManager* a = finder.animationManager.TryGet()) a->SetFrozen(true);
    if (ActorCustomizer* c = finder.customizer.TryGet()) c->SetHighlight(true);
}

void ActorEffectDataFreeze::ApplyOnEnd(ComponentFinder& finder) {
    ActorEffectData::ApplyOnEnd(finder);
    if (ActorAnimationManager* a = finder.animationManager.TryGet()) a->SetFrozen(false);
    if (ActorCustomizer* c = finder.customizer.TryGet()) c->SetHighlight(false);
}

void ActorEffectDataSlowDown::ApplyOnActivate(ComponentFinder& finder, int actorId, int playerId, int teamId,
                                              float effectTime, float effectPower) {
    ActorEffectData::ApplyOnActivate(finder, actorId, playerId, teamId, effectTime, effectPower);
    // Taken from the power alone, not from the factor now set: a second activation at power 0.3
    // passes 0.7 again, not 0.49.
    if (ActorData* data = finder.actorData.TryGet()) data->SetSlowDownFactor(1 - effectPower);
    if (applyFrozenMaterial)
        if (ActorCustomizer* c = finder.customizer.TryGet()) c->SetHighlight(true);
}

void ActorEffectDataSlowDown::ApplyOnEnd(ComponentFinder& finder) {
    ActorEffectData::ApplyOnEnd(finder);
    if (ActorData* data = finder.actorData.TryGet()) data->SetSlowDownFactor(1);
    // ApplyOnActivate tests the same flag, so a slow without the frozen look leaves the highlight
    // alone at its end too.
    if (applyFrozenMaterial)
        if (ActorCustomizer* c = finder.customizer.TryGet()) c->SetHighlight(false);
}

}  // namespace VDR
