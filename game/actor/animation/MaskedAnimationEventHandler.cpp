/*
 * Ties upper-body animator states to the game logic through three flags read from the state's
 * data. Entry finds the character's managers once, then can reset the bow and tell the animation
 * manager that the masked action is over. Entry also notes which ability use is current, and exit
 * passes that number on to the abilities manager.
 */
#include "game/actor/animation/MaskedAnimationEventHandler.h"

#include "game/actor/ComponentFinder.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/anim/Animator.h"

namespace VDR {

namespace {
const bool kRegistered =
    engine::StateMachineBehaviour::Register<MaskedAnimationEventHandler>("MaskedAnimationEventHandler");
}  // namespace

void MaskedAnimationEventHandler::ReadFields(engine::BehaviourFields& fields) {
    fields.Read("endMaskedAnimationOnEnter", endMaskedAnimationOnEnter);
    fields.Read("resetBowAnimationEventOnEnter", resetBowAnimationEventOnEnter);
    fields.Read("resetAbilityOnExit", resetAbilityOnExit);
}

void MaskedAnimationEventHandler::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&,
                                               int /*layer*/) {
    // If the finder is missing, entry does nothing and tries again next time. The field
    // actorMovement holds the animation manager, despite its name.
    if (!componentsFound) {
        const ComponentFinder* finder = animator.gameObject()->GetComponent<ComponentFinder>();
        if (!finder) return;
        actorMovement = finder->animationManager;
        actorWeaponManager = finder->weaponsManager;
        actorAbilitiesManager = finder->abilitiesManager;
        componentsFound = true;
    }
    // A new ability may start before this state is left: if use 4 was noted here and use 5 has
    // begun since, exit still reports 4.
    if (resetAbilityOnExit)
        if (const ActorAbilitiesManager* abilities = actorAbilitiesManager.TryGet())
            abilityUseOnEnter = abilities->CurrentUse();
    if (resetBowAnimationEventOnEnter)
        if (ActorWeaponsManager* weapons = actorWeaponManager.TryGet()) weapons->BowAnimationEvent(-1);
    if (endMaskedAnimationOnEnter)
        if (ActorAnimationManager* manager = actorMovement.TryGet()) manager->OnMaskedAnimationEnd();
}

void MaskedAnimationEventHandler::OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&,
                                              int /*layer*/) {
    if (!resetAbilityOnExit || !componentsFound) return;
    if (ActorAbilitiesManager* abilities = actorAbilitiesManager.TryGet())
        abilities->OnAbilityAnimEnd(abilityUseOnEnter);
}

}  // namespace VDR
