#pragma once
// Animator controllers: parameters, layers of state machines, states with their clips, and
// transitions. Design data, loaded once from content/animators/<name>.json and shared by every
// animator that plays it; an animator keeps only its own parameter values and playback.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/anim/AnimationEvent.h"
#include "platform/engine/anim/StateMachineBehaviour.h"
#include "platform/engine/math/AnimationCurve.h"

namespace engine {

// A controller that cannot be read; the message names the file and the field.
class AnimatorControllerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
    std::string name;
    int nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct ClipEvent {
    float normalizedTime = 0;
    AnimationEvent event;  // time already in seconds; clip and state info are filled when fired
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<ClipEvent> events;  // by time
    // Root displacement in the character's own space (x right, y up, z forward) and yaw in
    // degrees, over the clip's normalised time.
    bool hasRootMotion = false;
    AnimationCurve rootX, rootY, rootZ, rootYaw;
    struct ParameterCurve {
        int parameter;  // index of the float parameter it drives
        AnimationCurve curve;
    };
    std::vector<ParameterCurve> curves;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameter = 0;  // index
    float threshold = 0;
};

enum class TransitionInterruptionSource { None, Next };

struct AnimatorTransition {
    // Exactly one of these is set: a state, or a sub-state machine entered through its entry.
    int destinationState = -1;
    int destinationMachine = -1;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;
    bool hasFixedDuration = true;  // duration in seconds, else in passes of the source state
    float duration = 0;
    float offset = 0;  // normalised start time of the destination
    TransitionInterruptionSource interruptionSource = TransitionInterruptionSource::None;
    bool canTransitionToSelf = true;  // any-state transitions only
};

struct AnimatorMotion {
    enum class Kind { None, Clip, BlendTree1D };
    Kind kind = Kind::None;
    int clip = -1;
    int parameter = -1;  // float parameter of a blend tree
    struct Child {
        int clip;
        float threshold;
    };
    std::vector<Child> children;  // by threshold
};

struct AnimatorState {
    std::string name;
    std::string path;  // "Layer.SubMachine.State"
    int shortNameHash = 0, fullPathHash = 0, tagHash = 0;
    std::string tag;
    AnimatorMotion motion;
    float length = 1;  // of a state without motion
    float speed = 1;
    int speedParameter = -1;  // float parameter multiplying the speed
    int machine = 0;
    std::vector<AnimatorTransition> transitions;
    // Behaviours called for this state: its own, then those of the machines around it.
    std::vector<int> behaviours;
};

struct AnimatorStateMachine {
    std::string name;
    std::string path;
    int pathHash = 0;
    int parent = -1;
    int defaultState = -1, defaultMachine = -1;
    std::vector<AnimatorTransition> entryTransitions;  // conditions only
    std::vector<int> behaviours;                       // its own
};

struct AnimatorControllerLayer {
    std::string name;
    float defaultWeight = 1;
    bool masked = false;  // upper-body mask: contributes no root motion
    bool ikPass = false;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateMachine> machines;  // [0] is the layer's own machine
    std::vector<AnimatorTransition> anyStateTransitions;
};

struct BehaviourDefinition {
    std::string className;
    BehaviourFields fields;
};

class AnimatorController {
public:
    // The cached controller of content/animators/<name>.json; throws AnimatorControllerError.
    static std::shared_ptr<const AnimatorController> Load(const std::string& name);
    // Parses a controller from text; `source` names it in errors.
    static std::shared_ptr<const AnimatorController> Parse(std::string_view json, const std::string& source);
    static void ClearCache();

    const std::string& name() const { return name_; }
    const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorControllerLayer>& layers() const { return layers_; }
    const std::vector<AnimationClip>& clips() const { return clips_; }
    const std::vector<BehaviourDefinition>& behaviours() const { return behaviours_; }

    // -1 when absent.
    int FindParameter(int nameHash) const;
    int FindState(int layer, int hash) const;  // full-path or short-name hash

private:
    friend class AnimatorControllerReader;
    static std::shared_ptr<AnimatorController> ParseNamed(std::string_view json, const std::string& source,
                                                          const std::string& name);
    std::string name_;
    std::vector<AnimatorControllerParameter> parameters_;
    std::vector<AnimatorControllerLayer> layers_;
    std::vector<AnimationClip> clips_;
    std::vector<BehaviourDefinition> behaviours_;
    std::vector<std::pair<int, int>> parameterIndex_;  // (hash, index), by hash
};

}  // namespace engine
