/*
 * Evaluates a colour ramp whose colour and alpha keys are independent tracks. SetKeys copies both
 * lists and normalises them, which gives Sample the sorted times its binary search depends on.
 * Evaluate samples each track at the same clamped time and joins the results.
 */
#include "platform/engine/math/Gradient.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/math/Mathf.h"

namespace engine {

namespace {

template <typename Key>
void Normalise(std::vector<Key>& keys) {
    // Surplus keys are dropped by their position in the argument, before sorting, not by their
    // time.
    if (keys.size() > Gradient::kMaxKeys) keys.resize(Gradient::kMaxKeys);
    for (Key& k : keys) k.time = Mathf::Clamp01(k.time);
    // At most eight keys: a stable insertion sort in place, which needs no buffer.
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key key = keys[i];
        size_t j = i;
        // The strict comparison leaves keys of equal time in the order given.
        for (; j > 0 && keys[j - 1].time > key.time; --j) keys[j] = keys[j - 1];
        keys[j] = key;
    }
}

// Samples sorted keys at t; `get` reads a key's payload, `lerp` blends two payloads.
template <typename Key, typename Get, typename Lerp>
auto Sample(const std::vector<Key>& keys, float t, GradientMode mode, Get get, Lerp lerp) {
    // Needs at least one key; Evaluate checks that before calling.
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    const auto next = std::lower_bound(keys.begin(), keys.end(), t,
                                       [](const Key& k, float value) { return k.time < value; });
    // Past this line before.time < t < next->time, so the division is never by zero. With keys at
    // 0.2 and 0.6, t = 0.3 blends by 0.25, while Fixed returns the key at 0.6.
    if (mode == GradientMode::Fixed || next->time == t) return get(*next);
    const Key& before = *(next - 1);
    return lerp(get(before), get(*next), (t - before.time) / (next->time - before.time));
}

}  // namespace

Gradient::Gradient()
    : colorKeys_{{Color::white, 0.0f}, {Color::white, 1.0f}}, alphaKeys_{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

void Gradient::SetKeys(const std::vector<GradientColorKey>& colorKeys,
                       const std::vector<GradientAlphaKey>& alphaKeys) {
    // Assigned into the storage we have (the arguments may be our own keys).
    colorKeys_ = colorKeys;
    alphaKeys_ = alphaKeys;
    Normalise(colorKeys_);
    Normalise(alphaKeys_);
}

Color Gradient::Evaluate(float time) const {
    // NaN would slip past both end checks in Sample and make the search return the first key,
    // which has no predecessor.
    const float t = std::isnan(time) ? 0.0f : Mathf::Clamp01(time);
    Color color = Color::white;
    if (!colorKeys_.empty())
        color = Sample(
            colorKeys_, t, mode, [](const GradientColorKey& k) { return k.color; },
            [](const Color& a, const Color& b, float s) { return Color::LerpUnclamped(a, b, s); });
    float alpha = 1.0f;
    if (!alphaKeys_.empty())
        alpha = Sample(
            alphaKeys_, t, mode, [](const GradientAlphaKey& k) { return k.alpha; },
            [](float a, float b, float s) { return Mathf::LerpUnclamped(a, b, s); });
    // Replaces whatever alpha the colour keys carried.
    color.a = alpha;
    return color;
}

}  // namespace engine
