// The animator's state machine: Play and CrossFade requests, the choice of a transition, entry
// through sub-machines, and the start and end of each blend.
#include <algorithm>
#include <cmath>

#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/AnimatorShared.h"

namespace engine {

using animator::Guard;
using animator::kTimeSlack;

// ---- transitions -----------------------------------------------------------------------------

bool Animator::ConditionsHold(const std::vector<AnimatorCondition>& conditions) const {
    // All conditions must hold, so an empty list always passes.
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
                // The threshold loses its fraction in the cast, so the comparison is between whole
                // numbers.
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

// Resets only the triggers among the conditions; other parameters keep their values. It is called
// for a transition that is really taken, so a trigger tested in vain stays set.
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
    // A state at rest or playing backwards crosses no exit time. This also keeps a zero rate out
    // of the division below.
    if (n1 <= n0) return false;
    double lo = n0 + kTimeSlack, hi = n1 + kTimeSlack;
    double x = t.exitTime;
    // With exitTime 0.75, a step from 1.7 to 1.8 tests 1.75 and matches. A step starting at 1.8
    // has already passed it and tests 2.75. An exitTime of 2.5 is tested as it stands.
    if (t.exitTime < 1) {
        x = std::floor(lo) + t.exitTime;
        if (x < lo) x += 1;
    }
    if (!(x >= lo && x <= hi)) return false;
    // Seconds into the step at which the exit time falls. The slack can place x just outside the
    // step, hence the clamp.
    at = std::clamp((x - n0) / rate, 0.0, dt);
    return true;
}

bool Animator::TransitionAllowed(const AnimatorTransition& t, const Playing& from, double rate, double dt,
                                 double& at) const {
    at = 0;
    if (!ConditionsHold(t.conditions)) return false;
    return !t.hasExitTime || ExitTimeCrossed(t, from, rate, dt, at);
}

// The first match in list order wins, with any-state transitions ahead of the state's own. During
// a blend, the incoming state's transitions are considered only if the running transition allows
// it; a cross-fade has the default source None and yields to any-state transitions alone.
Animator::Choice Animator::ChooseTransition(int layer, double dt) const {
    const Layer& L = layers_[static_cast<size_t>(layer)];
    const auto& def = LayerDef(layer);
    double at = 0;
    for (const auto& t : def.anyStateTransitions) {
        if (!t.canTransitionToSelf && t.destinationState >= 0 &&
            (t.destinationState == L.current.state || (L.inTransition && t.destinationState == L.next.state)))
            continue;
        // The rate of 0 means no exit time is ever crossed, so an any-state transition that has
        // one is not taken.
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

// Descends from the given machine until an entry transition or a default leads to a state. Each
// machine on the way gets its enter callback before its entry transitions are tested. Returns -1
// when a callback destroyed the animator, so callers must test self before using the result.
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
        // Either default must be set, because m indexes the machines in the next round.
        if (sm.defaultState >= 0) return sm.defaultState;
        m = sm.defaultMachine;
    }
}

int Animator::Destination(int layer, const AnimatorTransition& t, const Ref<Animator>& self) {
    return t.destinationState >= 0 ? t.destinationState : EnterMachine(layer, t.destinationMachine, self);
}

// Records the state and time as they are now, so later moves between slots do not affect the
// callback.
void Animator::Queue(Callback kind, int layer, const Playing& p) {
    if (!StateDef(layer, p.state).behaviours.empty()) callbacks_.push_back({kind, layer, p.state, p.time});
}

void Animator::Enter(int layer, Playing& slot, int state, double time) {
    // The two flags mark a new arrival: one holds back the update callback for this update, the
    // other lets an event at the very start time fire.
    slot = {state, time, true, true};
    Queue(Callback::Enter, layer, slot);
}

// Keeps the address of t until the blend ends, so t must live at least that long.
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
    // A relative duration counts passes of the source: 0.25 of a 2 s pass is 0.5 s.
    L.transitionSeconds = t.hasFixedDuration ? t.duration : t.duration * sourceSeconds;
    Enter(layer, L.next, destination, t.offset);
    // A cut without blend ends here. As always, the destination's enter is queued ahead of the
    // source's exit.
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
        // The incoming state was already entered, so it needs its exit too.
        if (L.inTransition) Queue(Callback::Exit, layer, L.next);
        Queue(Callback::Exit, layer, L.current);
        L.inTransition = false;
        L.transition = nullptr;
        L.next = {};
        Enter(layer, L.current, L.commandState, L.commandTime);
        return;
    }
    // The request is turned into a transition stored in the layer, since BeginTransition keeps a
    // pointer to it.
    L.crossFade = AnimatorTransition{};
    L.crossFade.destinationState = L.commandState;
    L.crossFade.hasFixedDuration = false;
    L.crossFade.duration = L.commandDuration;
    L.crossFade.offset = L.commandTime;
    // During a blend the incoming state is the source, because BeginTransition is about to make it
    // the current one.
    const Playing& source = L.inTransition ? L.next : L.current;
    double rate = std::fabs(StateRate(layer, source.state));
    BeginTransition(layer, L.crossFade, L.commandState,
                    rate > 0 ? 1.0 / rate : StateLength(layer, source.state));
}

bool Animator::UpdateLayer(int layer, double dt, const Ref<Animator>& self) {
    Layer& L = layers_[static_cast<size_t>(layer)];
    // AdvanceLayer adds to these, up to twice per update, so they start from zero here.
    L.motion = Vector3::zero;
    L.yaw = 0;
    L.current.fresh = L.next.fresh = false;
    if (!L.entered) {
        L.entered = true;
        int s = EnterMachine(layer, 0, self);
        if (!self) return false;
        Enter(layer, L.current, s, 0);
    }
    // Commands go first, so the transitions tested next are those of the state just requested.
    ApplyCommand(layer);
    Choice ch = ChooseTransition(layer, dt);
    if (ch.transition) {
        // The old state plays up to the moment of the switch and the rest goes to the new
        // situation: with dt = 0.1 and at = 0.03, 0.03 s before and 0.07 s after. This advance may
        // finish a running blend, so the source is looked up only afterwards.
        AdvanceLayer(layer, ch.at);
        // The source's pass length fixes a relative duration.
        const Playing& source = L.inTransition ? L.next : L.current;
        double rate = std::fabs(StateRate(layer, source.state));
        double sourceSeconds = rate > 0 ? 1.0 / rate : StateLength(layer, source.state);
        // Triggers are spent before the destination is resolved, so an entry transition cannot use
        // the same one again.
        ConsumeTriggers(ch.transition->conditions);
        int dest = Destination(layer, *ch.transition, self);
        if (!self) return false;
        BeginTransition(layer, *ch.transition, dest, sourceSeconds);
        dt -= ch.at;
    }
    AdvanceLayer(layer, dt);
    // States entered during this update get no update callback until the next one.
    if (!L.current.fresh) Queue(Callback::Update, layer, L.current);
    if (L.inTransition && !L.next.fresh) Queue(Callback::Update, layer, L.next);
    return true;
}

}  // namespace engine
