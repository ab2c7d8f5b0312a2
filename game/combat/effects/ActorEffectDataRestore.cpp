/*
 * Acts on the target at each activation, after the base record's own hook: it fills stamina, lifts
 * a knocked-down actor or expires running effects by category. The amounts restored here do not
 * depend on the effect's power.
 */
#include "game/combat/effects/ActorEffectDataRestore.h"

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/effects/ActorEffectsManager.h"

namespace VDR {

void ActorEffectDataRestoreStamina::ApplyOnActivate(ComponentFinder& finder, int actorId, int playerId,
                                                    int teamId, float effectTime, float effectPower) {
    ActorEffectData::ApplyOnActivate(finder, actorId, playerId, teamId, effectTime, effectPower);
    if (ActorData* data = finder.actorData.TryGet()) data->SetStamina(data->GetStaminaMax());
}

void ActorEffectDataRevive::ApplyOnActivate(ComponentFinder& finder, int actorId, int playerId, int teamId,
                                            float effectTime, float effectPower) {
    ActorEffectData::ApplyOnActivate(finder, actorId, playerId, teamId, effectTime, effectPower);
    const ActorData* data = finder.actorData.TryGet();
    if (!data) return;
    const float health = data->GetHealth();
    const float knocked = data->GetHealthKnockReserve();
    if (health > knocked) return;  // standing
    // Fills the gap up to the knock reserve, then adds the share on top. With health 60, reserve
    // 100 and an upright maximum of 500 this is 40 + 100 = 140, enough to bring health to 200.
    const float heal = (knocked - health) + kReviveShare * data->GetHealthUprightMax();
    ApplyEffectHit(finder, actorId, playerId, teamId, DamageType::Healing, -heal);
}

void ActorEffectDataRemoveEffects::ApplyOnActivate(ComponentFinder& finder, int actorId, int playerId,
                                                   int teamId, float effectTime, float effectPower) {
    ActorEffectData::ApplyOnActivate(finder, actorId, playerId, teamId, effectTime, effectPower);
    // This only sets the matching effects' time left to 0; the manager's UpdateEffects ends them
    // later.
    if (ActorEffectsManager* effects = finder.effectsManager.TryGet())
        effects->ExpireEffectsOfType(effectTypeToRemove);
}

}  // namespace VDR
