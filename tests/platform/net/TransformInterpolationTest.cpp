#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/net/TransformInterpolation.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using net::TransformInterpolation;

TEST(TransformInterpolation, PlaysTheOwnersPathAFixedDelayBehind) {
    TransformInterpolation buffer(0.2);
    Vector3 p;
    Quaternion r;
    EXPECT_FALSE(buffer.Evaluate(10, p, r));
    for (int i = 0; i <= 10; ++i)
        buffer.Add(10 + i * 0.1, {float(i), 0, 0}, Quaternion::Euler(0, i * 10.0f, 0));
    ASSERT_TRUE(buffer.Evaluate(10.55, p, r));  // plays 10.35: between samples 3 and 4
    EXPECT_NEAR(p.x, 3.5f, 1e-4f);
    EXPECT_NEAR(r.eulerAngles().y, 35, 0.01f);
    EXPECT_NEAR(buffer.MovementDirection(10.55).x, 1, 1e-5f);
    ASSERT_TRUE(buffer.Evaluate(50, p, r));  // past the newest: holds it, no guess beyond
    EXPECT_FLOAT_EQ(p.x, 10);
    EXPECT_EQ(buffer.MovementDirection(50), Vector3::zero);
    ASSERT_TRUE(buffer.Evaluate(0, p, r));  // before the oldest: the oldest
    EXPECT_FLOAT_EQ(p.x, 0);
}

// An owner that stood still sent nothing; its next move starts from where it stood, not from a
// slow slide across the silence.
TEST(TransformInterpolation, SilenceHoldsThePoseUntilTheNextMove) {
    TransformInterpolation buffer(0.2, 0.3);
    buffer.Add(10, {0, 0, 0}, Quaternion::identity);
    buffer.Add(20, {1, 0, 0}, Quaternion::identity);
    Vector3 p;
    Quaternion r;
    ASSERT_TRUE(buffer.Evaluate(19.5, p, r));
    EXPECT_FLOAT_EQ(p.x, 0);
}

TEST(TransformInterpolation, RefusesBadSamplesAndClears) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TransformInterpolation buffer;
    EXPECT_TRUE(buffer.Add(5, {1, 2, 3}, Quaternion::identity));
    EXPECT_FALSE(buffer.Add(4, {1, 2, 3}, Quaternion::identity));  // older than the newest
    EXPECT_FALSE(buffer.Add(6, {nan, 0, 0}, Quaternion::identity));
    EXPECT_FALSE(buffer.Add(6, {0, 0, 0}, Quaternion(0, 0, 0, 0)));
    EXPECT_FALSE(buffer.Add(std::numeric_limits<double>::infinity(), {0, 0, 0}, Quaternion::identity));
    EXPECT_EQ(buffer.Count(), 1u);
    for (int i = 0; i < 100; ++i) buffer.Add(6 + i * 0.01, {0, 0, 0}, Quaternion::identity);
    EXPECT_EQ(buffer.Count(), TransformInterpolation::kCapacity);
    buffer.Clear();
    Vector3 p;
    Quaternion r;
    EXPECT_FALSE(buffer.Evaluate(7, p, r));
}

}  // namespace
