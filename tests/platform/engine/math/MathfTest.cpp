/*
 * Checks the scalar maths helpers: rounding, tolerant comparison, interpolation, angles, powers of
 * two, smoothed motion and noise. Most tests run a table of inputs and expected results, with rows
 * chosen at ties, range ends, wrap-around points and non-finite values. Smoothed motion and noise
 * are also checked by property over many samples, such as never passing the target or leaving the
 * unit range.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "platform/engine/math/Mathf.h"

using engine::Mathf;

TEST(Mathf, RoundHalvesToEven) {
    struct Case {
        float in, out;
    };
    const Case cases[] = {{0.5f, 0},   {1.5f, 2},    {2.5f, 2},    {3.5f, 4},   {-0.5f, -0.0f}, {-1.5f, -2},
                          {-2.5f, -2}, {2.4999f, 2}, {2.5001f, 3}, {-3.7f, -4}, {12.5f, 12}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::Round(c.in), c.out) << c.in;
        // -0 and 0 compare equal, so the sign is checked on its own: -0.5 must round to negative
        // zero.
        EXPECT_EQ(std::signbit(Mathf::Round(c.in)), std::signbit(c.out)) << c.in;
        EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.out)) << c.in;
    }
    // Out of range and NaN saturate instead of being undefined.
    EXPECT_EQ(Mathf::RoundToInt(1e20f), INT_MAX);
    EXPECT_EQ(Mathf::FloorToInt(-1e20f), INT_MIN);
    // NaN has no nearer end to saturate to and gives 0.
    EXPECT_EQ(Mathf::CeilToInt(NAN), 0);
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
}

TEST(Mathf, ApproximatelyUsesRelativeAndDenormalTolerance) {
    struct Case {
        float a, b;
        bool equal;
    };
    // The tolerance grows with the operands: a gap of 0.5 passes at 1e6, while 0.00001 fails at 1.
    // Next to zero a relative tolerance would vanish, so a gap of a denormal step or so still
    // passes, but 1e-40 does not.
    const Case cases[] = {
        {1.0f, 1.0f + 1e-7f, true}, {1.0f, 1.00001f, false}, {0.0f, 0.0f, true},
        {0.0f, 1e-45f, true},       {0.0f, 1e-40f, false},   {1e6f, 1e6f + 0.5f, true},
        {1e6f, 1e6f + 2.0f, false}, {-3.0f, -3.0f, true},    {INFINITY, INFINITY, false},  // inf - inf is NaN
        {NAN, NAN, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    // This is the smallest positive denormal float, not the gap between 1 and the next float.
    EXPECT_EQ(Mathf::Epsilon, 1.401298e-45f);
}

TEST(Mathf, ScalarHelpersTable) {
    struct Case {
        const char* what;
        float actual, expected;
    };
    // DeltaAngle takes the short way round and answers -180 as 180: from 10 to 350 is 340 - 360 =
    // -20. LerpAngle does not wrap its result, so halfway from 350 to 10 is 350 + 10 = 360.
    // MoveTowardsAngle returns the target as given once it is within reach, hence 10 and not 370.
    // PingPong repeats every twice the length: 5 with length 2 is 5 - 4 = 1. SmoothStep at a
    // quarter is 10 * (3/16 - 2/64) = 1.5625.
    const Case cases[] = {
        {"Sign(0)", Mathf::Sign(0.0f), 1},
        {"Sign(-0)", Mathf::Sign(-0.0f), 1},
        {"Sign(-2)", Mathf::Sign(-2.0f), -1},
        {"Clamp", Mathf::Clamp(5.0f, 1.0f, 3.0f), 3},
        {"Clamp01", Mathf::Clamp01(-0.5f), 0},
        {"Lerp clamps", Mathf::Lerp(0, 10, 2), 10},
        {"LerpUnclamped", Mathf::LerpUnclamped(0, 10, 2), 20},
        {"InverseLerp", Mathf::InverseLerp(2, 4, 3), 0.5f},
        {"InverseLerp clamps", Mathf::InverseLerp(2, 4, 5), 1},
        {"InverseLerp equal ends", Mathf::InverseLerp(2, 2, 3), 0},
        {"DeltaAngle(10, 350)", Mathf::DeltaAngle(10, 350), -20},
        {"DeltaAngle(350, 10)", Mathf::DeltaAngle(350, 10), 20},
        {"DeltaAngle(0, -180)", Mathf::DeltaAngle(0, -180), 180},
        {"DeltaAngle(0, 540)", Mathf::DeltaAngle(0, 540), 180},
        {"LerpAngle wraps the short way", Mathf::LerpAngle(350, 10, 0.5f), 360},
        {"Repeat negative", Mathf::Repeat(-1, 3), 2},
        {"Repeat exact multiple", Mathf::Repeat(7.5f, 2.5f), 0},
        {"PingPong up", Mathf::PingPong(1.5f, 2), 1.5f},
        {"PingPong down", Mathf::PingPong(3, 2), 1},
        {"PingPong second cycle", Mathf::PingPong(5, 2), 1},
        {"MoveTowards step", Mathf::MoveTowards(0, 10, 3), 3},
        {"MoveTowards arrives", Mathf::MoveTowards(0, 2, 3), 2},
        {"MoveTowards down", Mathf::MoveTowards(5, -5, 2), 3},
        {"MoveTowardsAngle across 0", Mathf::MoveTowardsAngle(350, 10, 5), 355},
        {"MoveTowardsAngle arrives", Mathf::MoveTowardsAngle(350, 10, 50), 10},
        {"SmoothStep mid", Mathf::SmoothStep(0, 10, 0.5f), 5},
        {"SmoothStep quarter", Mathf::SmoothStep(0, 10, 0.25f), 1.5625f},
        {"SmoothStep clamps", Mathf::SmoothStep(0, 10, 3), 10},
        {"Min list", Mathf::Min({3.0f, 1.0f, 2.0f}), 1},
        {"Max list", Mathf::Max({3.0f, -1.0f, 7.0f}), 7},
        {"Max empty list", Mathf::Max(std::initializer_list<float>{}), 0},
        {"Log base", Mathf::Log(8, 2), 3},
        {"Atan2 quadrant", Mathf::Atan2(1, -1) * Mathf::Rad2Deg, 135},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.actual, c.expected, 1e-5f) << c.what;
}

TEST(Mathf, PowersOfTwo) {
    struct Case {
        int in;
        bool isPower;
        int next, closest;
    };
    // A tie for the closest power goes up: 6 lies midway between 4 and 8 and gives 8, while 5
    // gives 4. Zero and negative inputs are not powers and give 0.
    const Case cases[] = {{0, false, 0, 0}, {1, true, 1, 1},    {3, false, 4, 4},          {5, false, 8, 4},
                          {6, false, 8, 8}, {64, true, 64, 64}, {1000, false, 1024, 1024}, {-8, false, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::IsPowerOfTwo(c.in), c.isPower) << c.in;
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.in), c.next) << c.in;
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.in), c.closest) << c.in;
    }
    // The next power would be 2^31, which an int cannot hold. The answer here is smaller than the
    // input, so a caller cannot count on a result at least as large as what it passed.
    EXPECT_EQ(Mathf::NextPowerOfTwo(INT_MAX), 1 << 30);  // no overflow
}

TEST(Mathf, SmoothDampStepsSettlesAndNeverOvershoots) {
    // SmoothDamp keeps no state itself. It reads and updates this variable, so the same one must
    // be passed on from step to step and set to 0 before an unrelated motion.
    float velocity = 0;
    const float first = Mathf::SmoothDamp(0, 10, velocity, 1.0f, Mathf::Infinity, 0.1f);
    EXPECT_NEAR(first, 0.17263406f, 1e-5f);
    EXPECT_NEAR(velocity, 3.27578865f, 1e-4f);

    float value = first;
    // 200 steps of 0.1 cover 20 seconds against a smoothing time of 1, ample for settling. The
    // bound is asserted on each step, so a brief overshoot is caught even if the value later
    // returns.
    for (int i = 0; i < 200; ++i) {
        value = Mathf::SmoothDamp(value, 10, velocity, 1.0f, Mathf::Infinity, 0.1f);
        ASSERT_LE(value, 10.0f);
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);

    // Speed limit.
    velocity = 0;
    value = 0;
    // Ten steps of 0.1 at a top speed of 5 can cover at most 5 units, however far off the target
    // is.
    for (int i = 0; i < 10; ++i) value = Mathf::SmoothDamp(value, 1000, velocity, 0.1f, 5.0f, 0.1f);
    EXPECT_LE(value, 5.0f + 1e-3f);

    // A zero frame time at rest on the target leaves a finite velocity.
    velocity = 0;
    EXPECT_EQ(Mathf::SmoothDamp(3, 3, velocity, 1.0f, 0.0f), 3.0f);
    // A NaN velocity would be fed into the next call and spoil each later step.
    EXPECT_FALSE(std::isnan(velocity));
}

TEST(Mathf, PerlinNoiseStaysInUnitRangeAndIsDeterministic) {
    // Each bound starts at the opposite end of the range, so the samples have to pull both apart.
    float lo = 1, hi = 0;
    // The steps do not divide 1 evenly, so samples fall all over the noise cells and not just on
    // whole coordinates, where the value stays at 0.5. The range covers negative coordinates as
    // well.
    for (float x = -40.0f; x < 40.0f; x += 0.37f)
        for (float y = -40.0f; y < 40.0f; y += 0.41f) {
            const float n = Mathf::PerlinNoise(x, y);
            ASSERT_GE(n, 0.0f) << x << ", " << y;
            ASSERT_LE(n, 1.0f) << x << ", " << y;
            lo = std::min(lo, n);
            hi = std::max(hi, n);
        }
    // It actually varies across most of the range.
    EXPECT_LT(lo, 0.25f);
    EXPECT_GT(hi, 0.75f);
    // Asking twice gives the identical value, so the result cannot depend on earlier calls.
    EXPECT_EQ(Mathf::PerlinNoise(1.3f, 2.7f), Mathf::PerlinNoise(1.3f, 2.7f));
    EXPECT_NEAR(Mathf::PerlinNoise(3, 7), 0.5f, 1e-6f);  // zero on the lattice
    EXPECT_NEAR(Mathf::PerlinNoise(1.3f, 2.7f), Mathf::PerlinNoise(1.3001f, 2.7f), 1e-3f);  // continuous
    // The two axes are not interchangeable: swapping them gives different noise.
    EXPECT_NE(Mathf::PerlinNoise(1.3f, 2.7f), Mathf::PerlinNoise(2.7f, 1.3f));
    // Far and non-finite inputs stay in range.
    EXPECT_LE(Mathf::PerlinNoise(1e9f, -1e9f), 1.0f);
    // NaN input yields the middle value. A NaN result would fail here, as it equals nothing.
    EXPECT_EQ(Mathf::PerlinNoise(NAN, 0), 0.5f);
}
