/*
 * Gives the animation tests a character whose actions are predictable: it spawns an actor, swaps
 * its animator's controller for one parsed from the text below and runs five frames before handing
 * it over. Tests then request actions by id through the manager, advance with Frames() and read
 * the outcome from the animator's state names and parameters. The ids, the controller's conditions
 * and the names that FullBodyState tries have to agree, or an action would not start or not be
 * recognised. Bot() lays no floor, so Floor() comes first.
 */
#pragma once
// Characters from their templates on a real floor, driven frame by frame, with a small animator
// controller whose actions are known exactly: "Dash" (full body, 0.5 s, 1 m of root motion, no
// end event), "Wave" (masked, 1 s) and "Timed" (a 1.2 s state that the behaviours fit).
#include <string>

#include "game/actor/animation/ActorAnimationManager.h"
#include "game/actor/animation/IKTargeting.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/AnimatorController.h"
#include "tests/game/actor/ActorTest.h"

namespace animtest {

using namespace actortest;
using engine::Animator;

// These ids must equal the ActionType_i thresholds in the controller text (50, 51 and 60), since
// an action state is entered only when Execute_t is set and the id matches.
inline constexpr int kDash = 50;
inline constexpr int kLunge = 51;
inline constexpr int kWave = 60;

// Layer order matters because tests address layers by index: 0 is Base, 1 is ActionsMasked and 2
// is ActionsFullBody. Root motion keys run over the clip's normalized time, so Dash reaches z = 1
// at its end, after 0.5 s, which is 2 m/s. The reset transitions may not re-enter their own
// target, so a reset during idle does not restart it.
inline const char* kTestController = R"({
  "parameters": [
    {"name": "MovementSpeed_f", "type": "float"}, {"name": "MovementSpeedMultiplyer_f", "type": "float", "default": 1},
    {"name": "DirectionX_f", "type": "float"}, {"name": "DirectionY_f", "type": "float"},
    {"name": "OnGround_b", "type": "bool", "default": true}, {"name": "Block_b", "type": "bool"},
    {"name": "Crawl_b", "type": "bool"}, {"name": "ActionType_i", "type": "int"}, {"name": "BlockPose_I", "type": "int"},
    {"name": "WeaponPoseType_i", "type": "int"}, {"name": "WeaponPoseType_f", "type": "float"},
    {"name": "Repeat_Root_Action_b", "type": "bool"}, {"name": "ActionsSpeed_f", "type": "float", "default": 1},
    {"name": "ActionsSpeedCurve_f", "type": "float", "default": 1}, {"name": "RandomActionId_i", "type": "int"},
    {"name": "Execute_t", "type": "trigger"}, {"name": "Reset_Masked_t", "type": "trigger"},
    {"name": "Reset_Root_t", "type": "trigger"}, {"name": "Block_t", "type": "trigger"},
    {"name": "BlockHit_t", "type": "trigger"}, {"name": "Hit_t", "type": "trigger"}
  ],
  "clips": [
    {"name": "Idle", "length": 1, "loop": true},
    {"name": "Dash", "length": 0.5, "rootMotion": {"z": [[0, 0], [1, 1]]}},
    {"name": "Wave", "length": 1},
    {"name": "Held", "length": 1, "loop": true}
  ],
  "layers": [
    {"name": "Base", "ikPass": true, "defaultState": "Idle", "states": [{"name": "Idle", "clip": "Idle"}]},
    {"name": "ActionsMasked", "masked": true, "defaultState": "MaskedIdle",
     "anyStateTransitions": [
       {"to": "MaskedIdle", "canTransitionToSelf": false, "conditions": [{"parameter": "Reset_Masked_t"}]},
       {"to": "Wave", "conditions": [{"parameter": "Execute_t"}, {"parameter": "ActionType_i", "mode": "equals", "threshold": 60}]}],
     "states": [{"name": "MaskedIdle"},
                {"name": "Wave", "clip": "Wave", "transitions": [{"to": "MaskedIdle", "exitTime": 1}]}]},
    {"name": "ActionsFullBody", "defaultState": "FullBodyIdle",
     "anyStateTransitions": [
       {"to": "FullBodyIdle", "canTransitionToSelf": false, "conditions": [{"parameter": "Reset_Root_t"}]},
       {"to": "Dash", "conditions": [{"parameter": "Execute_t"}, {"parameter": "ActionType_i", "mode": "equals", "threshold": 50}]},
       {"to": "Lunge", "conditions": [{"parameter": "Execute_t"}, {"parameter": "ActionType_i", "mode": "equals", "threshold": 51}]},
       {"to": "Held", "conditions": [{"parameter": "Execute_t"}, {"parameter": "ActionType_i", "mode": "equals", "threshold": 0}]},
       {"to": "Held", "conditions": [{"parameter": "Execute_t"}, {"parameter": "ActionType_i", "mode": "equals", "threshold": 10000}]}],
     "states": [{"name": "FullBodyIdle"},
                {"name": "Dash", "clip": "Dash", "transitions": [{"to": "FullBodyIdle", "exitTime": 1}]},
                {"name": "Lunge", "clip": "Dash", "transitions": [{"to": "FullBodyIdle", "exitTime": 1}]},
                {"name": "Held", "clip": "Held"}]}
  ]
})";

class AnimationTest : public ActorTest {
protected:
    // A bot on the floor with the test controller, started and settled.
    ActorData& Bot(const Vector3& at = {0, 0, 0}, const std::string& templateName = "ActorBot") {
        ActorData* a = Spawn(templateName, at, 1, 1);
        // The controller is swapped before the settling frames, so those already run in its
        // default states.
        AnimatorOf(*a).SetController(engine::AnimatorController::Parse(kTestController, "test controller"));
        Frames(5);
        return *a;
    }
    static ActorAnimationManager& Anim(ActorData& a) { return *a.components->animationManager; }
    // Dereferenced without a check, as in the other accessors here, so the actor's template must
    // supply the component.
    static Animator& AnimatorOf(ActorData& a) { return *a.gameObject()->GetComponent<Animator>(); }
    static IKTargeting& Ik(ActorData& a) { return *a.components->ikTargeting; }
    // State info can only be asked whether it matches a name, so the known names of layer 2 are
    // tried in turn. During a blend the current state is still the one being left. A state added
    // to that layer must be added to this list too, or tests will see "?".
    static std::string FullBodyState(ActorData& a) {
        Animator& an = AnimatorOf(a);
        for (const char* s : {"ActionsFullBody.FullBodyIdle", "ActionsFullBody.Dash", "ActionsFullBody.Lunge",
                              "ActionsFullBody.Held"})
            if (an.GetCurrentAnimatorStateInfo(2).IsName(s)) return s;
        return "?";
    }
};

}  // namespace animtest
