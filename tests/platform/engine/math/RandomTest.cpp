/*
 * Pins the static Random generator down by exact draws, by boundary draws and by counting many
 * draws. The generator is shared global state, so the fixture seeds it before a test and resets it
 * afterwards, and a test's numbers depend on the order of its own calls. Where an edge would
 * almost never come up by chance, StateYielding builds a state whose next raw draw is that edge,
 * and SetState installs it just before the call under test.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "platform/engine/math/Random.h"

using engine::Quaternion;
using engine::Random;
using engine::Vector3;

namespace {

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { Random::InitState(42); }
    void TearDown() override { Random::Reset(); }
};

// A state whose next raw draw is exactly `output`: inverts one xorshift128 step with s3 = 0.
Random::State StateYielding(std::uint32_t output) {
    // Shifts by 8 and then by 16 combine to the full inverse of x ^ (x >> 8). For 0xFFFFFFFF, t
    // becomes 0xFF000000, then 0xFF00FF00.
    std::uint32_t t = output ^ (output >> 8);
    t ^= t >> 16;                                 // t ^ (t >> 8) == output
    // The 1 and 2 keep the state from being all zeros when output is 0.
    return {t ^ (t << 11) ^ (t << 22), 1, 2, 0};  // s0 ^ (s0 << 11) == t
}

}  // namespace

TEST_F(RandomTest, SequenceIsFixedForASeed) {
    const std::array<std::uint32_t, 4> expected = {0xf3001c1b, 0xae3578fa, 0x6556926b, 0x9c365c9b};
    for (std::uint32_t e : expected) EXPECT_EQ(Random::NextUInt(), e);

    // Saving the state before a draw and restoring it must replay that same draw.
    const Random::State saved = Random::GetState();
    const float a = Random::value();
    Random::SetState(saved);
    EXPECT_EQ(Random::value(), a);

    Random::Reset();
    const std::uint32_t fromReset = Random::NextUInt();
    Random::InitState(Random::kDefaultSeed);
    EXPECT_EQ(Random::NextUInt(), fromReset);

    Random::SetState({});  // all zeros would be stuck at zero
    EXPECT_NE(Random::NextUInt(), 0u);
}

TEST_F(RandomTest, IntRangeExcludesItsTop) {
    // The fixed seed makes the counts repeatable, so the 500 tolerance cannot fail now and then.
    std::array<int, 3> counts{};
    for (int i = 0; i < 30000; ++i) {
        const int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++counts[static_cast<std::size_t>(v)];
    }
    for (int c : counts) EXPECT_NEAR(c, 10000, 500);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed range returns its first argument.
    EXPECT_EQ(Random::Range(5, 2), 5);
    for (int i = 0; i < 1000; ++i) {
        const int v = Random::Range(-7, -5);
        ASSERT_TRUE(v == -7 || v == -6);
        // This span is 2^32 - 1, too wide for a signed int difference.
        ASSERT_LT(Random::Range(INT_MIN, INT_MAX), INT_MAX);
    }
    Random::SetState(StateYielding(0xFFFFFFFFu));
    // A plain remainder would give 15 here, since 4294967295 % 10 is 5.
    EXPECT_EQ(Random::Range(10, 20), 19);  // the largest draw still stays below the top
}

TEST_F(RandomTest, FloatRangeAndValueIncludeBothEnds) {
    for (int i = 0; i < 10000; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        const float r = Random::Range(0.1f, 0.3f);
        ASSERT_GE(r, 0.1f);
        ASSERT_LE(r, 0.3f);
    }
    // Set again before the next call because a draw advances the state.
    Random::SetState(StateYielding(0x007FFFFFu));
    EXPECT_EQ(Random::Range(0.1f, 0.3f), 0.3f);
    Random::SetState(StateYielding(0x007FFFFFu));
    EXPECT_EQ(Random::value(), 1.0f);
    Random::SetState(StateYielding(0));
    EXPECT_EQ(Random::Range(0.1f, 0.3f), 0.1f);
    Random::SetState(StateYielding(0));
    EXPECT_EQ(Random::Range(4.0f, -4.0f), 4.0f);  // reversed bounds
}

TEST_F(RandomTest, GeometricDrawsAreUniformInTheirShapes) {
    constexpr int kDraws = 8000;
    int innerSphere = 0, innerCircle = 0;
    for (int i = 0; i < kDraws; ++i) {
        const Vector3 inside = Random::insideUnitSphere();
        ASSERT_LE(inside.magnitude(), 1.0f + 1e-6f);
        innerSphere += inside.magnitude() < 0.5f;
        const engine::Vector2 disc = Random::insideUnitCircle();
        ASSERT_LE(disc.magnitude(), 1.0f + 1e-6f);
        innerCircle += disc.magnitude() < 0.5f;
        ASSERT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
        const Quaternion q = Random::rotation(), u = Random::rotationUniform();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        ASSERT_NEAR(Quaternion::Dot(u, u), 1.0f, 1e-5f);
    }
    // Uniform by volume: 1/8 of the points within half the radius; by area: 1/4.
    EXPECT_NEAR(innerSphere / double(kDraws), 0.125, 0.02);
    EXPECT_NEAR(innerCircle / double(kDraws), 0.25, 0.02);
    // Zero saturation at full value is white whatever hue is drawn.
    EXPECT_TRUE(Random::ColorHSV(0, 1, 0, 0, 1, 1) == engine::Color::white);
    // Equal bounds leave nothing to chance: hue 0.5 is cyan, halved by value 0.5.
    const engine::Color c = Random::ColorHSV(0.5f, 0.5f, 1, 1, 0.5f, 0.5f, 0.2f, 0.2f);
    EXPECT_TRUE(c == engine::Color(0, 0.5f, 0.5f, 0.2f));
}
