#pragma once
// Colour ramp over [0, 1]: colour keys and alpha keys blended separately.
#include <vector>

#include "platform/engine/math/Color.h"

namespace engine {

struct GradientColorKey {
    Color color = Color::white;  // alpha ignored; alpha keys give it
    float time = 0;
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

enum class GradientMode { Blend, Fixed };

class Gradient {
public:
    static constexpr std::size_t kMaxKeys = 8;  // the engine's limit per kind

    // White and opaque throughout, as a new gradient is in the engine.
    Gradient();

    // Keeps the first kMaxKeys of each kind, clamps times to [0, 1] and sorts by time.
    void SetKeys(const std::vector<GradientColorKey>& colorKeys,
                 const std::vector<GradientAlphaKey>& alphaKeys);
    const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }

    GradientMode mode = GradientMode::Blend;

    // Blend: linear between the keys around t; Fixed: the first key at or after t. Clamped outside
    // the keys; with no colour keys the colour is white, with no alpha keys alpha is 1.
    Color Evaluate(float time) const;

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
};

}  // namespace engine
