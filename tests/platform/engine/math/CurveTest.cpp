/*
 * Checks how animation curves and colour gradients turn a list of timed keys into a value at any
 * time. Curves are tested for interpolation between keys, for what they give outside their range,
 * and for keeping keys sorted and unique in time while being edited. Gradients are tested for
 * blending colour and alpha from two separate key lists, for stepping in fixed mode, and for the
 * limits placed on their keys.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/math/AnimationCurve.h"
#include "platform/engine/math/Gradient.h"

using engine::AnimationCurve;
using engine::Color;
using engine::Gradient;
using engine::GradientMode;
using engine::Keyframe;

TEST(AnimationCurve, EvaluateTable) {
    // Keys (0, 0, out 2) and (2, 4, in -1); at t = 1 the Hermite basis is 1/2, 1/8, 1/2, -1/8 with
    // tangents scaled by the interval 2: 0 + 0.125*4 + 2 + 0.125*2 = 2.75.
    const AnimationCurve hermite{Keyframe{0, 0, 0, 2}, Keyframe{2, 4, -1, 0}};
    // An infinite tangent turns the segment into a step: the left value holds until the right
    // key's time is reached.
    const AnimationCurve step{Keyframe{0, 1, 0, INFINITY}, Keyframe{1, 5, 0, 0}};
    struct Case {
        const char* what;
        // The rows refer to the curves instead of copying them, so the curves are named locals
        // that outlive the table.
        const AnimationCurve& curve;
        float time, expected;
    };
    const AnimationCurve empty;
    const AnimationCurve single{Keyframe{3, 7}};
    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    const AnimationCurve constant = AnimationCurve::Constant(0, 1, 3);
    const AnimationCurve three{Keyframe{2, 4, 0, 0}, Keyframe{0, 0, 0, 0},
                               Keyframe{1, 10, 0, 0}};  // unsorted
    // The quarter point of hermite has s = 0.25: 0.140625 * 4 + 0.15625 * 4 + 0.046875 * 2 =
    // 1.28125. Ease in-out at 0.25 is 3/16 - 2/64 = 0.15625. Between flat keys the midpoint is the
    // plain average, (10 + 4) / 2 = 7.
    const Case cases[] = {
        {"hermite midpoint", hermite, 1, 2.75f},
        {"hermite quarter", hermite, 0.5f, 1.28125f},
        {"on a key", hermite, 2, 4},
        {"before first key", hermite, -1, 0},
        {"after last key", hermite, 5, 4},
        {"empty", empty, 0.5f, 0},
        {"single key", single, -100, 7},
        {"linear", linear, 0.5f, 1},
        {"ease in-out", ease, 0.25f, 0.15625f},
        {"constant", constant, 0.3f, 3},
        {"step holds left value", step, 0.99f, 1},
        {"step reaches right key", step, 1, 5},
        {"sorted on construction", three, 1, 10},
        {"sorted: second segment", three, 1.5f, 7},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.what;
    // A NaN time comes back as NaN here, while a gradient treats it like time 0.
    EXPECT_TRUE(std::isnan(hermite.Evaluate(NAN)));
}

TEST(AnimationCurve, KeysStaySortedThroughEdits) {
    AnimationCurve curve;
    // AddKey returns the index where the key landed: time 0 goes in front of time 2, and time 1
    // between them.
    EXPECT_EQ(curve.AddKey(2, 4), 0);
    EXPECT_EQ(curve.AddKey(0, 0), 0);
    EXPECT_EQ(curve.AddKey(1, 1), 1);
    EXPECT_EQ(curve.AddKey(1, 9), -1);  // time taken
    ASSERT_EQ(curve.length(), 3);
    EXPECT_EQ(curve[1].value, 1);
    // Smooth tangent from the neighbours: (4 - 0) / 2.
    EXPECT_FLOAT_EQ(curve[1].inTangent, 2);
    EXPECT_FLOAT_EQ(curve[1].outTangent, 2);

    // Moving a key can change its index. The key at time 0 goes to time 3, behind those at 1 and
    // 2, and so ends at index 2.
    EXPECT_EQ(curve.MoveKey(0, Keyframe{3, 8}), 2);
    EXPECT_EQ(curve[0].time, 1);
    EXPECT_EQ(curve.MoveKey(0, Keyframe{2, 0}), -1);  // collides: nothing changes
    EXPECT_EQ(curve.length(), 3);
    EXPECT_EQ(curve[0].time, 1);
    // An index out of range is ignored, so the one real removal leaves two keys.
    curve.RemoveKey(7);
    curve.RemoveKey(0);
    ASSERT_EQ(curve.length(), 2);
    EXPECT_EQ(curve[0].time, 2);
}

TEST(Gradient, BlendsColourAndAlphaSeparatelyAndClamps) {
    Gradient g;
    EXPECT_TRUE(g.Evaluate(0.3f) == Color::white);  // default: white, opaque

    // The colour keys are given out of order and must be sorted. At 0.65 the colour is (0.65 -
    // 0.2) / 0.6 = 0.75 of the way from red to blue, while alpha follows its own keys from 1 down
    // to 0 and gives 0.35.
    g.SetKeys({{Color::blue, 0.8f}, {Color::red, 0.2f}}, {{1, 0}, {0, 1}});
    struct Case {
        float time;
        Color expected;
    };
    const Case cases[] = {
        {0.0f, {1, 0, 0, 1}},          {0.2f, {1, 0, 0, 0.8f}},
        {0.5f, {0.5f, 0, 0.5f, 0.5f}}, {0.65f, {0.25f, 0, 0.75f, 0.35f}},
        {1.0f, {0, 0, 1, 0}},          {-3.0f, {1, 0, 0, 1}},
        {9.0f, {0, 0, 1, 0}},          {NAN, {1, 0, 0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(g.Evaluate(c.time) == c.expected) << c.time << g.Evaluate(c.time).ToString();

    // Fixed mode takes the next key at or after the time, without blending. At 0.5 that is blue at
    // 0.8, and at exactly 0.2 it is red. Alpha is already 0 in all three checks, as its next key
    // is the one at time 1.
    g.mode = GradientMode::Fixed;
    EXPECT_TRUE(g.Evaluate(0.5f) == Color(0, 0, 1, 0));
    EXPECT_TRUE(g.Evaluate(0.2f) == Color(1, 0, 0, 0.0f));
    EXPECT_TRUE(g.Evaluate(0.1f) == Color(1, 0, 0, 0.0f));
}

TEST(Gradient, KeepsAtMostEightKeysWithTimesInRange) {
    std::vector<engine::GradientColorKey> colours;
    for (int i = 0; i < 10; ++i) colours.push_back({Color::white * (i / 10.0f), i / 9.0f});
    Gradient g;
    // The alpha key's time of -2 is pulled up to 0. Being the only alpha key, it holds for the
    // whole range, so alpha at time 1 is 0.5.
    g.SetKeys(colours, {{0.5f, -2.0f}});
    EXPECT_EQ(g.colorKeys().size(), Gradient::kMaxKeys);
    EXPECT_EQ(g.alphaKeys().front().time, 0.0f);
    EXPECT_FLOAT_EQ(g.Evaluate(1).a, 0.5f);
    // Empty lists bring back the opaque white default.
    g.SetKeys({}, {});
    EXPECT_TRUE(g.Evaluate(0.5f) == Color::white);
}
