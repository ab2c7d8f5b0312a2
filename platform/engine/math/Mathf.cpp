/*
 * Implements the longer scalar helpers: wrapping, angle and target movement, smoothing, powers of
 * two and 2D gradient noise. Repeat is the base of the angle functions, which reduce a turn to its
 * shortest signed difference before moving or blending. The functions keep no state; SmoothDamp's
 * velocity lives with the caller and must be passed back on each step. PerlinNoise hashes lattice
 * corners through a fixed table, so equal inputs give equal results.
 */
#include "platform/engine/math/Mathf.h"

#include <array>
#include <cstdint>

namespace engine {

float Mathf::Repeat(float t, float length) {
    // Floor rounds downwards, so negatives wrap into range: Repeat(-30, 360) is -30 + 360 = 330.
    // The clamp absorbs rounding error, which means the result can equal length itself.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // PingPong(5, 3) wraps 5 within 6, then gives 3 - |5 - 3| = 1.
    return length - std::fabs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20; exactly 180 stays positive.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    // Landing on the target exactly prevents jitter around it. A negative maxDelta never passes
    // this test and moves the value away from the target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // The result isn't wrapped: from 350 towards 10 with maxDelta 15, delta is 20 and the result
    // is 365.
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // The lower bound keeps omega finite and maxChange well defined when maxSpeed is infinite,
    // where a zero factor would give NaN.
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A polynomial approximation of exp(-x); it is 1 when deltaTime is 0, so nothing decays.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limits speed by chasing a point at most maxChange away; the real target is kept in
    // originalTarget for the overshoot test.
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the original target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        // A zero frame time would make this 0/0; the spring is at rest on the target then.
        currentVelocity = deltaTime > 0.0f ? (output - originalTarget) / deltaTime : 0.0f;
    }
    return output;
}

int Mathf::NextPowerOfTwo(int value) {
    if (value <= 0) return 0;
    if (value > (1 << 30)) return 1 << 30;  // largest power of two an int holds
    // Subtracting 1 first keeps exact powers unchanged. The shifts then fill every bit below the
    // highest: 9 becomes 8, then 15, and returns 16, while 8 becomes 7 and returns 8.
    std::uint32_t v = static_cast<std::uint32_t>(value) - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1);
}

int Mathf::ClosestPowerOfTwo(int value) {
    if (value <= 0) return 0;
    const int next = NextPowerOfTwo(value);
    if (next < value) return next;  // saturated at 2^30
    const int prev = next >> 1;
    // Ties go up: 6 lies 2 from both 4 and 8 and gives 8, while 5 gives 4. For 1, prev is 0 and is
    // rejected.
    return (prev > 0 && value - prev < next - value) ? prev : next;
}

namespace {

// Ken Perlin's reference permutation.
constexpr std::array<std::uint8_t, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

int Perm(int i) {
    // The mask wraps sums such as Perm(xi) + yi + 1, which can exceed 255, back into the table.
    return kPermutation[static_cast<std::size_t>(i & 255)];
}

double Fade(double t) {
    // The first and second derivatives vanish at 0 and 1, so neighbouring cells join without
    // visible creases.
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

// Eight gradient directions; the diagonals are scaled so the noise stays within [-1, 1].
double Grad(int hash, double x, double y) {
    constexpr double d = 0.70710678118654752440;
    switch (hash & 7) {
        case 0:
            return x;
        case 1:
            return -x;
        case 2:
            return y;
        case 3:
            return -y;
        case 4:
            return d * (x + y);
        case 5:
            return d * (x - y);
        case 6:
            return d * (-x + y);
        default:
            return d * (-x - y);
    }
}

}  // namespace

float Mathf::PerlinNoise(float xf, float yf) {
    if (!std::isfinite(xf) || !std::isfinite(yf)) return 0.5f;
    const double x = xf, y = yf;
    const double fx = std::floor(x), fy = std::floor(y);
    // Wrap the lattice cell into the 256-periodic table; fmod keeps huge coordinates exact.
    const int xi = static_cast<int>(std::fmod(fx, 256.0) + 256.0) & 255;
    // fmod keeps the sign of its argument, so 256 is added before masking: cell -1 becomes 255.
    const int yi = static_cast<int>(std::fmod(fy, 256.0) + 256.0) & 255;
    const double dx = x - fx, dy = y - fy;
    const double u = Fade(dx), v = Fade(dy);
    // Hashes the four cell corners. A corner shared by neighbouring cells gets the same hash from
    // each, which keeps the noise continuous across borders.
    const int aa = Perm(Perm(xi) + yi), ab = Perm(Perm(xi) + yi + 1);
    const int ba = Perm(Perm(xi + 1) + yi), bb = Perm(Perm(xi + 1) + yi + 1);
    const double x1 = Grad(aa, dx, dy) + u * (Grad(ba, dx - 1, dy) - Grad(aa, dx, dy));
    const double x2 = Grad(ab, dx, dy - 1) + u * (Grad(bb, dx - 1, dy - 1) - Grad(ab, dx, dy - 1));
    const double n = x1 + v * (x2 - x1);
    // At whole-number coordinates both offsets are 0, so n is 0 and the result is 0.5.
    return Clamp01(static_cast<float>((n + 1.0) * 0.5));
}

}  // namespace engine
