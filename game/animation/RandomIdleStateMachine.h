#pragma once
// On idle sub-state machines: picks one of `actionsCount` idle variants each time the machine is
// entered, through "RandomActionId_i".
#include "platform/engine/anim/StateMachineBehaviour.h"

namespace VDR {

class RandomIdleStateMachine : public engine::StateMachineBehaviour {
public:
    int actionsCount = 1;
    int animationId = 0;

    void ReadFields(engine::BehaviourFields& fields) override { fields.Read("actionsCount", actionsCount); }
    void OnEnable() override;
    void OnStateMachineEnter(engine::Animator& animator, int stateMachinePathHash) override;
};

}  // namespace VDR
