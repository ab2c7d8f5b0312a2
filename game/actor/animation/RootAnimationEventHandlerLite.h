#pragma once
// On full-body action states that need no speed fitting: ends the full-body action, resets the
// action trigger (after ending, unlike the full handler) and resets the ability in use.
#include "platform/engine/Object.h"
#include "platform/engine/anim/StateMachineBehaviour.h"

namespace VDR {

class ActorAnimationManager;
class ActorAbilitiesManager;

class RootAnimationEventHandlerLite : public engine::StateMachineBehaviour {
public:
    bool rootAnimationEndOnEnter = false;
    bool rootAnimationEndOnExit = false;
    bool abilityResetOnExit = false;
    int abilityUseOnEnter = 0;  // the ability use playing when this state began; its exit ends only that

    engine::Ref<ActorAnimationManager> actorAnimationManager;
    engine::Ref<ActorAbilitiesManager> actorAbilitiesManager;
    bool componentsFound = false;
    int executeTriggerId = 0;

    void ReadFields(engine::BehaviourFields& fields) override;
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;

private:
    bool CacheActorParts(engine::Animator& animator);
};

}  // namespace VDR
