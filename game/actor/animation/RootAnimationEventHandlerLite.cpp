/*
 * Finds the character's managers through its ComponentFinder on the first state event that can
 * reach one, then reuses them. Entry and exit work as a pair: entry stores the number of the
 * ability use now running, and exit hands that number to the abilities manager. The serialized
 * flags choose which of these steps a given state performs, while the trigger reset on entry
 * happens whatever the flags say.
 */
#include "game/actor/animation/RootAnimationEventHandlerLite.h"

#include "game/actor/ComponentFinder.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/anim/Animator.h"

namespace VDR {

namespace {
const bool kRegistered =
    engine::StateMachineBehaviour::Register<RootAnimationEventHandlerLite>("RootAnimationEventHandlerLite");
}  // namespace

void RootAnimationEventHandlerLite::ReadFields(engine::BehaviourFields& fields) {
    fields.Read("rootAnimationEndOnEnter", rootAnimationEndOnEnter);
    fields.Read("rootAnimationEndOnExit", rootAnimationEndOnExit);
    fields.Read("abilityResetOnExit", abilityResetOnExit);
}

// A failed lookup is not remembered, so the next event tries again. Success means only that the
// finder was there: either manager may still be empty, which is why each use goes through TryGet.
bool RootAnimationEventHandlerLite::CacheActorParts(engine::Animator& animator) {
    if (componentsFound) return true;
    const ComponentFinder* finder = animator.gameObject()->GetComponent<ComponentFinder>();
    if (!finder) return false;
    actorAnimationManager = finder->animationManager;
    actorAbilitiesManager = finder->abilitiesManager;
    executeTriggerId = engine::Animator::StringToHash("Execute_t");
    componentsFound = true;
    return true;
}

void RootAnimationEventHandlerLite::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&,
                                                 int /*layer*/) {
    if (!CacheActorParts(animator)) return;
    if (abilityResetOnExit)
        if (const ActorAbilitiesManager* abilities = actorAbilitiesManager.TryGet())
            abilityUseOnEnter = abilities->CurrentUse();
    if (rootAnimationEndOnEnter)
        if (ActorAnimationManager* manager = actorAnimationManager.TryGet())
            manager->OnRootMotionAnimationEnd();
    // The trigger id is 0 until CacheActorParts has hashed the name, so this must stay behind the
    // check at the top.
    animator.ResetTrigger(executeTriggerId);
}

void RootAnimationEventHandlerLite::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&,
                                                int /*layer*/) {
    if (!CacheActorParts(animator)) return;
    if (rootAnimationEndOnExit)
        if (ActorAnimationManager* manager = actorAnimationManager.TryGet())
            manager->OnRootMotionAnimationEnd();
    if (abilityResetOnExit)
        if (ActorAbilitiesManager* abilities = actorAbilitiesManager.TryGet())
            abilities->OnAbilityAnimEnd(abilityUseOnEnter);
}

}  // namespace VDR
