#include "game/animation/RandomIdleStateMachine.h"

#include "platform/engine/anim/Animator.h"
#include "platform/engine/math/Random.h"

namespace VDR {

namespace {
const bool kRegistered =
    engine::StateMachineBehaviour::Register<RandomIdleStateMachine>("RandomIdleStateMachine");
}  // namespace

void RandomIdleStateMachine::OnEnable() {
    animationId = engine::Animator::StringToHash("RandomActionId_i");
}

void RandomIdleStateMachine::OnStateMachineEnter(engine::Animator& animator, int /*stateMachinePathHash*/) {
    // A count below 1 would leave Range an empty span: there is then only the one idle.
    animator.SetInteger(animationId, actionsCount > 1 ? engine::Random::Range(0, actionsCount) : 0);
}

}  // namespace VDR
