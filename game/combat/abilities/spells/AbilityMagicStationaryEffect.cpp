/*
 * Shows a range marker while the spell prepares, then hands out the effects in two passes at the
 * fire: first to the caster, then to the actors one sphere query finds. Activate puts the marker
 * up, and both BeginAction and Reset take it down, so neither a normal nor a broken-off use leaves
 * it behind. HandsOutHere gates both passes per effect and receiver. The second pass keeps its
 * centre, collider count and last distance in members, which hold until a later fire writes them
 * again.
 */
#include "game/combat/abilities/spells/AbilityMagicStationaryEffect.h"

#include <span>

#include "game/actor/ActorData.h"
#include "game/combat/bullets/area/AreaQuery.h"
#include "game/combat/effects/ActorEffectsManager.h"
#include "game/combat/effects/EffectsDataContainer.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

namespace {
// A synced effect is handed out where its receiver is simulated, which shares it with the rest.
bool HandsOutHere(const ActorEffectActivator& activator, const ActorData& receiver) {
    // An actor simulated here takes every effect. For the others only unsynced ones pass: a synced
    // effect on an actor simulated by client B is refused on client A and added on B, so it is not
    // added twice.
    if (receiver.isMine) return true;
    const EffectsDataContainer::Record record =
        EffectsDataContainer::GetEffectData(activator.actorEffectData);
    // An effect without a record counts as unsynced and is let through.
    return !(record && record->NetworkSync());
}
}  // namespace

void AbilityMagicStationaryEffect::Activate() {
    AbilityMagic::Activate();
    // The marker's radius is the same maxRange that Fire gives its query, so the two must change
    // together.
    if (ActorData* data = actorData.TryGet()) ShowAimingEffect(data->transform(), maxRange, 0.5f);
}

void AbilityMagicStationaryEffect::BeginAction() {
    AbilityMagic::BeginAction();
    EnterCastAnimation(CastPose::WholeBody);
    HideAimingEffect();
}

void AbilityMagicStationaryEffect::Reset() {
    AbilityMagic::Reset();
    // A use stopped while it prepared would leave the marker standing.
    HideAimingEffect();
}

void AbilityMagicStationaryEffect::Fire() {
    AbilityMagic::Fire();
    ActorData* caster = actorData.TryGet();
    if (targetEffects.empty() || !caster) return;
    if (applyEffectToMe)
        if (ActorEffectsManager* effects = caster->effectsManager.TryGet())
            for (const ActorEffectActivator& activator : targetEffects)
                if (HandsOutHere(activator, *caster)) effects->AddEffect(*caster, activator);
    if (!applyEffectToAllies && !applyEffectToEnemies) return;

    // Read once before the loops: an effect that moves the caster midway then shifts neither the
    // centre nor the distances measured from it.
    castPosition = caster->transform()->position();
    // Copied out of the shared buffer: handing out an effect (an instant damage, a knock-down) may
    // query it again before the loops are done.
    AreaQuery found;
    examinedColliders = found.Sphere(castPosition, maxRange, GameConstants::ACTORS_LAYERS);
    // One query serves all effects, and the effect is the outer loop: the targets found get the
    // first effect before any of them gets the second.
    for (const ActorEffectActivator& activator : targetEffects) {
        if (!activator.hasEffectData() || examinedColliders == 0) continue;
        for (int i = 0; i < examinedColliders; ++i) {
            ActorData* target = ActorData::FindByCollider(found[i]);
            if (!target) continue;
            if (!HandsOutHere(activator, *target)) continue;
            // Measured to the target's edge: an actor 5 away with a radius of 0.5 counts as 4.5,
            // so a minRange of 4.6 leaves it out. The far limit needs no test here because the
            // sphere has already set it.
            targetDistance = engine::Vector3::Distance(target->transform()->position(), castPosition) -
                             target->colliderRadius;
            // The caster stands in its own sphere and on its own team; without this test
            // applyEffectToAllies would reach it too, whatever applyEffectToMe says.
            if (target->actorId == caster->actorId || targetDistance < minRange) continue;
            const bool ally = target->teamId == caster->teamId;
            if ((ally && applyEffectToAllies) || (!ally && applyEffectToEnemies))
                if (ActorEffectsManager* effects = target->effectsManager.TryGet())
                    effects->AddEffect(*caster, activator);
        }
    }
}

VDR_DERIVED_COMPONENT(AbilityMagicStationaryEffect, AbilityMagic, applyEffectToMe, applyEffectToAllies,
                      applyEffectToEnemies);

}  // namespace VDR
