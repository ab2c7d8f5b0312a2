// One animator update past the state machine: states advanced in time with their clip events and
// root motion, curves read into parameters, then behaviours, events, root motion and IK handed out.
#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/AnimatorShared.h"

namespace engine {

using animator::Guard;
using animator::kTimeSlack;

namespace {

// A curve over normalised time, read on the unwrapped timeline: a looping clip adds its full
// displacement once per completed loop, so differences telescope across loop wraps.
double Unwrapped(const AnimationCurve& c, double n, bool loop) {
    // Outside 0 to 1 a clip that does not loop holds its end value, so differences taken past its
    // end are zero and root motion stops there.
    if (!loop) return c.Evaluate(static_cast<float>(std::clamp(n, 0.0, 1.0)));
    // For a linear curve from 0 to 2, n = 0.9 reads 1.8 and n = 1.1 reads 1 * 2 + 0.2 = 2.2, a
    // step of 0.4 across the wrap. Floor, unlike truncation, also serves times below zero: -0.25
    // becomes pass -1 at 0.75.
    double whole = std::floor(n);
    double span = static_cast<double>(c.Evaluate(1)) - c.Evaluate(0);
    return whole * span + c.Evaluate(static_cast<float>(n - whole));
}

// Unlike Unwrapped, this gives the position within one pass: a looping clip at 2.25 is sampled at
// 0.25, and at exactly 1 it is back at 0.
float SampleTime(double n, bool loop) {
    if (!loop) return static_cast<float>(std::clamp(n, 0.0, 1.0));
    return static_cast<float>(n - std::floor(n));
}

}  // namespace

// ---- advancing -------------------------------------------------------------------------------

void Animator::CollectEvents(int layer, const Playing& p, const AnimationClip& clip, double n0, double n1,
                             double w0, double w1, float clipWeight) {
    // Playback that runs backwards fires no clip events.
    if (clip.events.empty() || n1 < n0) return;
    // Each step covers the times after n0 up to and including n1, both shifted by the slack. One
    // step's upper bound is thus the next step's excluded lower bound, and an event on the
    // boundary fires once. The first step after entry also takes in n0 itself; otherwise an event
    // at time 0 would be lost.
    double lo = p.includeStart ? n0 - kTimeSlack : n0 + kTimeSlack;
    double hi = n1 + kTimeSlack;
    double span = n1 - n0;
    // A step may span several passes of a looping clip: from 0.8 to 2.1 the passes 0, 1 and 2 are
    // searched. The maximum discards pass -1, which the slack yields on entry at time 0. A clip
    // that does not loop has pass 0 only.
    int kFirst = clip.loop ? std::max(0, static_cast<int>(std::floor(lo))) : 0;
    int kLast = clip.loop ? static_cast<int>(std::floor(hi)) : 0;
    for (int k = kFirst; k <= kLast; ++k)
        for (const auto& e : clip.events) {
            double x = k + static_cast<double>(e.normalizedTime);
            bool inside = p.includeStart ? (x >= lo && x <= hi) : (x > lo && x <= hi);
            if (!inside) continue;
            // The blend weight at the event's own moment within this step.
            double frac = span > 0 ? std::clamp((x - n0) / span, 0.0, 1.0) : 1.0;
            // With the slot's weight going from 0.2 to 0.6, an event halfway through the step gets
            // 0.4 times the clip's share of the blend tree.
            float w = static_cast<float>((w0 + (w1 - w0) * frac) * clipWeight);
            // Only pointers to the event and clip are queued, to be read by DispatchEvents later
            // in the same update.
            events_.push_back({&e, &clip, w, layer, p.state, x});
        }
}

// Moves one playing state by dt seconds while its weight goes linearly from w0 to w1. Events and
// root motion are taken from the interval between the old and the new time, so p.time may change
// only after both clips are done.
void Animator::AdvancePlaying(int layer, Playing& p, double dt, double w0, double w1) {
    const auto& s = StateDef(layer, p.state);
    double n0 = p.time;
    double n1 = n0 + StateRate(layer, p.state) * dt;
    bool loops = StateLoops(layer, p.state);
    // A state without looping that plays backwards stops at its start, while a looping one may go
    // below zero.
    if (n1 < 0 && !loops) n1 = 0;
    Blend b = MotionBlend(s.motion);
    Layer& L = layers_[static_cast<size_t>(layer)];
    bool rootMotion = !LayerDef(layer).masked;
    // The weight is linear over the step, so its midpoint is its average; root motion needs just
    // this one weight for the whole displacement.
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
    // The step is cut at the end of the blend. With dt = 0.1 and 0.04 s of blend left, both states
    // advance 0.04 s and the destination alone takes the other 0.06 s at full weight.
    double step = std::min(dt, secs - L.transitionElapsed);
    // The division relies on BeginTransition completing blends of zero length at once, so they
    // never arrive here.
    double p0 = L.transitionElapsed / secs, p1 = (L.transitionElapsed + step) / secs;
    AdvancePlaying(layer, L.current, step, 1 - p0, 1 - p1);
    AdvancePlaying(layer, L.next, step, p0, p1);
    L.transitionElapsed += step;
    // The tolerance absorbs rounding in the summed steps, which could otherwise leave a sliver of
    // blend for the next update.
    if (L.transitionElapsed >= secs - 1e-9) {
        bool fresh = L.next.fresh;
        CompleteTransition(layer);
        L.current.fresh = fresh;
        AdvancePlaying(layer, L.current, dt - step, 1, 1);
    }
}

// Sets each driven parameter to the weighted mean of the clips that have a curve for it. Weights
// 0.75 and 0.25 on values 2 and 6 give 3; if just the second clip has the curve, the result is 6,
// not 1.5.
void Animator::EvaluateCurves() {
    std::fill(curveSum_.begin(), curveSum_.end(), 0.0);
    std::fill(curveWeight_.begin(), curveWeight_.end(), 0.0);
    bool any = false;
    for (int li = 0; li < layerCount(); ++li) {
        const Layer& L = layers_[static_cast<size_t>(li)];
        // The base layer counts in full whatever its stored weight.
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
    // A parameter no weighted curve touched keeps its value. Transitions were chosen before this
    // point, so conditions see the new values in the next update.
    for (size_t i = 0; i < values_.size(); ++i)
        if (curveWeight_[i] > 0) values_[i].f = static_cast<float>(curveSum_[i] / curveWeight_[i]);
}

bool Animator::RunCallbacks(const Ref<Animator>& self) {
    // Index loop: the list is this animator's own, and callbacks cannot add to it (an update
    // started from a callback is refused).
    for (size_t i = 0; i < callbacks_.size(); ++i) {
        const QueuedCallback q = callbacks_[i];
        // The info carries the time at which the callback was queued, not the state's present
        // time, so an exit reports the moment the state was left.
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
            // A callback may destroy the animator. This test must come before any further use of a
            // member, including the loop's own size check.
            if (!self) return false;
        }
    }
    return true;
}

bool Animator::DispatchEvents(const Ref<Animator>& self) {
    for (size_t i = 0; i < events_.size(); ++i) {
        const QueuedEvent q = events_[i];
        // The event is copied, so filling in clip, state and layer leaves the shared controller
        // data unchanged.
        scratchEvent_ = q.event->event;
        scratchEvent_.animatorClipInfo = {q.clip, q.weight};
        scratchEvent_.animatorStateInfo = Info(q.layer, Playing{q.state, q.time});
        scratchEvent_.layerIndex = q.layer;
        GameObject* go = gameObject();
        // The index and the size are read anew after each handler, since a handler may change the
        // component list and invalidate iterators.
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
        // The part of this layer's blend that carries motion. At layer weight 0.5, 0.4 into a
        // blend towards the only state with motion, content is 0.4 and 0.8 of the motion below is
        // kept. L.motion already includes the blend weights, so it is scaled by the layer weight
        // alone.
        double content = (HasMotion(li, L.current.state) ? 1 - p : 0) +
                         (L.inTransition && HasMotion(li, L.next.state) ? p : 0);
        float keep = static_cast<float>(1 - L.weight * content);
        motion = motion * keep + L.motion * L.weight;
        yaw = yaw * keep + L.yaw * L.weight;
    }
    Transform* t = transform();
    Quaternion rot = t->rotation();
    deltaPosition_ = rot * motion;
    // The yaw is about the character's own up axis; wrapping it in rot and its inverse expresses
    // it in world space. Multiplied in front of the current rotation below, it comes out as rot *
    // yaw.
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
    // A component counts as handling the move when its call leaves the counter unchanged: three
    // calls and a rise of two mean that one handled it. The built-in movement is then skipped.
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
    // The reset comes once, before the first pass, so what one layer's pass sets is still there
    // for the next layer.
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

// Runs one update in a fixed order: state machines, curves, behaviour callbacks, events, root
// motion, IK. A nested call returns at once because updating_ is set, which protects the queues
// being walked. Each stage runs only if the animator survived the one before.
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
    // A destroyed animator must not be written to, not even to clear the flag.
    if (!self) return;
    updating_ = false;
    ApplyPending();
}

}  // namespace engine
