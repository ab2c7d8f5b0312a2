#pragma once
// On full-body (root-motion) action states: resets the action trigger, sets how the body turns,
// fits the state's speed to the active weapon's attack time (optionally shaped by the clip's
// speed curve), and ends the full-body action and the ability in use on entry or exit.
#include "game/animation/AnimationEnums.h"
#include "platform/engine/Object.h"
#include "platform/engine/anim/StateMachineBehaviour.h"

namespace VDR {

class ActorAnimationManager;
class ActorWeaponsManager;
class ActorAbilitiesManager;

class RootAnimationEventHandler : public engine::StateMachineBehaviour {
public:
    bool setActionSpeedByWeaponOnEnter = false;
    bool applyCurveMultiplier = false;
    float forcedAnimationTimeMultiplyer = 1;
    bool rootAnimationEndOnEnter = false;
    bool rootAnimationEndOnExit = false;
    bool abilityResetOnExit = false;
    int abilityUseOnEnter = 0;  // the ability use playing when this state began; its exit ends only that
    ActorRotationMode animationActorRotationMode = ActorRotationMode::KeepFacing;

    engine::Ref<ActorAnimationManager> actorMovement;
    engine::Ref<ActorWeaponsManager> actorWeaponsManager;
    engine::Ref<ActorAbilitiesManager> actorAbilitiesManager;
    int actionSpeedId = 0, actionSpeedCurveId = 0, executeTriggerId = 0;
    float initialAnimationTime = 0;
    float forcedAnimationTime = 0;
    float speedMultiplier = 0;
    bool componentsFound = false;

    void ReadFields(engine::BehaviourFields& fields) override;
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                       int layer) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;

private:
    bool CacheActorParts(engine::Animator& animator, const engine::AnimatorStateInfo& state);
};

}  // namespace VDR
