/*
 * Looks up the string animator and the actor's component finder once in InitTransform, then
 * decides anew on each tick whether the string follows the hand or rests.
 */
#include "game/combat/weapons/WeaponProjectileAnimatedBow.h"

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/animation/BowAnimator.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace VDR {

void WeaponProjectileAnimatedBow::InitTransform() {
    WeaponProjectileAnimated::InitTransform();
    if (ActorData* d = actorData.TryGet())
        if (auto* f = d->GetComponent<ComponentFinder>()) componentFinder = f;
    bowAnimator_ = GetComponent<BowAnimator>();
}

void WeaponProjectileAnimatedBow::Tick() {
    WeaponProjectileAnimated::Tick();
    BowAnimator* bow = bowAnimator_.TryGet();
    if (!bow) return;
    const ActorWeaponsManager* m = weaponsManager.TryGet();
    const ComponentFinder* f = componentFinder.TryGet();
    const engine::Transform* hand = f ? f->weaponSocket1.TryGet() : nullptr;  // the right hand
    // The manager, its drawn flag and the hand socket are all needed; if one goes missing in
    // mid-draw the string resets instead of staying at the last hand position.
    if (m && m->bowDrawn && hand)
        bow->UpdatePosition(hand->position());
    else
        bow->Reset();
}

VDR_DERIVED_COMPONENT(WeaponProjectileAnimatedBow, WeaponProjectileAnimated);

}  // namespace VDR
