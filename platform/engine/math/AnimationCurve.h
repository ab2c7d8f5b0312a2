#pragma once
// Keyframed float curve: cubic Hermite between keys, clamped before the first and after the last.
#include <initializer_list>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0, value = 0;
    // Slopes (value per unit time) arriving at and leaving the key; an infinite one makes a step.
    float inTangent = 0, outTangent = 0;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float in, float out)
        : time(time_), value(value_), inTangent(in), outTangent(out) {}
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // 0 for an empty curve, the value of a single key everywhere.
    float Evaluate(float time) const;

    // Inserts in time order; -1 (and no change) when a key already sits at that time.
    int AddKey(const Keyframe& key);
    // Tangents are the slope between the neighbouring keys (0 when alone).
    int AddKey(float time, float value);
    // Replaces key `index` and re-sorts; returns its new index, or -1 for a bad index or a taken time.
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);  // ignores a bad index
    void SetKeys(std::vector<Keyframe> keys);

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int index) const { return keys_.at(static_cast<std::size_t>(index)); }

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    // Flat tangents at both ends: smooth start and stop.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
