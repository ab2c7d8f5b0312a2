/*
 * Keeps timed poses in a fixed ring and plays them back a set delay behind the time asked for. Add
 * checks and stores samples in time order, Bracket finds the pair around the played moment, and
 * both Evaluate and MovementDirection read through it. That search relies on times never going
 * down.
 */
#include "platform/net/TransformInterpolation.h"

#include <cmath>

namespace net {

using engine::Finite;
using engine::Usable;

void TransformInterpolation::Push(const Sample& s) {
    if (count_ == kCapacity) {
        // A full ring gives up its oldest sample, so the write below lands in the freed slot.
        head_ = (head_ + 1) % kCapacity;
        --count_;
    }
    ring_[(head_ + count_) % kCapacity] = s;
    ++count_;
}

bool TransformInterpolation::Add(double time, const engine::Vector3& position,
                                 const engine::Quaternion& rotation) {
    if (!std::isfinite(time) || !Finite(position) || !Usable(rotation)) return false;
    if (const Sample* last = Newest()) {
        if (time < last->time) return false;
        // After a silence the object stood where it was until just before this sample.
        if (time - last->time > maxGap_) {
            // With a gap of 0.3, samples at 1.0 and 2.0 get a copy of the first at 1.7, so the
            // move plays over 0.3 s, not a whole second.
            Sample hold = *last;
            hold.time = time - maxGap_;
            Push(hold);
        }
    }
    Push({time, position, rotation.normalized()});
    return true;
}

bool TransformInterpolation::Bracket(double t, const Sample*& a, const Sample*& b) const {
    if (count_ == 0) return false;
    a = b = &At(0);
    if (t <= a->time) return true;
    for (std::size_t i = 1; i < count_; ++i) {
        const Sample& s = At(i);
        if (s.time >= t) {
            a = &At(i - 1);
            b = &s;
            return true;
        }
    }
    a = b = &At(count_ - 1);
    return true;
}

bool TransformInterpolation::Evaluate(double now, engine::Vector3& position,
                                      engine::Quaternion& rotation) const {
    const Sample *a = nullptr, *b = nullptr;
    if (!Bracket(now - delay_, a, b)) return false;
    const double span = b->time - a->time;
    // The span is zero only when both ends are the same sample; 1 then avoids a division by zero.
    const float t = span > 0 ? static_cast<float>((now - delay_ - a->time) / span) : 1.0f;
    position = engine::Vector3::Lerp(a->position, b->position, t);
    rotation = engine::Quaternion::Slerp(a->rotation, b->rotation, t);
    return true;
}

engine::Vector3 TransformInterpolation::MovementDirection(double now) const {
    const Sample *a = nullptr, *b = nullptr;
    if (!Bracket(now - delay_, a, b) || a == b) return engine::Vector3::zero;
    return (b->position - a->position).normalized();
}

}  // namespace net
