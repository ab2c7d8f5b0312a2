/*
 * Heals an actor by a share of the damage it deals while the effect runs. The effect listens for
 * damage events from activation until it is deactivated or destroyed, and passes each matching
 * amount to the record's ApplyTick, which does the healing.
 */
#include "game/combat/effects/ActorEffectDataDemageToHealing.h"

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/effects/ActorEffectDataRegen.h"
#include "game/core/EventsManager.h"

namespace VDR {

std::unique_ptr<ActorEffectBase> ActorEffectDataDemageToHealing::CreateEffect() const {
    return std::make_unique<DamageToHealingEffect>();
}

void ActorEffectDataDemageToHealing::ApplyTick(ComponentFinder& finder, int actorId, int playerId, int teamId,
                                               float power) {
    ActorEffectData::ApplyTick(finder, actorId, playerId, teamId, power);
    // Only a heal: a negative share would turn into damage.
    if (!(power > 0)) return;
    const ActorData* self = finder.actorData.TryGet();
    if (!self) return;
    // The heal is credited to the actor itself, not to the source ids passed in.
    ApplySelfHeal(finder, self->actorId, self->playerId, self->teamId, power);
}

DamageToHealingEffect::~DamageToHealingEffect() {
    // The listener holds a raw pointer to this object, so it must not outlive it.
    Unsubscribe();
}

void DamageToHealingEffect::ApplyActivation() {
    ActorEffectBase::ApplyActivation();
    // Refreshes come through here too, and a second listener would heal twice for one hit.
    if (subscribed_) return;
    EventsManager::AddActorDamagedListener({this, &DamageToHealingEffect::OnActorDamaged});
    subscribed_ = true;
}

void DamageToHealingEffect::Deactivate(bool skipEndEffects) {
    ActorEffectBase::Deactivate(skipEndEffects);
    Unsubscribe();
}

void DamageToHealingEffect::Unsubscribe() {
    if (!subscribed_) return;
    EventsManager::RemoveActorDamagedListener({this, &DamageToHealingEffect::OnActorDamaged});
    subscribed_ = false;
}

void DamageToHealingEffect::OnActorDamaged(int /*teamId*/, int /*playerId*/, int dealerActorId,
                                           float amount) {
    // healing_ turns away events raised while the heal is being applied, which could otherwise
    // loop.
    if (amount < 0.001f || healing_ || !(damageToPowerCoeff > 0)) return;
    ComponentFinder* finder = Finder();
    const ActorData* self = finder ? finder->actorData.TryGet() : nullptr;
    if (!self || dealerActorId != self->actorId) return;
    healing_ = true;
    // A coefficient of 0.3 and 50 damage heal 15.
    actorEffectData->ApplyTick(*finder, actorId, playerId, teamId, damageToPowerCoeff * amount);
    healing_ = false;
}

}  // namespace VDR
