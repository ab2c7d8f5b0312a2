/*
 * BeginAction starts the revive animation, and Fire then looks for a teammate and adds the item's
 * effects to it. The target is chosen at the fire and not kept from the start, so whoever is
 * nearest at that moment gets the effects.
 */
#include "game/combat/abilities/AbilityRevive.h"

#include "game/actor/ActorController.h"
#include "game/actor/ActorData.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/effects/ActorEffectsManager.h"
#include "platform/engine/Fields.h"

namespace VDR {

ActorData* AbilityRevive::FindReviveTarget() const {
    const ActorData* own = actorData.TryGet();
    const engine::Transform* ownRoot = own ? ActorController::RootOf(*own) : nullptr;
    if (!ownRoot) return nullptr;
    ActorData* best = nullptr;
    // One value serves as the reach limit and as the best gap so far. With maxRange 2 and a
    // collider radius of 0.5, a teammate 2.4 away has a gap of 1.9 and counts; at 2.6 the gap is
    // 2.1 and it does not.
    float bestGap = maxRange;
    for (const engine::Ref<ActorData>& ref : ActorData::allActors) {
        ActorData* a = ref.TryGet();
        if (!a || a == own || a->teamId != own->teamId || !a->IsKnocked()) continue;
        const engine::Transform* t = ActorController::RootOf(*a);
        if (!t) continue;
        const float gap = engine::Vector3::Distance(ownRoot->position(), t->position()) - a->colliderRadius;
        if (gap <= bestGap) {
            best = a;
            bestGap = gap;
        }
    }
    return best;
}

void AbilityRevive::BeginAction() {
    Ability::BeginAction();
    if (ActorAnimationManager* anim = animationManager.TryGet())
        anim->EnterAction(true, true, ActionIkPolicy::Off, false, reviveActionIndex, false);
}

void AbilityRevive::Fire() {
    Ability::Fire();
    ActorData* own = actorData.TryGet();
    ActorData* target = FindReviveTarget();
    ActorEffectsManager* effects = target ? target->effectsManager.TryGet() : nullptr;
    if (!own || !effects) return;
    for (const ActorEffectActivator& activator : targetEffects)
        if (activator.hasEffectData()) effects->AddEffect(*own, activator);
}

VDR_DERIVED_COMPONENT(AbilityRevive, Ability, reviveActionIndex);
VDR_FIELD_RANGE(AbilityRevive, reviveActionIndex, 0, 9999);

}  // namespace VDR
