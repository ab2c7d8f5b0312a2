/*
 * Ties full-body action states to the character's logic. Entry sets how the body turns, sets the
 * playback speed in ActionsSpeed_f and may report the end of the root motion action; each update
 * can then scale that speed by an animated curve. Exit can report the end of the action and of the
 * ability use noted on entry. Both entry and exit go through CacheActorParts, and do nothing while
 * the character's ComponentFinder cannot be found.
 */
#include "game/actor/animation/RootAnimationEventHandler.h"

#include <algorithm>

#include "game/actor/ComponentFinder.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/anim/Animator.h"

namespace VDR {

namespace {
const bool kRegistered =
    engine::StateMachineBehaviour::Register<RootAnimationEventHandler>("RootAnimationEventHandler");
}  // namespace

void RootAnimationEventHandler::ReadFields(engine::BehaviourFields& fields) {
    fields.Read("setActionSpeedByWeaponOnEnter", setActionSpeedByWeaponOnEnter);
    fields.Read("applyCurveMultiplier", applyCurveMultiplier);
    fields.Read("forcedAnimationTimeMultiplyer", forcedAnimationTimeMultiplyer);
    fields.Read("rootAnimationEndOnEnter", rootAnimationEndOnEnter);
    fields.Read("rootAnimationEndOnExit", rootAnimationEndOnExit);
    fields.Read("abilityResetOnExit", abilityResetOnExit);
    fields.Read("animationActorRotationMode", animationActorRotationMode);
}

bool RootAnimationEventHandler::CacheActorParts(engine::Animator& animator,
                                                const engine::AnimatorStateInfo& state) {
    if (componentsFound) return true;
    const ComponentFinder* finder = animator.gameObject()->GetComponent<ComponentFinder>();
    if (!finder) return false;
    actorMovement = finder->animationManager;
    actorWeaponsManager = finder->weaponsManager;
    actorAbilitiesManager = finder->abilitiesManager;
    actionSpeedId = engine::Animator::StringToHash("ActionsSpeed_f");
    actionSpeedCurveId = engine::Animator::StringToHash("ActionsSpeedCurve_f");
    executeTriggerId = engine::Animator::StringToHash("Execute_t");
    // Measured once, from the state info of the first successful call. A multiplier of 0 would
    // turn the product into 0, so the plain length is kept instead.
    initialAnimationTime = state.speedMultiplier != 0 ? state.length * state.speedMultiplier : state.length;
    componentsFound = true;
    return true;
}

void RootAnimationEventHandler::OnStateEnter(engine::Animator& animator,
                                             const engine::AnimatorStateInfo& state, int /*layer*/) {
    if (!CacheActorParts(animator, state)) return;
    // Clears a trigger that is still set, so that it cannot set off a further transition out of
    // the state just entered.
    animator.ResetTrigger(executeTriggerId);
    if (abilityResetOnExit)
        if (const ActorAbilitiesManager* abilities = actorAbilitiesManager.TryGet())
            abilityUseOnEnter = abilities->CurrentUse();
    if (ActorAnimationManager* manager = actorMovement.TryGet())
        manager->ApplyRotationMode(animationActorRotationMode);
    if (setActionSpeedByWeaponOnEnter) {
        // Without a weapon in hand there is no attack time: the speed is left as it is.
        const ActorWeaponsManager* weapons = actorWeaponsManager.TryGet();
        const float attackTime = weapons ? weapons->GetActiveWeaponStat() : 0.0f;
        forcedAnimationTime = attackTime * forcedAnimationTimeMultiplyer;
        if (attackTime > 0 && forcedAnimationTime > 0) {
            // A clip time of 1.5, an attack time of 1 and a factor of 0.5 give a forced time of
            // 0.5 and a speed of 3. The floor of 0.1 keeps the state moving when the forced time
            // is very long.
            speedMultiplier = std::max(initialAnimationTime / forcedAnimationTime, 0.1f);
            animator.SetFloat(actionSpeedId, speedMultiplier);
        }
    } else {
        // The parameter outlives the state that wrote it, so the speed fitted for an earlier
        // action has to be cleared here.
        animator.SetFloat(actionSpeedId, 1.0f);
    }
    if (rootAnimationEndOnEnter)
        if (ActorAnimationManager* manager = actorMovement.TryGet()) manager->OnRootMotionAnimationEnd();
}

void RootAnimationEventHandler::OnStateUpdate(engine::Animator& animator,
                                              const engine::AnimatorStateInfo& /*state*/, int /*layer*/) {
    if (!applyCurveMultiplier) return;
    // Hashed here too: this step runs even before the actor's parts were found.
    if (actionSpeedId == 0) {
        actionSpeedId = engine::Animator::StringToHash("ActionsSpeed_f");
        actionSpeedCurveId = engine::Animator::StringToHash("ActionsSpeedCurve_f");
    }
    // Before any weapon fit the state plays at its natural speed: a factor of 0 would stop it for good.
    const float fitted = speedMultiplier > 0 ? speedMultiplier : 1.0f;
    // Multiplies the remembered fit and not the parameter's present value, otherwise the curve
    // would compound from frame to frame. A fit of 2 with the curve at 0.5 gives 1, however many
    // updates have run.
    animator.SetFloat(actionSpeedId, fitted * animator.GetFloat(actionSpeedCurveId));
}

void RootAnimationEventHandler::OnStateExit(engine::Animator& animator,
                                            const engine::AnimatorStateInfo& state, int /*layer*/) {
    if (!CacheActorParts(animator, state)) return;
    // The animation manager hears of the end before the abilities manager does.
    if (rootAnimationEndOnExit)
        if (ActorAnimationManager* manager = actorMovement.TryGet()) manager->OnRootMotionAnimationEnd();
    // Passes the use noted on entry and not the current one, so an ability started in the meantime
    // is not the one reported as ended.
    if (abilityResetOnExit)
        if (ActorAbilitiesManager* abilities = actorAbilitiesManager.TryGet())
            abilities->OnAbilityAnimEnd(abilityUseOnEnter);
}

}  // namespace VDR
