#pragma once
// Remote poses of a networked object: the owner streams its root pose, the others buffer what
// arrives (by the server time it was sent) and play it a fixed delay behind, interpolating between
// the two samples around that moment. It also gives the remote movement direction, and its buffer
// can be cleared when the object changes hands so no stale pose is played.
#include <array>
#include <cstddef>

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace net {

class TransformInterpolation {
public:
    static constexpr std::size_t kCapacity = 32;

    struct Sample {
        double time = 0;
        engine::Vector3 position;
        engine::Quaternion rotation;
    };

    // `delay`: how far behind the newest server time poses are played; `maxGap`: a longer silence
    // (the owner stood still and sent nothing) holds the last pose until the next one starts.
    explicit TransformInterpolation(double delay = 0.2, double maxGap = 0.3)
        : delay_(delay), maxGap_(maxGap) {}

    // False (nothing kept) for a non-finite pose or time, or one older than the newest sample.
    bool Add(double time, const engine::Vector3& position, const engine::Quaternion& rotation);
    // The pose to show at server time `now`; false while the buffer is empty.
    bool Evaluate(double now, engine::Vector3& position, engine::Quaternion& rotation) const;
    // Unit direction of the movement being played at `now`; zero when standing.
    engine::Vector3 MovementDirection(double now) const;
    void Clear() { count_ = 0; }
    std::size_t Count() const { return count_; }
    double Delay() const { return delay_; }
    const Sample* Newest() const { return count_ ? &At(count_ - 1) : nullptr; }

private:
    const Sample& At(std::size_t i) const { return ring_[(head_ + i) % kCapacity]; }
    void Push(const Sample& s);
    // The samples around `t` (equal when outside the buffer); false when empty.
    bool Bracket(double t, const Sample*& a, const Sample*& b) const;

    double delay_, maxGap_;
    std::array<Sample, kCapacity> ring_{};
    std::size_t head_ = 0, count_ = 0;
};

}  // namespace net
