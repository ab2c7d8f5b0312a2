/*
 * Checks the float and integer vector types through tables of inputs and expected results, with
 * most weight on the edges: zero and tiny lengths, opposite directions, overshooting steps and
 * clamped factors. Float results mostly go through ExpectNear or a tolerance, because the vectors'
 * own == is approximate; exact comparisons are kept for results that must land precisely. Nothing
 * is shared between the tests, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/VectorInt.h"

using engine::Mathf;
using engine::Vector2;
using engine::Vector2Int;
using engine::Vector3;
using engine::Vector3Int;

namespace {

// Compares components rather than using ==, so the tolerance is visible and a failure prints both
// vectors.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol) << actual.ToString() << " vs " << expected.ToString();
    EXPECT_NEAR(actual.y, expected.y, tol) << actual.ToString() << " vs " << expected.ToString();
    EXPECT_NEAR(actual.z, expected.z, tol) << actual.ToString() << " vs " << expected.ToString();
}

}  // namespace

TEST(Vector3, AngleAndSignedAngle) {
    struct Case {
        Vector3 from, to, axis;
        float angle, signedAngle;
    };
    // Signed angles are positive when the turn agrees with the axis, so flipping up to down flips
    // the sign. In the tiny rows the root of the squared lengths' product is 1e-18, under the
    // limit, and then 1e-12, above it. In the 1e20 row a squared length is 1e40, past the range of
    // float.
    const Case cases[] = {
        {Vector3::right, Vector3::up, Vector3::forward, 90, 90},
        {Vector3::forward, Vector3::right, Vector3::up, 90, 90},  // a yaw to the right is positive
        {Vector3::forward, Vector3::left, Vector3::up, 90, -90},
        {Vector3::forward, Vector3::right, Vector3::down, 90, -90},
        {Vector3::right, Vector3::left, Vector3::up, 180, 180},  // no cross product: sign of 0 is +
        {{1, 1, 0}, {3, 0, 0}, Vector3::forward, 45, -45},
        {Vector3::zero, Vector3::up, Vector3::up, 0, 0},
        {{1e-9f, 0, 0}, {0, 1e-9f, 0}, Vector3::forward, 0, 0},  // below the engine's 1e-15 denominator
        {{1e-6f, 0, 0}, {0, 1e-6f, 0}, Vector3::forward, 90, 90},
        {{1e20f, 0, 0}, {1e20f, 1e20f, 0}, Vector3::forward, 45, 45},  // no overflow in the lengths
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-3f) << c.from.ToString() << c.to.ToString();
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.signedAngle, 1e-3f)
            << c.from.ToString() << c.to.ToString();
    }
}

TEST(Vector3, NormalizedAndApproximateEquality) {
    ExpectNear(Vector3{3, 4, 0}.normalized(), {0.6f, 0.8f, 0});
    // Tests the squared length against exact zero, since the approximate == would also accept a
    // tiny vector returned unchanged.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized().sqrMagnitude(), 0.0f);
    EXPECT_EQ(Vector3(1e-5f, 0, 0).normalized().sqrMagnitude(), 0.0f);  // the threshold itself is "tiny"
    ExpectNear(Vector3{2e-5f, 0, 0}.normalized(), Vector3::right);
    EXPECT_TRUE(Vector3(1, 0, 0) == Vector3(1 + 1e-6f, 0, 0));
    EXPECT_FALSE(Vector3(1, 0, 0) == Vector3(1.0001f, 0, 0));
}

TEST(Vector3, MoveTowardsStopsExactlyAtTarget) {
    const Vector3 target{1, 2, 3};
    ExpectNear(Vector3::MoveTowards(Vector3::zero, {10, 0, 0}, 3), {3, 0, 0});
    Vector3 p = Vector3::zero;
    int steps = 0;
    // Compares components exactly because == would end the loop on a near miss.
    while (!(p.x == target.x && p.y == target.y && p.z == target.z)) {
        p = Vector3::MoveTowards(p, target, 0.3f);
        // Stops the loop with a failure if the steps never land on the target.
        ASSERT_LT(++steps, 100);
    }
    EXPECT_EQ(steps, 13);  // |target| = 3.742: 12 full steps, then the exact landing
    // With zero distance left there is no direction to divide out, and the point must stay put.
    EXPECT_EQ(Vector3::MoveTowards(target, target, 1).x, target.x);
    ExpectNear(Vector3::MoveTowards(Vector3::zero, {10, 0, 0}, -2), {-2, 0, 0});  // negative moves away
}

TEST(Vector3, RotateTowardsTurnsByAtMostTheStep) {
    // Angle and length move separately: a turn of 45 degrees and a length of 1 + 1 = 2 give 2 *
    // 0.7071 = sqrt(2) on x and z.
    const Vector3 r = Vector3::RotateTowards({1, 0, 0}, {0, 0, 5}, Mathf::PI / 4, 1);
    ExpectNear(r, {std::sqrt(2.0f), 0, std::sqrt(2.0f)});
    // Enough step lands on the target direction and length.
    ExpectNear(Vector3::RotateTowards({1, 0, 0}, {0, 0, 5}, 10, 10), {0, 0, 5});
    // Opposite vectors still turn (about some perpendicular axis).
    const Vector3 opposite = Vector3::RotateTowards({1, 0, 0}, {-1, 0, 0}, Mathf::PI / 2, 0);
    // The turning axis is not fixed, so just the length and the angle turned are checked.
    EXPECT_NEAR(opposite.magnitude(), 1, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(opposite, {1, 0, 0}), 90, 1e-3f);
    // Zero length: only moves.
    ExpectNear(Vector3::RotateTowards(Vector3::zero, {0, 0, 5}, 1, 2), {0, 0, 2});
}

TEST(Vector3, ProjectionReflectionAndClamp) {
    struct Case {
        const char* what;
        Vector3 actual, expected;
    };
    // Normals and projection targets need not be unit length: projecting on {0, 0, 2} gives 6 / 4
    // * 2 = 3. A zero normal leaves the vector as it is. Slerp blends length as well as direction:
    // 1.5 * 0.7071 = 1.0607.
    const Case cases[] = {
        {"ProjectOnPlane", Vector3::ProjectOnPlane({1, 2, 3}, Vector3::up), {1, 0, 3}},
        {"ProjectOnPlane non-unit normal", Vector3::ProjectOnPlane({1, 2, 3}, {0, 2, 0}), {1, 0, 3}},
        {"ProjectOnPlane zero normal", Vector3::ProjectOnPlane({1, 2, 3}, Vector3::zero), {1, 2, 3}},
        {"Project", Vector3::Project({1, 2, 3}, {0, 0, 2}), {0, 0, 3}},
        {"Project on zero", Vector3::Project({1, 2, 3}, Vector3::zero), {0, 0, 0}},
        {"Reflect", Vector3::Reflect({1, -1, 0}, Vector3::up), {1, 1, 0}},
        {"ClampMagnitude", Vector3::ClampMagnitude({3, 4, 0}, 2.5f), {1.5f, 2, 0}},
        {"ClampMagnitude short", Vector3::ClampMagnitude({0.3f, 0.4f, 0}, 2.5f), {0.3f, 0.4f, 0}},
        {"Lerp clamps", Vector3::Lerp(Vector3::zero, {2, 4, 6}, 1.5f), {2, 4, 6}},
        {"LerpUnclamped", Vector3::LerpUnclamped(Vector3::zero, {2, 4, 6}, 1.5f), {3, 6, 9}},
        {"Slerp turns and scales", Vector3::Slerp({1, 0, 0}, {0, 0, 2}, 0.5f), {1.06066017f, 0, 1.06066017f}},
        {"Min", Vector3::Min({1, 5, -2}, {3, 0, -1}), {1, 0, -2}},
        {"Max", Vector3::Max({1, 5, -2}, {3, 0, -1}), {3, 5, -1}},
        {"Cross is left-handed x,y -> z", Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward},
    };
    for (const Case& c : cases) {
        // Names the row in any failure, as the vectors alone would not show which function was
        // called.
        SCOPED_TRACE(c.what);
        ExpectNear(c.actual, c.expected);
    }
}

TEST(Vector2, SharesTheVector3Semantics) {
    EXPECT_NEAR(Vector2::Angle({1, 0}, {0, 1}), 90, 1e-4f);
    // Counter-clockwise is positive, and Perpendicular turns the same way.
    EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, 1}), 90, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle({0, 1}, {1, 0}), -90, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle({0, 1}, {0, 0}), 0, 1e-4f);
    EXPECT_TRUE(Vector2::Perpendicular({1, 0}) == Vector2(0, 1));
    EXPECT_TRUE(Vector2(1e-6f, 0).normalized() == Vector2::zero);
    EXPECT_TRUE(Vector2(0, 5).normalized() == Vector2::up);
    EXPECT_TRUE(Vector2::Lerp({0, 0}, {2, 2}, 3) == Vector2(2, 2));
    const Vector2 moved = Vector2::MoveTowards({0, 0}, {3, 4}, 10);
    // The step of 10 exceeds the distance of 5, so the target must be hit exactly.
    EXPECT_EQ(moved.x, 3.0f);
    EXPECT_EQ(moved.y, 4.0f);
    EXPECT_NEAR(Vector2::Distance({0, 0}, {3, 4}), 5, 1e-6f);

    const Vector2 flat = Vector3{1, 2, 3};  // drops z
    const Vector3 back = flat;              // adds z = 0
    ExpectNear(back, {1, 2, 0});
}

TEST(VectorInt, ArithmeticRoundingAndHashing) {
    // Halves go to the even neighbour: 2.5 to 2 and -1.5 to -2.
    EXPECT_EQ(Vector2Int::RoundToInt({2.5f, -1.5f}), Vector2Int(2, -2));
    // Floor goes down, not towards zero, so -0.5 becomes -1.
    EXPECT_EQ(Vector2Int::FloorToInt({-0.5f, 1.9f}), Vector2Int(-1, 1));
    EXPECT_EQ(Vector3Int::CeilToInt({-0.5f, 1.1f, 3}), Vector3Int(0, 2, 3));
    EXPECT_EQ(Vector3Int(1, 2, 3) + Vector3Int(1, 1, 1), Vector3Int(2, 3, 4));
    EXPECT_NEAR(Vector2Int::Distance({0, 0}, {3, 4}), 5, 1e-6f);
    const std::unordered_set<Vector2Int> cells{{1, 2}, {2, 1}, {1, 2}};
    // The repeated {1, 2} is dropped, while {2, 1} stays a separate key.
    EXPECT_EQ(cells.size(), 2u);
    ExpectNear(Vector3Int(1, -2, 3), {1, -2, 3});
}
