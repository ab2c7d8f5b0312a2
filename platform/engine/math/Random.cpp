#include "platform/engine/math/Random.h"

#include "platform/engine/math/Mathf.h"

namespace engine {

namespace {

Random::State Seeded(int seed) {
    // Each word from the previous by the Mersenne Twister's initialisation multiplier.
    Random::State s;
    s.s0 = static_cast<std::uint32_t>(seed);
    s.s1 = s.s0 * 1812433253u + 1u;
    s.s2 = s.s1 * 1812433253u + 1u;
    s.s3 = s.s2 * 1812433253u + 1u;
    return s;
}

Random::State g_state = Seeded(Random::kDefaultSeed);

constexpr float kTwoPi = 2.0f * Mathf::PI;

}  // namespace

void Random::InitState(int seed) {
    g_state = Seeded(seed);
}

Random::State Random::GetState() {
    return g_state;
}

void Random::SetState(const State& state) {
    g_state = state == State{} ? Seeded(kDefaultSeed) : state;
}

std::uint32_t Random::NextUInt() {
    State& s = g_state;
    const std::uint32_t t = s.s0 ^ (s.s0 << 11);
    s.s0 = s.s1;
    s.s1 = s.s2;
    s.s2 = s.s3;
    s.s3 = s.s3 ^ (s.s3 >> 19) ^ t ^ (t >> 8);
    return s.s3;
}

float Random::value() {
    // 23 bits over 2^23 - 1 steps: both 0 and 1 are reachable and every step is exact in float.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Multiply-high maps the draw onto [0, span) without a modulo's skew towards low values.
    const std::uint64_t offset = (static_cast<std::uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(offset));
}

float Random::Range(float min, float max) {
    const float t = value();
    if (t == 1.0f) return max;
    const float lo = Mathf::Min(min, max), hi = Mathf::Max(min, max);
    // Rounding in the lerp must not step outside the range.
    return Mathf::Clamp(min + (max - min) * t, lo, hi);
}

Vector3 Random::onUnitSphere() {
    const float z = Range(-1.0f, 1.0f);
    const float angle = value() * kTwoPi;
    const float radius = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
    return {radius * std::cos(angle), radius * std::sin(angle), z};
}

Vector3 Random::insideUnitSphere() {
    const Vector3 direction = onUnitSphere();
    return direction * std::cbrt(value());  // cube root: uniform by volume
}

Vector2 Random::insideUnitCircle() {
    const float angle = value() * kTwoPi;
    const float radius = std::sqrt(value());  // square root: uniform by area
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

Quaternion Random::rotation() {
    // Four components in [-1, 1], normalised: cheap, biased towards the cube's corners.
    for (;;) {
        const Quaternion q{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (Quaternion::Dot(q, q) > 1e-6f) return q.normalized();
    }
}

Quaternion Random::rotationUniform() {
    // Shoemake's method.
    const float u1 = value(), u2 = value() * kTwoPi, u3 = value() * kTwoPi;
    const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return Quaternion{a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)}.normalized();
}

Color Random::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                       float valueMax, float alphaMin, float alphaMax) {
    const float h = Mathf::Lerp(hueMin, hueMax, value());
    const float s = Mathf::Lerp(saturationMin, saturationMax, value());
    const float v = Mathf::Lerp(valueMin, valueMax, value());
    Color c = Color::HSVToRGB(h, s, v, true);
    c.a = Mathf::Lerp(alphaMin, alphaMax, value());
    return c;
}

}  // namespace engine
