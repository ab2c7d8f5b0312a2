#include "platform/engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/system/Debug.h"

namespace engine {

namespace {

// Normalised-time slack for exit times and events: frame times that are not exact in binary
// (0.02 s) must still reach a time they land on.
constexpr double kTimeSlack = 1e-6;

// Animators advance in the order they were enabled. Entries are cleared, not erased, while the
// list is being walked.
struct ActiveAnimators {
    std::vector<Animator*> list;
    bool walking = false;
};

ActiveAnimators& Active() {
    static ActiveAnimators active;
    static bool reset = Runtime::OnReset([] { active.list.clear(); });
    (void)reset;
    return active;
}

template <class F>
void Guard(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogException("unknown exception in an animator callback");
    }
}

float Clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

// A curve over normalised time, read on the unwrapped timeline: a looping clip adds its full
// displacement once per completed loop, so differences telescope across loop wraps.
double Unwrapped(const AnimationCurve& c, double n, bool loop) {
    if (!loop) return c.Evaluate(static_cast<float>(std::clamp(n, 0.0, 1.0)));
    double whole = std::floor(n);
    double span = static_cast<double>(c.Evaluate(1)) - c.Evaluate(0);
    return whole * span + c.Evaluate(static_cast<float>(n - whole));
}

float SampleTime(double n, bool loop) {
    if (!loop) return static_cast<float>(std::clamp(n, 0.0, 1.0));
    return static_cast<float>(n - std::floor(n));
}

}  // namespace

Animator::Animator() {
    // The animator pass is registered once, the first time an animator exists; systems outlive
    // world resets.
    static int system = Runtime::AddSystem(SystemPhase::PostUpdate, &Animator::UpdateAll);
    (void)system;
}

Animator::~Animator() {
    auto& active = Active();
    for (auto& a : active.list)
        if (a == this) a = nullptr;
}

void Animator::UpdateAll() {
    auto& active = Active();
    active.walking = true;
    float dt = Time::deltaTime();
    size_t count = active.list.size();
    for (size_t i = 0; i < count; ++i)
        if (Animator* a = active.list[i]) a->Evaluate(dt);
    active.walking = false;
    std::erase(active.list, nullptr);
}

// ---- controller ------------------------------------------------------------------------------

void Animator::Awake() {
    for (const AnimatorBone& b : boneMap)
        if (!HumanBodyBoneFromName(b.bone))
            Debug::LogWarning("Animator on \"" + gameObject()->name() + "\": \"" + b.bone +
                              "\" is not a humanoid bone");
    if (!controller_ && !controllerName.empty()) SetController(controllerName);
}

void Animator::OnEnable() {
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
    if (active.walking) {
        for (auto& a : active.list)
            if (a == this) a = nullptr;
    } else {
        std::erase(active.list, this);
    }
}

void Animator::SetController(const std::string& name) {
    controllerName = name;
    SetController(AnimatorController::Load(name));
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    if (updating_) {
        // The running update still walks the old controller's states.
        pendingController_ = std::move(controller);
        hasPendingController_ = true;
        return;
    }
    controller_ = std::move(controller);
    Build();
}

void Animator::ApplyPending() {
    if (hasPendingController_) {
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
        BehaviourFields fields = def.fields;
        b->ReadFields(fields);
        behaviours_.push_back(std::move(b));
    }
    curveDriven_.assign(c.parameters().size(), 0);
    for (const auto& clip : c.clips())
        for (const auto& curve : clip.curves) curveDriven_[static_cast<size_t>(curve.parameter)] = 1;
    curveSum_.assign(c.parameters().size(), 0);
    curveWeight_.assign(c.parameters().size(), 0);
    ReserveEventRoom(c);
    Rebind();
    for (auto& b : behaviours_) Guard([&] { b->OnEnable(); });
}

// A step's events and callbacks, and the event handed to components, get their room as the
// animator is built: a step in play allocates nothing, even the first to fire a long name.
void Animator::ReserveEventRoom(const AnimatorController& c) {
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
    events_.reserve(layers * 8 * clipEvents);
    callbacks_.reserve(layers * 8);
    scratchEvent_.functionName.reserve(function);
    scratchEvent_.stringParameter.reserve(text);
    scratchEvent_.objectReferenceParameter.reserve(object);
}

void Animator::Rebind() {
    if (!controller_) return;
    const auto& c = *controller_;
    values_.assign(c.parameters().size(), Value{});
    dampVelocity_.assign(c.parameters().size(), 0);
    for (size_t i = 0; i < values_.size(); ++i) {
        const auto& p = c.parameters()[i];
        values_[i].f = p.defaultFloat;
        values_[i].i =
            p.type == AnimatorControllerParameterType::Int ? p.defaultInt : (p.defaultBool ? 1 : 0);
    }
    layers_.assign(c.layers().size(), Layer{});
    for (size_t li = 0; li < layers_.size(); ++li) {
        const auto& def = c.layers()[li];
        Layer& L = layers_[li];
        L.weight = li == 0 ? 1.f : def.defaultWeight;
        // Until the first update runs the layer's entry, queries report the default state.
        int m = 0, s = -1;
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
    callbacks_.clear();
    events_.clear();
}

// ---- parameters ------------------------------------------------------------------------------

const std::vector<AnimatorControllerParameter>& Animator::parameters() const {
    static const std::vector<AnimatorControllerParameter> none;
    return controller_ ? controller_->parameters() : none;
}

int Animator::Parameter(int id, AnimatorControllerParameterType type, const char* what) const {
    int idx = controller_ ? controller_->FindParameter(id) : -1;
    if (idx < 0) {
        Debug::LogWarning("Animator on \"" + gameObject()->name() + "\": no parameter with hash " +
                          std::to_string(id));
        return -1;
    }
    auto actual = controller_->parameters()[static_cast<size_t>(idx)].type;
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
    if (curveDriven_[static_cast<size_t>(i)]) {
        if (!warnedCurveSet_)
            Debug::LogWarning("Animator on \"" + gameObject()->name() + "\": parameter \"" +
                              controller_->parameters()[static_cast<size_t>(i)].name +
                              "\" is driven by a curve");
        warnedCurveSet_ = true;
        return;
    }
    values_[static_cast<size_t>(i)].f = value;
    dampVelocity_[static_cast<size_t>(i)] = 0;
}

void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
    int i = Parameter(id, AnimatorControllerParameterType::Float, "a float");
    if (i < 0) return;
    if (dampTime <= 0) return SetFloat(id, value);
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
    if (i >= 0) values_[static_cast<size_t>(i)].i = 1;
}

void Animator::ResetTrigger(int id) {
    int i = Parameter(id, AnimatorControllerParameterType::Trigger, "a trigger");
    if (i >= 0) values_[static_cast<size_t>(i)].i = 0;
}

bool Animator::IsParameterControlledByCurve(int id) const {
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

int Animator::GetLayerIndex(std::string_view name) const {
    for (int i = 0; i < layerCount(); ++i)
        if (LayerDef(i).name == name) return i;
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[static_cast<size_t>(layer)].weight : 0.f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer >= 0 && layer < layerCount()) layers_[static_cast<size_t>(layer)].weight = Clamp01(weight);
}

const AnimatorControllerLayer& Animator::LayerDef(int layer) const {
    return controller_->layers()[static_cast<size_t>(layer)];
}

const AnimatorState& Animator::StateDef(int layer, int state) const {
    return LayerDef(layer).states[static_cast<size_t>(state)];
}

Animator::Blend Animator::MotionBlend(const AnimatorMotion& m) const {
    if (m.kind == AnimatorMotion::Kind::Clip) return {m.clip, -1, 0};
    if (m.kind != AnimatorMotion::Kind::BlendTree1D) return {};
    float v = values_[static_cast<size_t>(m.parameter)].f;
    const auto& ch = m.children;
    if (v <= ch.front().threshold) return {ch.front().clip, -1, 0};
    if (v >= ch.back().threshold) return {ch.back().clip, -1, 0};
    size_t k = 1;
    while (ch[k].threshold < v) ++k;
    float wb = (v - ch[k - 1].threshold) / (ch[k].threshold - ch[k - 1].threshold);
    return {ch[k - 1].clip, ch[k].clip, wb};
}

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

double Animator::StateRate(int layer, int state) const {
    const auto& s = StateDef(layer, state);
    return static_cast<double>(s.speed) * SpeedMultiplier(s) / StateLength(layer, state);
}

bool Animator::StateLoops(int layer, int state) const {
    Blend b = MotionBlend(StateDef(layer, state).motion);
    return b.a >= 0 && controller_->clips()[static_cast<size_t>(b.a)].loop;
}

bool Animator::HasMotion(int layer, int state) const {
    return state >= 0 && StateDef(layer, state).motion.kind != AnimatorMotion::Kind::None;
}

AnimatorStateInfo Animator::Info(int layer, const Playing& p) const {
    AnimatorStateInfo info;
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
    info.length = static_cast<float>(product != 0 ? base / std::fabs(product) : base);
    info.loop = StateLoops(layer, p.state);
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return Info(layer, layers_[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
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
    CrossFade(stateHash, -1, layer, normalizedTime);
}

void Animator::CrossFade(int stateHash, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    if (!controller_) return;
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
    L.command = normalizedTransitionDuration < 0 ? Command::Play : Command::CrossFade;
    L.commandState = state;
    L.commandTime = std::isfinite(normalizedTimeOffset) ? normalizedTimeOffset : 0.f;
    L.commandDuration = std::max(normalizedTransitionDuration, 0.f);
}

// ---- transitions -----------------------------------------------------------------------------

bool Animator::ConditionsHold(const std::vector<AnimatorCondition>& conditions) const {
    for (const auto& c : conditions) {
        const Value& v = values_[static_cast<size_t>(c.parameter)];
        bool isFloat = controller_->parameters()[static_cast<size_t>(c.parameter)].type ==
                       AnimatorControllerParameterType::Float;
        float x = isFloat ? v.f : static_cast<float>(v.i);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = v.i != 0;
                break;
            case AnimatorConditionMode::IfNot:
                ok = v.i == 0;
                break;
            case AnimatorConditionMode::Greater:
                ok = x > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = x < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                ok = v.i == static_cast<int>(c.threshold);
                break;
            case AnimatorConditionMode::NotEqual:
                ok = v.i != static_cast<int>(c.threshold);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::ConsumeTriggers(const std::vector<AnimatorCondition>& conditions) {
    for (const auto& c : conditions)
        if (controller_->parameters()[static_cast<size_t>(c.parameter)].type ==
            AnimatorControllerParameterType::Trigger)
            values_[static_cast<size_t>(c.parameter)].i = 0;
}

// An exit time below 1 comes round once per pass; from 1 on it is a single moment.
bool Animator::ExitTimeCrossed(const AnimatorTransition& t, const Playing& p, double rate, double dt,
                               double& at) const {
    double n0 = p.time, n1 = p.time + rate * dt;
    if (n1 <= n0) return false;
    double lo = n0 + kTimeSlack, hi = n1 + kTimeSlack;
    double x = t.exitTime;
    if (t.exitTime < 1) {
        x = std::floor(lo) + t.exitTime;
        if (x < lo) x += 1;
    }
    if (!(x >= lo && x <= hi)) return false;
    at = std::clamp((x - n0) / rate, 0.0, dt);
    return true;
}

bool Animator::TransitionAllowed(const AnimatorTransition& t, const Playing& from, double rate, double dt,
                                 double& at) const {
    at = 0;
    if (!ConditionsHold(t.conditions)) return false;
    return !t.hasExitTime || ExitTimeCrossed(t, from, rate, dt, at);
}

Animator::Choice Animator::ChooseTransition(int layer, double dt) const {
    const Layer& L = layers_[static_cast<size_t>(layer)];
    const auto& def = LayerDef(layer);
    double at = 0;
    for (const auto& t : def.anyStateTransitions) {
        if (!t.canTransitionToSelf && t.destinationState >= 0 &&
            (t.destinationState == L.current.state || (L.inTransition && t.destinationState == L.next.state)))
            continue;
        if (TransitionAllowed(t, L.current, 0, dt, at)) return {&t, 0};
    }
    if (!L.inTransition) {
        double rate = StateRate(layer, L.current.state);
        for (const auto& t : StateDef(layer, L.current.state).transitions)
            if (TransitionAllowed(t, L.current, rate, dt, at)) return {&t, at};
    } else if (L.transition && L.transition->interruptionSource == TransitionInterruptionSource::Next) {
        double rate = StateRate(layer, L.next.state);
        for (const auto& t : StateDef(layer, L.next.state).transitions)
            if (TransitionAllowed(t, L.next, rate, dt, at)) return {&t, at};
    }
    return {};
}

int Animator::EnterMachine(int layer, int machine, const Ref<Animator>& self) {
    const auto& def = LayerDef(layer);
    for (int m = machine;;) {
        const auto& sm = def.machines[static_cast<size_t>(m)];
        for (int b : sm.behaviours) {
            Guard([&] { behaviours_[static_cast<size_t>(b)]->OnStateMachineEnter(*this, sm.pathHash); });
            if (!self) return -1;
        }
        const AnimatorTransition* taken = nullptr;
        for (const auto& t : sm.entryTransitions)
            if (ConditionsHold(t.conditions)) {
                taken = &t;
                break;
            }
        if (taken) {
            ConsumeTriggers(taken->conditions);
            if (taken->destinationState >= 0) return taken->destinationState;
            m = taken->destinationMachine;
            continue;
        }
        if (sm.defaultState >= 0) return sm.defaultState;
        m = sm.defaultMachine;
    }
}

int Animator::Destination(int layer, const AnimatorTransition& t, const Ref<Animator>& self) {
    return t.destinationState >= 0 ? t.destinationState : EnterMachine(layer, t.destinationMachine, self);
}

void Animator::Queue(Callback kind, int layer, const Playing& p) {
    if (!StateDef(layer, p.state).behaviours.empty()) callbacks_.push_back({kind, layer, p.state, p.time});
}

void Animator::Enter(int layer, Playing& slot, int state, double time) {
    slot = {state, time, true, true};
    Queue(Callback::Enter, layer, slot);
}

void Animator::BeginTransition(int layer, const AnimatorTransition& t, int destination,
                               double sourceSeconds) {
    Layer& L = layers_[static_cast<size_t>(layer)];
    if (L.inTransition) {
        // Interrupted: the state being left goes now; the blend continues from the state that
        // was coming in.
        Queue(Callback::Exit, layer, L.current);
        L.current = L.next;
    }
    L.inTransition = true;
    L.transition = &t;
    L.transitionElapsed = 0;
    L.transitionSeconds = t.hasFixedDuration ? t.duration : t.duration * sourceSeconds;
    Enter(layer, L.next, destination, t.offset);
    if (L.transitionSeconds <= 0) CompleteTransition(layer);
}

void Animator::CompleteTransition(int layer) {
    Layer& L = layers_[static_cast<size_t>(layer)];
    Queue(Callback::Exit, layer, L.current);
    L.current = L.next;
    L.next = {};
    L.inTransition = false;
    L.transition = nullptr;
}

void Animator::ApplyCommand(int layer) {
    Layer& L = layers_[static_cast<size_t>(layer)];
    if (L.command == Command::None) return;
    Command cmd = L.command;
    L.command = Command::None;
    if (cmd == Command::Play) {
        if (L.inTransition) Queue(Callback::Exit, layer, L.next);
        Queue(Callback::Exit, layer, L.current);
        L.inTransition = false;
        L.transition = nullptr;
        L.next = {};
        Enter(layer, L.current, L.commandState, L.commandTime);
        return;
    }
    L.crossFade = AnimatorTransition{};
    L.crossFade.destinationState = L.commandState;
    L.crossFade.hasFixedDuration = false;
    L.crossFade.duration = L.commandDuration;
    L.crossFade.offset = L.commandTime;
    const Playing& source = L.inTransition ? L.next : L.current;
    double rate = std::fabs(StateRate(layer, source.state));
    BeginTransition(layer, L.crossFade, L.commandState,
                    rate > 0 ? 1.0 / rate : StateLength(layer, source.state));
}

// ---- advancing -------------------------------------------------------------------------------

void Animator::CollectEvents(int layer, const Playing& p, const AnimationClip& clip, double n0, double n1,
                             double w0, double w1, float clipWeight) {
    if (clip.events.empty() || n1 < n0) return;
    double lo = p.includeStart ? n0 - kTimeSlack : n0 + kTimeSlack;
    double hi = n1 + kTimeSlack;
    double span = n1 - n0;
    int kFirst = clip.loop ? std::max(0, static_cast<int>(std::floor(lo))) : 0;
    int kLast = clip.loop ? static_cast<int>(std::floor(hi)) : 0;
    for (int k = kFirst; k <= kLast; ++k)
        for (const auto& e : clip.events) {
            double x = k + static_cast<double>(e.normalizedTime);
            bool inside = p.includeStart ? (x >= lo && x <= hi) : (x > lo && x <= hi);
            if (!inside) continue;
            // The blend weight at the event's own moment within this step.
            double frac = span > 0 ? std::clamp((x - n0) / span, 0.0, 1.0) : 1.0;
            float w = static_cast<float>((w0 + (w1 - w0) * frac) * clipWeight);
            events_.push_back({&e, &clip, w, layer, p.state, x});
        }
}

void Animator::AdvancePlaying(int layer, Playing& p, double dt, double w0, double w1) {
    const auto& s = StateDef(layer, p.state);
    double n0 = p.time;
    double n1 = n0 + StateRate(layer, p.state) * dt;
    bool loops = StateLoops(layer, p.state);
    if (n1 < 0 && !loops) n1 = 0;
    Blend b = MotionBlend(s.motion);
    Layer& L = layers_[static_cast<size_t>(layer)];
    bool rootMotion = !LayerDef(layer).masked;
    double mid = (w0 + w1) * 0.5;
    for (int k = 0; k < 2; ++k) {
        int ci = k == 0 ? b.a : b.b;
        if (ci < 0) continue;
        const AnimationClip& clip = controller_->clips()[static_cast<size_t>(ci)];
        float cw = k == 0 ? 1.f - b.wb : b.wb;
        CollectEvents(layer, p, clip, n0, n1, w0, w1, cw);
        if (rootMotion && clip.hasRootMotion) {
            double w = mid * cw;
            auto delta = [&](const AnimationCurve& c) {
                return static_cast<float>((Unwrapped(c, n1, clip.loop) - Unwrapped(c, n0, clip.loop)) * w);
            };
            L.motion += Vector3(delta(clip.rootX), delta(clip.rootY), delta(clip.rootZ));
            L.yaw += delta(clip.rootYaw);
        }
    }
    p.time = n1;
    p.includeStart = false;
}

void Animator::AdvanceLayer(int layer, double dt) {
    Layer& L = layers_[static_cast<size_t>(layer)];
    if (!L.inTransition) {
        AdvancePlaying(layer, L.current, dt, 1, 1);
        return;
    }
    double secs = L.transitionSeconds;
    double step = std::min(dt, secs - L.transitionElapsed);
    double p0 = L.transitionElapsed / secs, p1 = (L.transitionElapsed + step) / secs;
    AdvancePlaying(layer, L.current, step, 1 - p0, 1 - p1);
    AdvancePlaying(layer, L.next, step, p0, p1);
    L.transitionElapsed += step;
    if (L.transitionElapsed >= secs - 1e-9) {
        bool fresh = L.next.fresh;
        CompleteTransition(layer);
        L.current.fresh = fresh;
        AdvancePlaying(layer, L.current, dt - step, 1, 1);
    }
}

bool Animator::UpdateLayer(int layer, double dt, const Ref<Animator>& self) {
    Layer& L = layers_[static_cast<size_t>(layer)];
    L.motion = Vector3::zero;
    L.yaw = 0;
    L.current.fresh = L.next.fresh = false;
    if (!L.entered) {
        L.entered = true;
        int s = EnterMachine(layer, 0, self);
        if (!self) return false;
        Enter(layer, L.current, s, 0);
    }
    ApplyCommand(layer);
    Choice ch = ChooseTransition(layer, dt);
    if (ch.transition) {
        AdvanceLayer(layer, ch.at);
        // The source's pass length fixes a relative duration.
        const Playing& source = L.inTransition ? L.next : L.current;
        double rate = std::fabs(StateRate(layer, source.state));
        double sourceSeconds = rate > 0 ? 1.0 / rate : StateLength(layer, source.state);
        ConsumeTriggers(ch.transition->conditions);
        int dest = Destination(layer, *ch.transition, self);
        if (!self) return false;
        BeginTransition(layer, *ch.transition, dest, sourceSeconds);
        dt -= ch.at;
    }
    AdvanceLayer(layer, dt);
    if (!L.current.fresh) Queue(Callback::Update, layer, L.current);
    if (L.inTransition && !L.next.fresh) Queue(Callback::Update, layer, L.next);
    return true;
}

void Animator::EvaluateCurves() {
    std::fill(curveSum_.begin(), curveSum_.end(), 0.0);
    std::fill(curveWeight_.begin(), curveWeight_.end(), 0.0);
    bool any = false;
    for (int li = 0; li < layerCount(); ++li) {
        const Layer& L = layers_[static_cast<size_t>(li)];
        double lw = li == 0 ? 1.0 : L.weight;
        double p = L.inTransition ? L.transitionElapsed / L.transitionSeconds : 0;
        const Playing* slots[2] = {&L.current, L.inTransition ? &L.next : nullptr};
        double weights[2] = {1 - p, p};
        for (int k = 0; k < 2; ++k) {
            if (!slots[k] || slots[k]->state < 0) continue;
            Blend b = MotionBlend(StateDef(li, slots[k]->state).motion);
            for (int c = 0; c < 2; ++c) {
                int ci = c == 0 ? b.a : b.b;
                if (ci < 0) continue;
                const AnimationClip& clip = controller_->clips()[static_cast<size_t>(ci)];
                double w = lw * weights[k] * (c == 0 ? 1.0 - b.wb : b.wb);
                if (w <= 0) continue;
                float t = SampleTime(slots[k]->time, clip.loop);
                for (const auto& curve : clip.curves) {
                    curveSum_[static_cast<size_t>(curve.parameter)] += w * curve.curve.Evaluate(t);
                    curveWeight_[static_cast<size_t>(curve.parameter)] += w;
                    any = true;
                }
            }
        }
    }
    if (!any) return;
    for (size_t i = 0; i < values_.size(); ++i)
        if (curveWeight_[i] > 0) values_[i].f = static_cast<float>(curveSum_[i] / curveWeight_[i]);
}

bool Animator::RunCallbacks(const Ref<Animator>& self) {
    // Index loop: the list is this animator's own, and callbacks cannot add to it (an update
    // started from a callback is refused).
    for (size_t i = 0; i < callbacks_.size(); ++i) {
        const QueuedCallback q = callbacks_[i];
        AnimatorStateInfo info = Info(q.layer, Playing{q.state, q.time});
        for (int b : StateDef(q.layer, q.state).behaviours) {
            StateMachineBehaviour* beh = behaviours_[static_cast<size_t>(b)].get();
            Guard([&] {
                switch (q.kind) {
                    case Callback::Enter:
                        beh->OnStateEnter(*this, info, q.layer);
                        break;
                    case Callback::Update:
                        beh->OnStateUpdate(*this, info, q.layer);
                        break;
                    case Callback::Exit:
                        beh->OnStateExit(*this, info, q.layer);
                        break;
                }
            });
            if (!self) return false;
        }
    }
    return true;
}

bool Animator::DispatchEvents(const Ref<Animator>& self) {
    for (size_t i = 0; i < events_.size(); ++i) {
        const QueuedEvent q = events_[i];
        scratchEvent_ = q.event->event;
        scratchEvent_.animatorClipInfo = {q.clip, q.weight};
        scratchEvent_.animatorStateInfo = Info(q.layer, Playing{q.state, q.time});
        scratchEvent_.layerIndex = q.layer;
        GameObject* go = gameObject();
        for (size_t c = 0; c < go->components().size(); ++c) {
            Component* target = go->components()[c].get();
            Guard([&] { target->OnAnimationEvent(scratchEvent_); });
            if (!self) return false;
        }
    }
    return true;
}

bool Animator::ApplyRootMotion(const Ref<Animator>& self) {
    // Layers stack bottom-up; an unmasked layer replaces what lies below it by its weight
    // wherever its states carry motion. Masked (upper-body) layers carry no root motion.
    Vector3 motion;
    float yaw = 0;
    for (int li = 0; li < layerCount(); ++li) {
        const Layer& L = layers_[static_cast<size_t>(li)];
        if (LayerDef(li).masked) continue;
        if (li == 0) {
            motion = L.motion;
            yaw = L.yaw;
            continue;
        }
        double p = L.inTransition ? L.transitionElapsed / L.transitionSeconds : 0;
        double content = (HasMotion(li, L.current.state) ? 1 - p : 0) +
                         (L.inTransition && HasMotion(li, L.next.state) ? p : 0);
        float keep = static_cast<float>(1 - L.weight * content);
        motion = motion * keep + L.motion * L.weight;
        yaw = yaw * keep + L.yaw * L.weight;
    }
    Transform* t = transform();
    Quaternion rot = t->rotation();
    deltaPosition_ = rot * motion;
    deltaRotation_ = (rot * Quaternion::Euler(0, yaw, 0) * Quaternion::Inverse(rot)).normalized();

    GameObject* go = gameObject();
    size_t called = 0;
    unsigned before = detail::unhandledAnimatorMoves;
    for (size_t c = 0; c < go->components().size(); ++c) {
        Component* target = go->components()[c].get();
        ++called;
        Guard([&] { target->OnAnimatorMove(); });
        if (!self) return false;
    }
    bool handled = detail::unhandledAnimatorMoves - before < called;
    if (!handled && applyRootMotion) {
        t->SetPosition(t->position() + deltaPosition_);
        t->SetRotation(deltaRotation_ * t->rotation());
    }
    return true;
}

void Animator::ResetIK() {
    for (auto& g : goals_) g.positionWeight = g.rotationWeight = 0, g.positionSet = g.rotationSet = false;
    for (auto& h : hints_) h.positionWeight = 0, h.positionSet = false;
    lookAt_.weight = 0;
}

void Animator::RunIK(const Ref<Animator>& self) {
    bool any = false;
    for (int li = 0; li < layerCount(); ++li) any = any || LayerDef(li).ikPass;
    if (!any) return;
    ResetIK();
    GameObject* go = gameObject();
    for (int li = 0; li < layerCount(); ++li) {
        if (!LayerDef(li).ikPass) continue;
        for (size_t c = 0; c < go->components().size(); ++c) {
            Component* target = go->components()[c].get();
            Guard([&] { target->OnAnimatorIK(li); });
            if (!self) return;
        }
    }
}

void Animator::Evaluate(float deltaTime) {
    if (!controller_ || updating_) return;
    Ref<Animator> self(this);
    updating_ = true;
    callbacks_.clear();
    events_.clear();
    bool alive = true;
    double dt = static_cast<double>(deltaTime) * speed_;
    for (int li = 0; li < layerCount() && alive; ++li) alive = UpdateLayer(li, dt, self);
    if (alive) {
        EvaluateCurves();
        alive = RunCallbacks(self) && DispatchEvents(self) && ApplyRootMotion(self);
        if (alive) RunIK(self);
    }
    if (!self) return;
    updating_ = false;
    ApplyPending();
}

// ---- IK ----------------------------------------------------------------------------------------

namespace {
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

const Transform* Animator::PoseOf(HumanBodyBones bone) const {
    const Transform* t = GetBoneTransform(bone);
    return t ? t : transform();
}

Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const {
    const Goal& g = goals_[Slot(goal)];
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
    if (name.empty()) return;
    auto it =
        std::find_if(boneMap.begin(), boneMap.end(), [&](const AnimatorBone& b) { return b.bone == name; });
    if (it != boneMap.end())
        it->path = std::move(path);
    else
        boneMap.push_back({std::string(name), std::move(path)});
    boneCache_[static_cast<size_t>(bone)].Reset();
}

namespace {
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
    if (Transform* cached = boneCache_[i].TryGet()) return cached;
    auto it =
        std::find_if(boneMap.begin(), boneMap.end(), [&](const AnimatorBone& b) { return b.bone == name; });
    Transform* found = it != boneMap.end() ? transform()->Find(it->path) : FindDescendant(transform(), name);
    boneCache_[i] = found;
    return found;
}

}  // namespace engine

namespace engine {

VDR_COMPONENT(Animator, controllerName, applyRootMotion, keepAnimatorStateOnDisable, boneMap);

}  // namespace engine
