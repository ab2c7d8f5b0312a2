/*
 * Stores keys in time order and evaluates them as a cubic Hermite curve, holding the end values
 * outside the key range. Evaluate finds its segment by binary search, so the mutators here keep
 * the vector sorted: SetKeys sorts the lot, while AddKey inserts at the found position. MoveKey is
 * a removal followed by AddKey, and the static factories choose tangents that give a straight or
 * an eased segment.
 */
#include "platform/engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    // Keys with equal times are kept here, in the order given. Evaluate then starts the following
    // segment from the last of them, which makes a jump in value at that time.
    std::stable_sort(keys_.begin(), keys_.end(), EarlierKey);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // NaN fails both end comparisons below, and the search would then yield the end iterator,
    // which must not be dereferenced.
    if (std::isnan(time)) return std::numeric_limits<float>::quiet_NaN();
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // First key after `time`; its predecessor starts the segment.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    // An infinite tangent would turn the sum below into infinity or NaN, so the segment holds its
    // left value until the time of k1.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;  // stepped segment
    // Never zero: the search guarantees k0.time <= time < k1.time, even among keys of equal time.
    const float dt = k1.time - k0.time;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Hermite basis with the tangents scaled from per-time slopes to the segment length.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * k0.outTangent * dt + h01 * k1.value + h11 * k1.inTangent * dt;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierKey);
    if (at != keys_.end() && at->time == key.time) return -1;
    const auto index = at - keys_.begin();
    keys_.insert(at, key);
    return static_cast<int>(index);
}

int AnimationCurve::AddKey(float time, float value) {
    const int index = AddKey(Keyframe{time, value});
    if (index < 0) return index;
    const std::size_t i = static_cast<std::size_t>(index);
    // A missing neighbour is replaced by the new key itself, giving a one-sided slope at either
    // end and a zero span when alone. Adding (1, 4) between (0, 0) and (2, 2) gives slope (2 - 0)
    // / 2 = 1. The neighbours keep their own tangents.
    const Keyframe& before = i > 0 ? keys_[i - 1] : keys_[i];
    const Keyframe& after = i + 1 < keys_.size() ? keys_[i + 1] : keys_[i];
    const float span = after.time - before.time;
    const float slope = span > 0.0f ? (after.value - before.value) / span : 0.0f;
    keys_[i].inTangent = keys_[i].outTangent = slope;
    return index;
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) return -1;
    const Keyframe old = keys_[static_cast<std::size_t>(index)];
    keys_.erase(keys_.begin() + index);
    // The returned index counts positions after the removal: with times 0, 1, 2, moving key 0 to
    // 1.5 returns 1.
    const int moved = AddKey(key);
    if (moved < 0) AddKey(old);  // time taken by another key: leave the curve as it was
    return moved;
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve{Keyframe{timeStart, valueStart}};
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    // Inner tangents equal to the chord's slope reduce the cubic to a straight line.
    return AnimationCurve{Keyframe{timeStart, valueStart, 0.0f, slope},
                          Keyframe{timeEnd, valueEnd, slope, 0.0f}};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return Linear(timeStart, value, timeEnd, value);
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve{Keyframe{timeStart, valueStart}};
    // Zero tangents leave only the value terms: from 0 to 1, a quarter of the way gives 0.15625
    // and halfway gives 0.5.
    return AnimationCurve{Keyframe{timeStart, valueStart}, Keyframe{timeEnd, valueEnd}};
}

}  // namespace engine
