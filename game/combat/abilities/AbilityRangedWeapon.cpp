/*
 * Starts the attack animation with this component's own index and turn-to-aim choice; without an
 * animation manager only the base class's part of the action runs.
 */
#include "game/combat/abilities/AbilityRangedWeapon.h"

#include "game/actor/animation/ActorAnimationManager.h"
#include "platform/engine/Fields.h"

namespace VDR {

void AbilityRangedWeapon::BeginAction() {
    Ability::BeginAction();
    if (ActorAnimationManager* anim = animationManager.TryGet())
        anim->EnterAction(true, false, ActionIkPolicy::Off, turnToAimDuringFireAnimation, attackAnimationId,
                          true);
}

VDR_DERIVED_COMPONENT(AbilityRangedWeapon, Ability, turnToAimDuringFireAnimation, attackAnimationId);
VDR_FIELD_RANGE(AbilityRangedWeapon, attackAnimationId, 0, 9999);

}  // namespace VDR
