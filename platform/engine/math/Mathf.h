/*
 * Gathers stateless float and int helpers as static members, from thin wrappers over the standard
 * library to interpolation, angles and smoothing. Small functions are defined inline, and many are
 * constexpr; the longer ones are only declared here. Clamp01 bounds the blend factor in the
 * clamped interpolations, while ToIntSaturated is the single exit through which rounded floats
 * become ints. Angle helpers work in degrees, but the trigonometric wrappers take and return
 * radians, so convert with Deg2Rad and Rad2Deg.
 */
#pragma once
// Scalar helpers with the engine's semantics (angles in degrees unless a name says radians).
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace engine {

struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The engine's epsilon is the smallest positive (denormal) float, not machine epsilon.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static float Abs(float f) { return std::fabs(f); }
    static int Abs(int v) { return v < 0 ? -v : v; }
    // NaN fails the comparison and gives -1.
    static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }  // 1 for 0
    // If either argument is NaN the comparison is false and b is returned, so argument order
    // matters here and in Max.
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }
    // Empty lists give 0, as the engine does.
    static float Min(std::initializer_list<float> v) { return v.size() == 0 ? 0.0f : std::min(v); }
    static float Max(std::initializer_list<float> v) { return v.size() == 0 ? 0.0f : std::max(v); }
    static int Min(std::initializer_list<int> v) { return v.size() == 0 ? 0 : std::min(v); }
    static int Max(std::initializer_list<int> v) { return v.size() == 0 ? 0 : std::max(v); }

    static constexpr float Clamp(float value, float min, float max) {
        // NaN fails both comparisons and comes back unchanged, so callers that convert the result
        // to an integer must handle it themselves. Expects min <= max.
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr int Clamp(int value, int min, int max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    // With t = 1 the result may differ from b by rounding, because it is computed as a + (b - a).
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    static constexpr float InverseLerp(float a, float b, float value) {
        // The range may run downwards: InverseLerp(10, 0, 2.5) is -7.5 / -10 = 0.75. An empty
        // range gives 0 instead of dividing by zero.
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    static float LerpAngle(float a, float b, float t);
    static float MoveTowards(float current, float target, float maxDelta);
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    // Shortest signed difference target - current in (-180, 180].
    static float DeltaAngle(float current, float target);
    static float Repeat(float t, float length);
    static float PingPong(float t, float length);
    static float SmoothStep(float from, float to, float t);
    // Critically damped spring towards target; the frame time is passed in, never read globally.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float deltaTime) {
        // An infinite speed makes the distance limit infinite, so the step is not capped.
        return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
    }
    static bool Approximately(float a, float b) {
        // The tolerance grows with the larger magnitude: near 1000 it is about 0.001, so 1000 and
        // 1000.0005 match. The Epsilon term keeps it above zero when both values are 0, which the
        // strict comparison needs.
        return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
    }

    // Halves go to the even neighbour (0.5 -> 0, 1.5 -> 2, 2.5 -> 2).
    static float Round(float f) { return std::nearbyint(f); }
    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }
    // The *ToInt forms saturate out-of-range values and give 0 for NaN instead of undefined behaviour.
    static int RoundToInt(float f) { return ToIntSaturated(Round(f)); }
    // Flooring before the conversion matters for negatives: -0.5 gives -1, whereas a plain cast
    // would truncate to 0.
    static int FloorToInt(float f) { return ToIntSaturated(std::floor(f)); }
    static int CeilToInt(float f) { return ToIntSaturated(std::ceil(f)); }

    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Sqrt(float f) { return std::sqrt(f); }
    static float Exp(float f) { return std::exp(f); }
    static float Log(float f) { return std::log(f); }
    // Change of base, with p as the base: Log(8, 2) is about 3.
    static float Log(float f, float p) { return std::log(f) / std::log(p); }
    static float Log10(float f) { return std::log10(f); }
    static float Sin(float f) { return std::sin(f); }
    static float Cos(float f) { return std::cos(f); }
    static float Tan(float f) { return std::tan(f); }
    static float Asin(float f) { return std::asin(f); }
    static float Acos(float f) { return std::acos(f); }
    static float Atan(float f) { return std::atan(f); }
    // Takes y first. The signs of both arguments select the quadrant, and x may be 0.
    static float Atan2(float y, float x) { return std::atan2(y, x); }

    // A power of two has a single set bit, which subtracting 1 clears: 8 & 7 is 0, but 6 & 5 is 4.
    // Testing value > 0 first rejects 0 and keeps the subtraction from overflowing at the lowest
    // int.
    static constexpr bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
    static int NextPowerOfTwo(int value);
    static int ClosestPowerOfTwo(int value);

    // Classic improved Perlin noise in 2D, remapped to [0, 1]; deterministic on every platform.
    static float PerlinNoise(float x, float y);

    static int ToIntSaturated(float f) {
        // NaN must be caught first, since it would fail both range checks and reach the cast.
        if (std::isnan(f)) return 0;
        // The largest int, 2147483647, has no exact float, so the test uses 2^31 with >=. The
        // largest float below it, 2147483520, still converts normally.
        if (f >= 2147483648.0f) return std::numeric_limits<int>::max();
        // Strict, because -2^31 is itself a valid int and can go through the cast.
        if (f < -2147483648.0f) return std::numeric_limits<int>::min();
        return static_cast<int>(f);
    }
};

}  // namespace engine
