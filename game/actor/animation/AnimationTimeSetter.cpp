/*
 * Fits an animator state's playback speed to the weapon in hand: on entry it divides the clip's
 * time by the time the weapon asks for and writes the result to ActionsSpeed_f. The first
 * successful lookup keeps the character's parts and the measured clip time for later entries.
 * Entry can also force an IK target mode and set an IK mode, and exit has the animation manager
 * restore the weapon's IK mode.
 */
#include "game/actor/animation/AnimationTimeSetter.h"

#include <algorithm>

#include "game/actor/ComponentFinder.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/actor/animation/IKTargeting.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/anim/Animator.h"

namespace VDR {

namespace {
const bool kRegistered = engine::StateMachineBehaviour::Register<AnimationTimeSetter>("AnimationTimeSetter");
}  // namespace

void AnimationTimeSetter::ReadFields(engine::BehaviourFields& fields) {
    fields.Read("setActionTime", setActionTime);
    fields.Read("referenceAnimationTime", referenceAnimationTime);
    fields.Read("actionTimeProportion", actionTimeProportion);
    fields.Read("forceLookAtMode", forceLookAtMode);
    fields.Read("setIkMode", setIkMode);
    fields.Read("ikMode", ikMode);
}

void AnimationTimeSetter::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                                       int /*layer*/) {
    // The weapons manager reference doubles as the cache flag: while it is empty, the lookup and
    // the measured time are redone on each entry.
    if (!actorWeaponsManager.TryGet()) {
        ComponentFinder* finder = animator.gameObject()->GetComponent<ComponentFinder>();
        componentFinder = finder;
        if (finder) {
            actorWeaponsManager = finder->weaponsManager;
            ikTargeting = finder->ikTargeting;
        }
        actionSpeedId = engine::Animator::StringToHash("ActionsSpeed_f");
        initialAnimationTime = state.length * state.speedMultiplier;
    }
    if (setActionTime) {
        const ActorWeaponsManager* weapons = actorWeaponsManager.TryGet();
        forcedAnimationTime = weapons ? weapons->GetActiveWeaponStat() : 0.0f;
        // No weapon in hand, or no share of its attack time: nothing to fit to.
        const float target = forcedAnimationTime * actionTimeProportion;
        if (forcedAnimationTime > 0 && target > 0) {
            const float base = referenceAnimationTime > 0 ? referenceAnimationTime : initialAnimationTime;
            // A reference time of 1.2, a weapon stat of 0.8 and a proportion of 0.5 give a target
            // of 0.4 and a speed of 3. The 0.1 floor keeps a very long target from all but
            // stopping the state.
            speedMultiplier = std::max(base / target, 0.1f);
            animator.SetFloat(actionSpeedId, speedMultiplier);
        }
    }
    if (forceLookAtMode != IkTargetMode::Off)
        if (IKTargeting* ik = ikTargeting.TryGet()) ik->SetTargetMode(forceLookAtMode);
    if (setIkMode)
        if (ComponentFinder* finder = componentFinder.TryGet())
            if (ActorAnimationManager* manager = finder->animationManager.TryGet())
                manager->SetIkMode(ikMode);
}

void AnimationTimeSetter::OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int /*layer*/) {
    if (ActorWeaponsManager* weapons = actorWeaponsManager.TryGet()) weapons->BowAnimationEvent(-1);
    // Only the IK mode is handed back; a target mode forced on entry stays until another one is
    // set.
    if (setIkMode)
        if (ComponentFinder* finder = componentFinder.TryGet())
            if (ActorAnimationManager* manager = finder->animationManager.TryGet())
                manager->RestoreWeaponIkMode();
}

}  // namespace VDR
