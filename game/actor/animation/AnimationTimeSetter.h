#pragma once
// On action states whose length must match the weapon: fits the state's speed to the active
// weapon's attack time, forces an IK target mode, sets an IK mode while the state plays, and
// resets the bow draw when the state is left.
#include "game/animation/AnimationEnums.h"
#include "platform/engine/Object.h"
#include "platform/engine/anim/StateMachineBehaviour.h"

namespace VDR {

class ComponentFinder;
class ActorWeaponsManager;
class IKTargeting;

class AnimationTimeSetter : public engine::StateMachineBehaviour {
public:
    bool setActionTime = true;
    float referenceAnimationTime = 0;
    float actionTimeProportion = 1;
    IkTargetMode forceLookAtMode = IkTargetMode::Off;
    bool setIkMode = false;
    IkMode ikMode = IkMode::None;

    engine::Ref<ComponentFinder> componentFinder;
    engine::Ref<ActorWeaponsManager> actorWeaponsManager;
    engine::Ref<IKTargeting> ikTargeting;
    float initialAnimationTime = 0;
    int actionSpeedId = 0;
    float speedMultiplier = 0;
    float forcedAnimationTime = 0;

    void ReadFields(engine::BehaviourFields& fields) override;
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};

}  // namespace VDR
