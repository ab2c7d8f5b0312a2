#pragma once
// The animator component: plays an AnimatorController's layered state machines on its object.
//
// Every frame, after Update and before LateUpdate, each enabled animator: applies Play and
// CrossFade requests; per layer, takes at most one transition (any-state transitions first, then
// the current state's, in list order; an exit time counts in the frame that reaches it, and the
// rest of that frame already plays the transition); advances its states; then calls the state
// behaviours (enter, update, exit in the order they happened), fires the clip events crossed this
// frame on every component of the object, hands the root motion to OnAnimatorMove (or applies it
// itself when nobody takes it and applyRootMotion is set), and runs OnAnimatorIK for each layer
// with an IK pass.
#include <array>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/FieldList.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/anim/AnimationEvent.h"
#include "platform/engine/anim/AnimatorController.h"
#include "platform/engine/anim/HumanBodyBones.h"
#include "platform/engine/anim/StateMachineBehaviour.h"
#include "platform/engine/anim/StringHash.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

class Transform;

// One humanoid bone of a template: the bone's name ("RightHand") and the child path that holds it.
struct AnimatorBone {
    std::string bone;
    std::string path;
};
VDR_STRUCT(AnimatorBone, bone, path);

class Animator : public Behaviour {
public:
    Animator();
    ~Animator() override;

    static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

    // ---- controller ------------------------------------------------------------------------
    // Loads content/animators/<name>.json (cached); throws AnimatorControllerError.
    void SetController(const std::string& name);
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    // Inspector field: the controller loaded at Awake when none was given from code.
    std::string controllerName;

    // ---- parameters ------------------------------------------------------------------------
    const std::vector<AnimatorControllerParameter>& parameters() const;
    int parameterCount() const { return static_cast<int>(parameters().size()); }

    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetFloat(int id, float value);
    // Moves toward `value` as a critically damped spring of `dampTime` seconds over `deltaTime`.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
        SetFloat(StringToHash(name), value, dampTime, deltaTime);
    }
    void SetFloat(int id, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int id) const;
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    int GetInteger(int id) const;
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;  // also reads a trigger
    // A trigger stays set until a transition that tests it is taken, or it is reset.
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    // A float that a playing clip's curve drives: setting it from code has no effect.
    bool IsParameterControlledByCurve(int id) const;

    // ---- layers and states -----------------------------------------------------------------
    int layerCount() const;
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(std::string_view name) const;  // -1 when absent
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);  // clamped to [0, 1]; layer 0 always counts fully

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The destination of the running transition; all zero outside a transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    bool HasState(int layer, int stateHash) const;

    static constexpr float kNoTime = -std::numeric_limits<float>::infinity();
    // Jumps to the state at the next animator update; layer -1 finds the first layer with it.
    // The default time starts the state from its beginning.
    void Play(std::string_view state, int layer = -1, float normalizedTime = kNoTime) {
        Play(StringToHash(state), layer, normalizedTime);
    }
    void Play(int stateHash, int layer = -1, float normalizedTime = kNoTime);
    // Blends to the state at the next update over `normalizedTransitionDuration` passes of the
    // current state.
    void CrossFade(std::string_view state, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = kNoTime) {
        CrossFade(StringToHash(state), normalizedTransitionDuration, layer, normalizedTimeOffset);
    }
    void CrossFade(int stateHash, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = kNoTime);

    // Playback rate of the whole animator (0 freezes it).
    float speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = s; }

    // Inspector fields.
    bool applyRootMotion = false;
    // Off (the default): disabling forgets playback and parameters; the next enable starts over.
    bool keepAnimatorStateOnDisable = false;

    // Root motion of the last update, in world space.
    const Vector3& deltaPosition() const { return deltaPosition_; }
    const Quaternion& deltaRotation() const { return deltaRotation_; }

    // ---- IK (set during OnAnimatorIK; weights fall back to 0 at each update) ---------------
    void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    // Unset goals read as the animated pose: the mapped bone, else the animator's object.
    Vector3 GetIKPosition(AvatarIKGoal goal) const;
    Quaternion GetIKRotation(AvatarIKGoal goal) const;
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    float GetIKRotationWeight(AvatarIKGoal goal) const;
    void SetIKHintPosition(AvatarIKHint hint, const Vector3& position);
    void SetIKHintPositionWeight(AvatarIKHint hint, float weight);
    Vector3 GetIKHintPosition(AvatarIKHint hint) const;
    float GetIKHintPositionWeight(AvatarIKHint hint) const;
    void SetLookAtPosition(const Vector3& position);
    // Weights clamped to [0, 1].
    void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                         float clampWeight = 0.5f);
    struct LookAt {
        Vector3 position;
        float weight = 0, bodyWeight = 0, headWeight = 1, eyesWeight = 0, clampWeight = 0.5f;
    };
    const LookAt& lookAt() const { return lookAt_; }

    // ---- humanoid bones --------------------------------------------------------------------
    // Inspector field: bones by child path ("Armature/Hips/Spine"). Unmapped bones are found as
    // the first descendant carrying the bone's own name ("Head").
    std::vector<AnimatorBone> boneMap;
    void SetBonePath(HumanBodyBones bone, std::string path);
    Transform* GetBoneTransform(HumanBodyBones bone) const;

    // ---- state behaviours ------------------------------------------------------------------
    template <class T>
    T* GetBehaviour() const {
        for (auto& b : behaviours_)
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetBehaviours() const {
        std::vector<T*> out;
        for (auto& b : behaviours_)
            if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
        return out;
    }

    // Runs one update now over `deltaTime` × speed seconds (0 evaluates without moving time).
    // The engine calls this for every enabled animator each frame with the scaled frame time.
    void Evaluate(float deltaTime);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playing {
        int state = -1;
        double time = 0;            // normalised
        bool includeStart = false;  // the next advance fires events at its start time too
        bool fresh = false;         // entered this update: no OnStateUpdate yet
    };
    enum class Command { None, Play, CrossFade };
    struct Layer {
        Playing current, next;
        bool inTransition = false;
        const AnimatorTransition* transition = nullptr;
        AnimatorTransition crossFade;  // the transition a CrossFade request plays
        double transitionSeconds = 0, transitionElapsed = 0;
        float weight = 1;
        bool entered = false;  // the default state has been entered through the layer's entry
        Command command = Command::None;
        int commandState = -1;
        float commandTime = 0, commandDuration = 0;
        Vector3 motion;  // this update's root motion, character space
        float yaw = 0;
    };
    enum class Callback { Enter, Update, Exit };
    struct QueuedCallback {
        Callback kind;
        int layer, state;
        double time;
    };
    struct QueuedEvent {
        const ClipEvent* event;
        const AnimationClip* clip;
        float weight;
        int layer, state;
        double time;
    };
    struct Value {
        float f = 0;
        int i = 0;  // ints, and bools and triggers as 0 or 1
    };
    struct Choice {
        const AnimatorTransition* transition = nullptr;
        double at = 0;  // seconds into the update
    };
    // At most two clips of a motion weigh in at any time.
    struct Blend {
        int a = -1, b = -1;
        float wb = 0;  // weight of b; a has 1 - wb
    };

    static void UpdateAll();
    void Build();
    void Rebind();
    void ApplyPending();  // controller changes and rebinds asked for during an update
    int Parameter(int id, AnimatorControllerParameterType type, const char* what) const;

    const AnimatorControllerLayer& LayerDef(int layer) const;
    const AnimatorState& StateDef(int layer, int state) const;
    Blend MotionBlend(const AnimatorMotion& m) const;
    double StateLength(int layer, int state) const;  // seconds per pass at speed 1
    float SpeedMultiplier(const AnimatorState& s) const;
    double StateRate(int layer, int state) const;  // normalised per second
    bool StateLoops(int layer, int state) const;
    AnimatorStateInfo Info(int layer, const Playing& p) const;
    bool HasMotion(int layer, int state) const;

    void ReserveEventRoom(const AnimatorController& c);
    bool ConditionsHold(const std::vector<AnimatorCondition>& conditions) const;
    void ConsumeTriggers(const std::vector<AnimatorCondition>& conditions);
    bool ExitTimeCrossed(const AnimatorTransition& t, const Playing& p, double rate, double dt,
                         double& at) const;
    Choice ChooseTransition(int layer, double dt) const;
    bool TransitionAllowed(const AnimatorTransition& t, const Playing& from, double rate, double dt,
                           double& at) const;
    int Destination(int layer, const AnimatorTransition& t, const Ref<Animator>& self);
    int EnterMachine(int layer, int machine, const Ref<Animator>& self);
    void BeginTransition(int layer, const AnimatorTransition& t, int destination, double sourceSeconds);
    void CompleteTransition(int layer);
    void Enter(int layer, Playing& slot, int state, double time);
    void Queue(Callback kind, int layer, const Playing& p);
    bool UpdateLayer(int layer, double dt, const Ref<Animator>& self);
    void ApplyCommand(int layer);
    void AdvanceLayer(int layer, double dt);
    void AdvancePlaying(int layer, Playing& p, double dt, double w0, double w1);
    void CollectEvents(int layer, const Playing& p, const AnimationClip& clip, double n0, double n1,
                       double w0, double w1, float clipWeight);
    void EvaluateCurves();
    bool RunCallbacks(const Ref<Animator>& self);
    bool DispatchEvents(const Ref<Animator>& self);
    bool ApplyRootMotion(const Ref<Animator>& self);
    void RunIK(const Ref<Animator>& self);
    const Transform* PoseOf(HumanBodyBones bone) const;  // the mapped bone, else this object
    void ResetIK();

    std::shared_ptr<const AnimatorController> controller_;
    std::shared_ptr<const AnimatorController> pendingController_;
    bool hasPendingController_ = false;
    bool rebindPending_ = false;
    std::vector<Value> values_;
    std::vector<float> dampVelocity_;
    std::vector<char> curveDriven_;
    std::vector<double> curveSum_, curveWeight_;
    std::vector<Layer> layers_;
    std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours_;
    std::vector<QueuedCallback> callbacks_;
    std::vector<QueuedEvent> events_;
    AnimationEvent scratchEvent_;
    float speed_ = 1;
    bool updating_ = false;
    bool wasDisabled_ = false;
    bool warnedCurveSet_ = false;
    Vector3 deltaPosition_;
    Quaternion deltaRotation_;

    struct Goal {
        Vector3 position;
        Quaternion rotation;
        float positionWeight = 0, rotationWeight = 0;
        bool positionSet = false, rotationSet = false;
    };
    std::array<Goal, 4> goals_{};
    std::array<Goal, 4> hints_{};
    LookAt lookAt_;
    mutable std::array<Ref<Transform>, static_cast<size_t>(HumanBodyBones::LastBone)> boneCache_{};
};

}  // namespace engine
