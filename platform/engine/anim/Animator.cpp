/*
 * Keeps an animator's parameters, layer states, IK goals and bone lookup, and puts it through its
 * life cycle. Enabled animators sit in one shared list, which UpdateAll walks once a frame as a
 * PostUpdate system, calling Evaluate on each. Setting a controller leads to Build, which creates
 * the state behaviours and sizes the arrays, and then to Rebind, which fills in the defaults. A
 * controller change or rebind asked for during an update is parked until ApplyPending. Play and
 * CrossFade only leave a command on the layer.
 */
#include "platform/engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/AnimatorShared.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/system/Debug.h"

namespace engine {

using animator::Guard;

namespace {

// Animators advance in the order they were enabled. Entries are cleared, not erased, while the
// list is being walked.
struct ActiveAnimators {
    // Plain pointers that own nothing; OnDisable and the destructor must take an animator out
    // before it goes.
    std::vector<Animator*> list;
    bool walking = false;
};

ActiveAnimators& Active() {
    static ActiveAnimators active;
    // The hook is registered once, on first use, and empties the list on Runtime::Reset, after the
    // world's objects are gone.
    static bool reset = Runtime::OnReset([] { active.list.clear(); });
    (void)reset;
    return active;
}

float Clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

}  // namespace

Animator::Animator() {
    // The animator pass is registered once, the first time an animator exists; systems outlive
    // world resets.
    static int system = Runtime::AddSystem(SystemPhase::PostUpdate, &Animator::UpdateAll);
    (void)system;
}

// Only blanks the entry, since the destructor may run in the middle of a walk; the next UpdateAll
// sweeps out the nulls.
Animator::~Animator() {
    auto& active = Active();
    for (auto& a : active.list)
        if (a == this) a = nullptr;
}

void Animator::UpdateAll() {
    auto& active = Active();
    active.walking = true;
    // Scaled frame time, so during a pause the animators are still evaluated, but with a step of
    // 0.
    float dt = Time::deltaTime();
    // Animators enabled during the walk are appended past this count and wait for the next frame.
    // The index stays good even if the list reallocates.
    size_t count = active.list.size();
    for (size_t i = 0; i < count; ++i)
        if (Animator* a = active.list[i]) a->Evaluate(dt);
    active.walking = false;
    std::erase(active.list, nullptr);
}

// ---- controller ------------------------------------------------------------------------------

void Animator::Awake() {
    // Only warns: an entry with an unknown bone name stays in the map, where no lookup will match
    // it.
    for (const AnimatorBone& b : boneMap)
        if (!HumanBodyBoneFromName(b.bone))
            Debug::LogWarning("Animator on \"" + gameObject()->name() + "\": \"" + b.bone +
                              "\" is not a humanoid bone");
    // A controller already set from code takes precedence over the name in the component's data.
    if (!controller_ && !controllerName.empty()) SetController(controllerName);
}

void Animator::OnEnable() {
    // The first enable skips this, as there is no old state to drop. Later ones start afresh
    // unless keepAnimatorStateOnDisable is set. If this animator's own update is running, the
    // rebind waits, because it would replace the layers being worked on.
    if (wasDisabled_ && !keepAnimatorStateOnDisable) {
        if (updating_)
            rebindPending_ = true;
        else
            Rebind();
    }
    wasDisabled_ = false;
    Active().list.push_back(this);
}

void Animator::OnDisable() {
    wasDisabled_ = true;
    auto& active = Active();
    // Erasing during the walk would shift later animators into slots already passed, and they
    // would miss a frame.
    if (active.walking) {
        for (auto& a : active.list)
            if (a == this) a = nullptr;
    } else {
        std::erase(active.list, this);
    }
}

void Animator::SetController(const std::string& name) {
    // The overload taking a pointer leaves this name alone, so the two need not agree after it is
    // used.
    controllerName = name;
    SetController(AnimatorController::Load(name));
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    if (updating_) {
        // The running update still walks the old controller's states.
        pendingController_ = std::move(controller);
        // A separate flag, because the parked pointer may be null, which is a request to remove
        // the controller. A second request before ApplyPending replaces the first.
        hasPendingController_ = true;
        return;
    }
    controller_ = std::move(controller);
    Build();
}

void Animator::ApplyPending() {
    if (hasPendingController_) {
        // Build ends in a rebind of its own, so a parked rebind is dropped along with the
        // controller request. The flags are cleared before Build, so a Build that throws is not
        // repeated.
        hasPendingController_ = rebindPending_ = false;
        controller_ = std::move(pendingController_);
        Build();
    }
    if (rebindPending_) {
        rebindPending_ = false;
        Rebind();
    }
}

void Animator::Build() {
    behaviours_.clear();
    // Removing the controller empties the layers, so layerCount becomes 0 and the range checks in
    // the layer queries turn every index away.
    if (!controller_) {
        layers_.clear();
        values_.clear();
        return;
    }
    const auto& c = *controller_;
    for (const auto& def : c.behaviours()) {
        auto b = StateMachineBehaviour::Create(def.className);
        if (!b)
            throw AnimatorControllerError(c.name() + ": no state behaviour class \"" + def.className + "\"");
        // The controller is shared and const, so each behaviour reads its fields from a copy of
        // its own.
        BehaviourFields fields = def.fields;
        b->ReadFields(fields);
        behaviours_.push_back(std::move(b));
    }
    curveDriven_.assign(c.parameters().size(), 0);
    // Marks each parameter that a curve in any of the controller's clips writes to, whether or not
    // that clip is playing. SetFloat refuses these from then on.
    for (const auto& clip : c.clips())
        for (const auto& curve : clip.curves) curveDriven_[static_cast<size_t>(curve.parameter)] = 1;
    curveSum_.assign(c.parameters().size(), 0);
    curveWeight_.assign(c.parameters().size(), 0);
    ReserveEventRoom(c);
    // Parameters and layers must be in place before the behaviours' OnEnable, which may already
    // query them.
    Rebind();
    for (auto& b : behaviours_) Guard([&] { b->OnEnable(); });
}

// A step's events and callbacks, and the event handed to components, get their room as the
// animator is built: a step in play allocates nothing, even the first to fire a long name.
void Animator::ReserveEventRoom(const AnimatorController& c) {
    // Finds the largest event count of any one clip and the longest of each kind of string, so one
    // scratch event can hold any of them without growing.
    size_t clipEvents = 0, function = 0, text = 0, object = 0;
    for (const auto& clip : c.clips()) {
        clipEvents = std::max(clipEvents, clip.events.size());
        for (const auto& e : clip.events) {
            function = std::max(function, e.event.functionName.size());
            text = std::max(text, e.event.stringParameter.size());
            object = std::max(object, e.event.objectReferenceParameter.size());
        }
    }
    // Per layer a step plays two states of up to two clips each, and a loop may wrap once.
    const size_t layers = c.layers().size();
    // The 8 is two states times two clips times two passes. Two layers whose busiest clip has 3
    // events reserve room for 48. This is room, not a limit.
    events_.reserve(layers * 8 * clipEvents);
    callbacks_.reserve(layers * 8);
    scratchEvent_.functionName.reserve(function);
    scratchEvent_.stringParameter.reserve(text);
    scratchEvent_.objectReferenceParameter.reserve(object);
}

// Returns the animator to its starting state: parameters, damping, layers, root motion and IK.
// Without a controller it does nothing. Commands still waiting on the layers are lost, as the
// layers are replaced.
void Animator::Rebind() {
    if (!controller_) return;
    const auto& c = *controller_;
    values_.assign(c.parameters().size(), Value{});
    dampVelocity_.assign(c.parameters().size(), 0);
    for (size_t i = 0; i < values_.size(); ++i) {
        const auto& p = c.parameters()[i];
        // Each value has a float and an integer side, and the type decides which one counts. Bools
        // and triggers share the integer side as 0 or 1.
        values_[i].f = p.defaultFloat;
        values_[i].i =
            p.type == AnimatorControllerParameterType::Int ? p.defaultInt : (p.defaultBool ? 1 : 0);
    }
    layers_.assign(c.layers().size(), Layer{});
    for (size_t li = 0; li < layers_.size(); ++li) {
        const auto& def = c.layers()[li];
        Layer& L = layers_[li];
        // The first layer starts at full weight whatever its definition says.
        L.weight = li == 0 ? 1.f : def.defaultWeight;
        // Until the first update runs the layer's entry, queries report the default state.
        int m = 0, s = -1;
        // Descends through default sub-machines until one names a state. If machine 0 has no
        // default state and points to machine 2, whose default state is 5, the layer starts in 5.
        // The controller must provide such a state, or the loop would not end.
        while (s < 0) {
            const auto& machine = def.machines[static_cast<size_t>(m)];
            if (machine.defaultState >= 0)
                s = machine.defaultState;
            else
                m = machine.defaultMachine;
        }
        L.current.state = s;
    }
    deltaPosition_ = Vector3::zero;
    deltaRotation_ = Quaternion::identity;
    ResetIK();
    // Drops callbacks and events queued for the old states; clear keeps the room reserved by
    // ReserveEventRoom.
    callbacks_.clear();
    events_.clear();
}

// ---- parameters ------------------------------------------------------------------------------

const std::vector<AnimatorControllerParameter>& Animator::parameters() const {
    // A lasting empty list, so a reference can be returned even without a controller.
    static const std::vector<AnimatorControllerParameter> none;
    return controller_ ? controller_->parameters() : none;
}

// Turns a hash into an index for the setters and getters, checking the type on the way. Returns -1
// after a warning if the parameter is unknown, of the wrong type, or there is no controller, and
// callers then do nothing or return a zero value.
int Animator::Parameter(int id, AnimatorControllerParameterType type, const char* what) const {
    int idx = controller_ ? controller_->FindParameter(id) : -1;
    if (idx < 0) {
        Debug::LogWarning("Animator on \"" + gameObject()->name() + "\": no parameter with hash " +
                          std::to_string(id));
        return -1;
    }
    auto actual = controller_->parameters()[static_cast<size_t>(idx)].type;
    // Bool access also accepts a trigger, since both are stored alike, but not the other way
    // round: SetTrigger on a bool warns.
    bool ok = actual == type || (type == AnimatorControllerParameterType::Bool &&
                                 actual == AnimatorControllerParameterType::Trigger);
    if (!ok) {
        Debug::LogWarning("Animator on \"" + gameObject()->name() + "\": parameter \"" +
                          controller_->parameters()[static_cast<size_t>(idx)].name + "\" is not " + what);
        return -1;
    }
    return idx;
}

void Animator::SetFloat(int id, float value) {
    int i = Parameter(id, AnimatorControllerParameterType::Float, "a float");
    if (i < 0) return;
    // The curve owns this value, so the call is refused. The warning comes once per animator, as
    // such calls tend to be made every frame.
    if (curveDriven_[static_cast<size_t>(i)]) {
        if (!warnedCurveSet_)
            Debug::LogWarning("Animator on \"" + gameObject()->name() + "\": parameter \"" +
                              controller_->parameters()[static_cast<size_t>(i)].name +
                              "\" is driven by a curve");
        warnedCurveSet_ = true;
        return;
    }
    values_[static_cast<size_t>(i)].f = value;
    // A direct set also stops the damped motion; otherwise the next damped call would go on with
    // the old velocity.
    dampVelocity_[static_cast<size_t>(i)] = 0;
}

// Moves the value part of the way to the target on each call, so it has to be called again,
// usually every frame, until it arrives. The velocity is kept per parameter between calls.
void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
    int i = Parameter(id, AnimatorControllerParameterType::Float, "a float");
    if (i < 0) return;
    if (dampTime <= 0) return SetFloat(id, value);
    // Handed on to the plain setter for its refusal and one-time warning.
    if (curveDriven_[static_cast<size_t>(i)]) return SetFloat(id, value);
    auto& v = values_[static_cast<size_t>(i)];
    v.f = Mathf::SmoothDamp(v.f, value, dampVelocity_[static_cast<size_t>(i)], dampTime, deltaTime);
}

float Animator::GetFloat(int id) const {
    int i = Parameter(id, AnimatorControllerParameterType::Float, "a float");
    return i < 0 ? 0.f : values_[static_cast<size_t>(i)].f;
}

void Animator::SetInteger(int id, int value) {
    int i = Parameter(id, AnimatorControllerParameterType::Int, "an integer");
    if (i >= 0) values_[static_cast<size_t>(i)].i = value;
}

int Animator::GetInteger(int id) const {
    int i = Parameter(id, AnimatorControllerParameterType::Int, "an integer");
    return i < 0 ? 0 : values_[static_cast<size_t>(i)].i;
}

void Animator::SetBool(int id, bool value) {
    int i = Parameter(id, AnimatorControllerParameterType::Bool, "a bool");
    if (i >= 0) values_[static_cast<size_t>(i)].i = value ? 1 : 0;
}

bool Animator::GetBool(int id) const {
    int i = Parameter(id, AnimatorControllerParameterType::Bool, "a bool");
    return i >= 0 && values_[static_cast<size_t>(i)].i != 0;
}

void Animator::SetTrigger(int id) {
    int i = Parameter(id, AnimatorControllerParameterType::Trigger, "a trigger");
    // The trigger stays at 1 until something clears it; nothing is consumed at this point.
    if (i >= 0) values_[static_cast<size_t>(i)].i = 1;
}

void Animator::ResetTrigger(int id) {
    int i = Parameter(id, AnimatorControllerParameterType::Trigger, "a trigger");
    if (i >= 0) values_[static_cast<size_t>(i)].i = 0;
}

bool Animator::IsParameterControlledByCurve(int id) const {
    // Looks the parameter up directly, so asking about an unknown one gives false without a
    // warning.
    int i = controller_ ? controller_->FindParameter(id) : -1;
    return i >= 0 && curveDriven_[static_cast<size_t>(i)];
}

// ---- layers and states -----------------------------------------------------------------------

int Animator::layerCount() const {
    return static_cast<int>(layers_.size());
}

std::string Animator::GetLayerName(int layer) const {
    return layer >= 0 && layer < layerCount() ? LayerDef(layer).name : std::string();
}

// The first exact match wins; -1 if no layer has the name.
int Animator::GetLayerIndex(std::string_view name) const {
    for (int i = 0; i < layerCount(); ++i)
        if (LayerDef(i).name == name) return i;
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[static_cast<size_t>(layer)].weight : 0.f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // An index out of range is ignored. The base layer may be changed too, until the next Rebind
    // puts it back to 1.
    if (layer >= 0 && layer < layerCount()) layers_[static_cast<size_t>(layer)].weight = Clamp01(weight);
}

// Does no checks of its own: callers must have a controller and a layer in range.
const AnimatorControllerLayer& Animator::LayerDef(int layer) const {
    return controller_->layers()[static_cast<size_t>(layer)];
}

const AnimatorState& Animator::StateDef(int layer, int state) const {
    return LayerDef(layer).states[static_cast<size_t>(state)];
}

// Picks the one or two clips to play and the weight wb of the second. A b of -1 means a single
// clip, and a negative a means there is no clip at all.
Animator::Blend Animator::MotionBlend(const AnimatorMotion& m) const {
    if (m.kind == AnimatorMotion::Kind::Clip) return {m.clip, -1, 0};
    if (m.kind != AnimatorMotion::Kind::BlendTree1D) return {};
    float v = values_[static_cast<size_t>(m.parameter)].f;
    const auto& ch = m.children;
    // At or beyond either end one clip plays alone. This also keeps the search below within the
    // list. The children must be there and sorted by threshold.
    if (v <= ch.front().threshold) return {ch.front().clip, -1, 0};
    if (v >= ch.back().threshold) return {ch.back().clip, -1, 0};
    size_t k = 1;
    while (ch[k].threshold < v) ++k;
    // With thresholds 0, 2 and 6 and a value of 3, the search stops at k = 2 and the weight is (3
    // - 2) / (6 - 2) = 0.25 for the last clip. The search leaves the lower threshold below the
    // value and the upper one at or above it, so equal thresholds do not lead to a division by
    // zero.
    float wb = (v - ch[k - 1].threshold) / (ch[k].threshold - ch[k - 1].threshold);
    return {ch[k - 1].clip, ch[k].clip, wb};
}

// Seconds for one pass at speed 1. Clips of 1 s and 2 s with a weight of 0.25 give 1.25 s, so the
// length shifts as the blend parameter moves. A state without a clip uses its own length.
double Animator::StateLength(int layer, int state) const {
    const auto& s = StateDef(layer, state);
    Blend b = MotionBlend(s.motion);
    if (b.a < 0) return s.length;
    const auto& clips = controller_->clips();
    double len = clips[static_cast<size_t>(b.a)].length * (1.0 - b.wb);
    if (b.b >= 0) len += clips[static_cast<size_t>(b.b)].length * static_cast<double>(b.wb);
    return len;
}

float Animator::SpeedMultiplier(const AnimatorState& s) const {
    return s.speedParameter < 0 ? 1.f : values_[static_cast<size_t>(s.speedParameter)].f;
}

// Passes per second: speed 2 on a state 4 s long gives 0.5. A negative speed or multiplier makes
// the state run backwards.
double Animator::StateRate(int layer, int state) const {
    const auto& s = StateDef(layer, state);
    return static_cast<double>(s.speed) * SpeedMultiplier(s) / StateLength(layer, state);
}

bool Animator::StateLoops(int layer, int state) const {
    Blend b = MotionBlend(StateDef(layer, state).motion);
    // In a blend the clip with the lower threshold decides for both.
    return b.a >= 0 && controller_->clips()[static_cast<size_t>(b.a)].loop;
}

bool Animator::HasMotion(int layer, int state) const {
    return state >= 0 && StateDef(layer, state).motion.kind != AnimatorMotion::Kind::None;
}

AnimatorStateInfo Animator::Info(int layer, const Playing& p) const {
    AnimatorStateInfo info;
    // Without a state the result is a default info with zero hashes and length.
    if (!controller_ || p.state < 0) return info;
    const auto& s = StateDef(layer, p.state);
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.shortNameHash;
    info.tagHash = s.tagHash;
    info.normalizedTime = static_cast<float>(p.time);
    info.speed = s.speed;
    info.speedMultiplier = SpeedMultiplier(s);
    double base = StateLength(layer, p.state);
    double product = static_cast<double>(info.speed) * info.speedMultiplier;
    // The sign of the speed is dropped: a 3 s state at speed -2 and multiplier 0.75 reports 2 s. A
    // product of 0 would divide by zero, so the plain length is given.
    info.length = static_cast<float>(product != 0 ? base / std::fabs(product) : base);
    info.loop = StateLoops(layer, p.state);
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return Info(layer, layers_[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    // Outside a transition next means nothing, so an empty info is returned.
    if (layer < 0 || layer >= layerCount() || !layers_[static_cast<size_t>(layer)].inTransition) return {};
    return Info(layer, layers_[static_cast<size_t>(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[static_cast<size_t>(layer)].inTransition;
}

bool Animator::HasState(int layer, int stateHash) const {
    return controller_ && controller_->FindState(layer, stateHash) >= 0;
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    // The -1 is a marker, not a duration: CrossFade reads any negative value as an immediate Play.
    CrossFade(stateHash, -1, layer, normalizedTime);
}

// Records a command and changes no state itself, so queries still report the old state right after
// the call. A later call for the same layer replaces the command.
void Animator::CrossFade(int stateHash, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    if (!controller_) return;
    // A negative layer means the first one that has the state.
    if (layer < 0)
        for (int i = 0; i < layerCount() && layer < 0; ++i)
            if (controller_->FindState(i, stateHash) >= 0) layer = i;
    int state = controller_->FindState(layer, stateHash);
    if (state < 0) {
        Debug::LogWarning("Animator on \"" + gameObject()->name() + "\": no state with hash " +
                          std::to_string(stateHash) + " to play");
        return;
    }
    Layer& L = layers_[static_cast<size_t>(layer)];
    // A duration of exactly 0 is still a CrossFade; only a negative one is a Play.
    L.command = normalizedTransitionDuration < 0 ? Command::Play : Command::CrossFade;
    L.commandState = state;
    // Infinity or NaN would spoil the state's time for good, so both become 0.
    L.commandTime = std::isfinite(normalizedTimeOffset) ? normalizedTimeOffset : 0.f;
    L.commandDuration = std::max(normalizedTransitionDuration, 0.f);
}

// ---- IK ----------------------------------------------------------------------------------------

namespace {
// Indexed through Slot, so the entries must stay in the order of the AvatarIKGoal values; the next
// table depends on AvatarIKHint in the same way.
constexpr HumanBodyBones kGoalBones[4] = {HumanBodyBones::LeftFoot, HumanBodyBones::RightFoot,
                                          HumanBodyBones::LeftHand, HumanBodyBones::RightHand};
constexpr HumanBodyBones kHintBones[4] = {HumanBodyBones::LeftLowerLeg, HumanBodyBones::RightLowerLeg,
                                          HumanBodyBones::LeftLowerArm, HumanBodyBones::RightLowerArm};
size_t Slot(AvatarIKGoal g) {
    return static_cast<size_t>(g);
}
size_t Slot(AvatarIKHint h) {
    return static_cast<size_t>(h);
}
}  // namespace

void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) {
    goals_[Slot(goal)].position = position;
    // From now on GetIKPosition returns this position instead of the bone's. Setting a weight does
    // not raise the flag.
    goals_[Slot(goal)].positionSet = true;
}
void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
    goals_[Slot(goal)].rotation = rotation;
    goals_[Slot(goal)].rotationSet = true;
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    goals_[Slot(goal)].positionWeight = Clamp01(weight);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    goals_[Slot(goal)].rotationWeight = Clamp01(weight);
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    return goals_[Slot(goal)].positionWeight;
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
    return goals_[Slot(goal)].rotationWeight;
}

// Falls back to the animator's own transform if the bone is not found, so callers can use the
// result without a null test.
const Transform* Animator::PoseOf(HumanBodyBones bone) const {
    const Transform* t = GetBoneTransform(bone);
    return t ? t : transform();
}

Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const {
    const Goal& g = goals_[Slot(goal)];
    // Until a goal is set, the bone's present position is returned, which gives a caller a
    // starting point to adjust.
    return g.positionSet ? g.position : PoseOf(kGoalBones[Slot(goal)])->position();
}

Quaternion Animator::GetIKRotation(AvatarIKGoal goal) const {
    const Goal& g = goals_[Slot(goal)];
    return g.rotationSet ? g.rotation : PoseOf(kGoalBones[Slot(goal)])->rotation();
}

void Animator::SetIKHintPosition(AvatarIKHint hint, const Vector3& position) {
    hints_[Slot(hint)].position = position;
    hints_[Slot(hint)].positionSet = true;
}
void Animator::SetIKHintPositionWeight(AvatarIKHint hint, float weight) {
    hints_[Slot(hint)].positionWeight = Clamp01(weight);
}
float Animator::GetIKHintPositionWeight(AvatarIKHint hint) const {
    return hints_[Slot(hint)].positionWeight;
}

Vector3 Animator::GetIKHintPosition(AvatarIKHint hint) const {
    const Goal& h = hints_[Slot(hint)];
    return h.positionSet ? h.position : PoseOf(kHintBones[Slot(hint)])->position();
}

void Animator::SetLookAtPosition(const Vector3& position) {
    // Unlike the IK goals, no flag records that a position was given.
    lookAt_.position = position;
}

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
    lookAt_.weight = Clamp01(weight);
    lookAt_.bodyWeight = Clamp01(bodyWeight);
    lookAt_.headWeight = Clamp01(headWeight);
    lookAt_.eyesWeight = Clamp01(eyesWeight);
    lookAt_.clampWeight = Clamp01(clampWeight);
}

// ---- bones -------------------------------------------------------------------------------------

void Animator::SetBonePath(HumanBodyBones bone, std::string path) {
    std::string_view name = HumanBodyBoneName(bone);
    // Values without a bone name stop here, before they are used as an index into the cache.
    if (name.empty()) return;
    auto it =
        std::find_if(boneMap.begin(), boneMap.end(), [&](const AnimatorBone& b) { return b.bone == name; });
    if (it != boneMap.end())
        it->path = std::move(path);
    else
        boneMap.push_back({std::string(name), std::move(path)});
    // Drops the cached transform, or GetBoneTransform would go on returning the one found under
    // the old path.
    boneCache_[static_cast<size_t>(bone)].Reset();
}

namespace {
// Searches depth first and does not test the starting transform itself. A match deep under the
// first child is found before a direct second child of the same name.
Transform* FindDescendant(Transform* t, std::string_view name) {
    for (Transform* child : t->children()) {
        if (child->gameObject()->name() == name) return child;
        if (Transform* found = FindDescendant(child, name)) return found;
    }
    return nullptr;
}
}  // namespace

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
    size_t i = static_cast<size_t>(bone);
    std::string_view name = HumanBodyBoneName(bone);
    if (i >= boneCache_.size() || name.empty()) return nullptr;
    // The cache empties itself when the transform is destroyed, and the search then runs again. A
    // bone that merely gets renamed or moved is still returned from here.
    if (Transform* cached = boneCache_[i].TryGet()) return cached;
    auto it =
        std::find_if(boneMap.begin(), boneMap.end(), [&](const AnimatorBone& b) { return b.bone == name; });
    // A mapped bone is looked up by its path alone; if that finds nothing, there is no second try
    // by name.
    Transform* found = it != boneMap.end() ? transform()->Find(it->path) : FindDescendant(transform(), name);
    // A miss is stored as null, which reads as not cached, so a missing bone is searched for on
    // every call but is found once it appears.
    boneCache_[i] = found;
    return found;
}

}  // namespace engine

namespace engine {

VDR_COMPONENT(Animator, controllerName, applyRootMotion, keepAnimatorStateOnDisable, boneMap);

}  // namespace engine
