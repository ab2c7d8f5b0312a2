#pragma once
// On masked (upper-body) action states: resets the bow draw and ends the masked action on entry,
// and resets the ability in use on exit.
#include "platform/engine/Object.h"
#include "platform/engine/anim/StateMachineBehaviour.h"

namespace VDR {

class ActorAnimationManager;
class ActorWeaponsManager;
class ActorAbilitiesManager;

class MaskedAnimationEventHandler : public engine::StateMachineBehaviour {
public:
    bool endMaskedAnimationOnEnter = false;
    bool resetBowAnimationEventOnEnter = false;
    bool resetAbilityOnExit = false;
    int abilityUseOnEnter = 0;  // the ability use playing when this state began; its exit ends only that

    engine::Ref<ActorAnimationManager> actorMovement;
    engine::Ref<ActorWeaponsManager> actorWeaponManager;
    engine::Ref<ActorAbilitiesManager> actorAbilitiesManager;
    bool componentsFound = false;

    void ReadFields(engine::BehaviourFields& fields) override;
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};

}  // namespace VDR
