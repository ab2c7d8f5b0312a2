// Golden values for the rotation conventions: left-handed, y up, z forward, Euler applied z, x, y.
#include <gtest/gtest.h>

#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Quaternion.h"

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Absolute tolerance, suited to the unit-sized vectors that most checks here compare.
constexpr float kTol = 1e-5f;

// Compares by component with an explicit tolerance and prints both whole vectors, so a failure on
// one axis still shows the others.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol) << actual.ToString() << " vs " << expected.ToString();
    EXPECT_NEAR(actual.y, expected.y, tol) << actual.ToString() << " vs " << expected.ToString();
    EXPECT_NEAR(actual.z, expected.z, tol) << actual.ToString() << " vs " << expected.ToString();
}

// Same rotation: q and -q both count.
void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected, float tol = 1e-5f) {
    // A negative dot product means the two quaternions lie on opposite signs, so actual is flipped
    // before the components are compared.
    const float sign = Quaternion::Dot(actual, expected) < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(actual.x * sign, expected.x, tol) << actual.ToString() << " vs " << expected.ToString();
    EXPECT_NEAR(actual.y * sign, expected.y, tol) << actual.ToString() << " vs " << expected.ToString();
    EXPECT_NEAR(actual.z * sign, expected.z, tol) << actual.ToString() << " vs " << expected.ToString();
    EXPECT_NEAR(actual.w * sign, expected.w, tol) << actual.ToString() << " vs " << expected.ToString();
}

}  // namespace

TEST(Rotation, EulerTurnsAxesTheEngineWay) {
    struct Case {
        Vector3 euler, input, expected;
    };
    // The single-axis rows fix the sign of each turn: positive yaw takes forward to right,
    // positive pitch tips forward down, positive roll lifts right to up. The mixed rows then fix
    // the order in which the turns combine.
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward, Vector3::right},
        {{90, 0, 0}, Vector3::forward, Vector3::down},
        {{0, 0, 90}, Vector3::right, Vector3::up},
        {{0, -90, 0}, Vector3::forward, Vector3::left},
        {{0, 180, 0}, Vector3::right, Vector3::left},
        // z first, then x, then y: roll right onto up, pitch up onto forward, yaw forward onto right.
        {{90, 90, 90}, Vector3::right, Vector3::right},
        {{90, 90, 90}, Vector3::up, Vector3::forward},
        {{30, 45, 60}, {1, 2, 3}, {1.62566543f, 0.11602540f, 3.36804840f}},
    };
    for (const Case& c : cases) ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected);
}

TEST(Rotation, EulerQuaternionGolden) {
    struct Case {
        Vector3 euler;
        Quaternion expected;
    };
    // The last row shows why the sign is ignored: half of 300 degrees is 150, whose cosine is
    // negative, so plain half-angle products give w = -0.857 where the table has +0.857.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0, 1}},
        {{0, 90, 0}, {0, 0.70710678f, 0, 0.70710678f}},
        {{90, 0, 0}, {0.70710678f, 0, 0, 0.70710678f}},
        {{30, 45, 60}, {0.39190384f, 0.20056212f, 0.36042341f, 0.82236317f}},
        {{-20, 300, 15}, {-0.21336878f, -0.46856228f, 0.02524039f, 0.85690494f}},
    };
    for (const Case& c : cases) ExpectSameRotation(Quaternion::Euler(c.euler), c.expected);
}

TEST(Rotation, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 euler, expected;
    };
    // Negative inputs come back wrapped, such as -30 as 330, and whole turns vanish, such as 720
    // as 0. Pitches of 89 and -89.5 sit close to the poles but must still be read back as separate
    // yaw and roll.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-30, 200, -45}, {330, 200, 315}},
        {{45, -90, 0}, {45, 270, 0}},
        {{89, 10, 20}, {89, 10, 20}},
        {{-89.5f, 359, 1}, {270.5f, 359, 1}},
        {{0, 720, 0}, {0, 0, 0}},
        // Past the pole the same rotation is read with the pitch back in (-90, 90).
        {{100, 0, 0}, {80, 180, 180}},
    };
    for (const Case& c : cases) {
        const Vector3 e = Quaternion::Euler(c.euler).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            // The range is half open: a result of exactly 360 fails, although the comparison below
            // would accept it as 0.
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            // Treat 0 and 360 as equal.
            float diff = std::fmod(std::fabs(e[i] - c.expected[i]), 360.0f);
            // Takes the shorter way round the circle: reading 359.999 where 0 is expected gives a
            // difference of 359.999, and the smaller of that and 0.001 passes.
            EXPECT_NEAR(std::min(diff, 360.0f - diff), 0.0f, 2e-3f)
                << c.euler.ToString() << " read " << e.ToString();
        }
    }
}

TEST(Rotation, EulerAnglesAtTheGimbalStayEquivalent) {
    // At a pitch of 90 or -90, yaw and roll turn about the same line, so many triples name one
    // rotation. With pitch 90 just yaw minus roll counts: {90, 30, 40} equals {90, 350, 0}. The
    // 89.999 row sits beside the pole, where rounding matters most.
    const Vector3 cases[] = {{90, 30, 40}, {-90, 30, 40}, {90, 0, 0}, {270, 123, -77}, {89.999f, 10, 50}};
    for (const Vector3& euler : cases) {
        const Quaternion q = Quaternion::Euler(euler);
        const Vector3 e = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
        // The angles themselves may differ from the input, so the check rebuilds a quaternion from
        // them and measures the angle left between the two rotations, in degrees.
        EXPECT_LT(Quaternion::Angle(Quaternion::Euler(e), q), 0.05f)
            << euler.ToString() << " -> " << e.ToString();
    }
}

TEST(Rotation, LookRotationGolden) {
    struct Case {
        Vector3 forward, up, expectedEuler;
    };
    // Looking up is a negative pitch, so {1, 1, 0} reads as pitch 315 with yaw 90. With right as
    // the up hint, the roll is 270, which carries up onto right.
    const Case cases[] = {
        {Vector3::forward, Vector3::up, {0, 0, 0}},
        {Vector3::right, Vector3::up, {0, 90, 0}},
        {Vector3::back, Vector3::up, {0, 180, 0}},
        {{1, 1, 0}, Vector3::up, {315, 90, 0}},
        {{0, -1, 1}, Vector3::up, {45, 0, 0}},
        {Vector3::forward, Vector3::right, {0, 0, 270}},
        {{0, 0, 5}, {0, 3, 3}, {0, 0, 0}},  // up need not be perpendicular or unit
        // Forward parallel to up: the shortest turn from +z.
        {Vector3::up, Vector3::up, {270, 0, 0}},
        {Vector3::down, Vector3::up, {90, 0, 0}},
        {Vector3::zero, Vector3::up, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        ExpectSameRotation(q, Quaternion::Euler(c.expectedEuler));
        // The sign-blind comparison allows a small error per component; this also holds the result
        // to unit length, including the parallel and zero rows.
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        // A zero forward has no direction to compare with; that row expects identity instead.
        if (c.forward != Vector3::zero) ExpectNear(q * Vector3::forward, c.forward.normalized());
    }
}

TEST(Rotation, LookRotationKeepsUpClosestToTheHint) {
    // Neither vector is unit length and they are not perpendicular, so the result depends on both
    // being orthogonalised.
    const Vector3 forward{0.3f, -0.4f, 0.8f};
    const Vector3 hint{0.2f, 1.0f, -0.1f};
    const Quaternion q = Quaternion::LookRotation(forward, hint);
    const Vector3 up = q * Vector3::up;
    ExpectNear(q * Vector3::forward, forward.normalized());
    // The up axis is the hint with its forward part removed.
    ExpectNear(up, Vector3::ProjectOnPlane(hint, forward.normalized()).normalized());
}

TEST(Rotation, FromToRotationGolden) {
    struct Case {
        Vector3 from, to;
        Quaternion expected;
    };
    // Lengths do not matter, as {0, 2, 0} shows, and a zero vector gives identity. For forward to
    // back many axes would do; this row fixes the half turn about y.
    const Case cases[] = {
        {Vector3::forward, Vector3::right, Quaternion::Euler(0, 90, 0)},
        {Vector3::up, Vector3::forward, Quaternion::Euler(90, 0, 0)},
        {Vector3::right, {0, 2, 0}, Quaternion::Euler(0, 0, 90)},
        {Vector3::forward, Vector3::back, {0, 1, 0, 0}},
        {Vector3::right, Vector3::right, Quaternion::identity},
        {Vector3::zero, Vector3::right, Quaternion::identity},
    };
    for (const Case& c : cases) ExpectSameRotation(Quaternion::FromToRotation(c.from, c.to), c.expected);
    // Opposite vectors off the axes still map onto each other.
    const Vector3 v{0.6f, -0.8f, 0.0f};
    // The axis of this half turn is left open, so just the mapped vector is checked.
    ExpectNear(Quaternion::FromToRotation(v, -v) * v, -v);
}

TEST(Rotation, AngleBetweenRotations) {
    struct Case {
        Quaternion a, b;
        float expected;
    };
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    // Yaws of 10 and 350 are 20 degrees apart, not 340, and a quaternion and its negation are 0
    // apart. The 0.01 degree row expects 0, and the 2e-3 tolerance below is tight enough to reject
    // an unrounded 0.01.
    const Case cases[] = {
        {Quaternion::identity, Quaternion::Euler(0, 90, 0), 90},
        {Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0), 20},
        {q, {-q.x, -q.y, -q.z, -q.w}, 0},
        {Quaternion::identity, Quaternion::Euler(0, 0.01f, 0), 0},  // within the engine's dot tolerance
        {Quaternion::identity, Quaternion::Euler(0, 180, 0), 180},
    };
    for (const Case& c : cases) EXPECT_NEAR(Quaternion::Angle(c.a, c.b), c.expected, 2e-3f);
    // Equality also takes q and -q as one rotation.
    EXPECT_TRUE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));
    // One degree of yaw must still count as different, though the dot product is then about
    // 0.99996.
    EXPECT_FALSE(q == Quaternion::Euler(10, 21, 30));
}

TEST(Rotation, InterpolationTakesTheShortPathAndClamps) {
    const Quaternion a = Quaternion::Euler(0, 10, 0);
    const Quaternion b = Quaternion::Euler(0, 350, 0);
    // The same rotation with the other sign. One of the two has a negative dot product with a, so
    // the loop covers both the case that needs a sign flip and the one that does not.
    const Quaternion bFlipped{-b.x, -b.y, -b.z, -b.w};
    for (const Quaternion& target : {b, bFlipped}) {
        // Halfway from yaw 10 to yaw 350 by the short path is yaw 0; the long path would give 180.
        // Lerp agrees with Slerp here because the midpoint is symmetric.
        ExpectSameRotation(Quaternion::Slerp(a, target, 0.5f), Quaternion::identity);
        ExpectSameRotation(Quaternion::Lerp(a, target, 0.5f), Quaternion::identity);
        // Factors outside 0 to 1 stop at the ends: 2 gives b and -1 gives a.
        ExpectSameRotation(Quaternion::Slerp(a, target, 2.0f), b);
        ExpectSameRotation(Quaternion::Lerp(a, target, -1.0f), a);
    }
    // One unit of t is -20 degrees of yaw, so t = 2 goes from 10 to -30, which is 330.
    ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 330, 0));
    ExpectSameRotation(Quaternion::Slerp(Quaternion::identity, Quaternion::Euler(0, 90, 0), 0.25f),
                       Quaternion::Euler(0, 22.5f, 0));
    ExpectSameRotation(Quaternion::RotateTowards(Quaternion::identity, Quaternion::Euler(0, 90, 0), 30),
                       Quaternion::Euler(0, 30, 0));
    // A step larger than the remaining 90 degrees lands on the target and does not pass it.
    ExpectSameRotation(Quaternion::RotateTowards(Quaternion::identity, Quaternion::Euler(0, 90, 0), 500),
                       Quaternion::Euler(0, 90, 0));
}

TEST(Rotation, InverseAngleAxisAndComposition) {
    const Quaternion q = Quaternion::Euler(25, -70, 140);
    ExpectSameRotation(q * Quaternion::Inverse(q), Quaternion::identity);
    // The axis need not be unit length, and a zero axis gives identity.
    ExpectSameRotation(Quaternion::AngleAxis(90, {0, 5, 0}), Quaternion::Euler(0, 90, 0));
    ExpectSameRotation(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity);
    // (a * b) rotates by b first.
    const Quaternion yaw = Quaternion::Euler(0, 90, 0), pitch = Quaternion::Euler(90, 0, 0);
    // Pitch first takes forward to down, which yaw leaves alone. In the other order yaw takes
    // forward to right, which pitch leaves alone.
    ExpectNear((yaw * pitch) * Vector3::forward, Vector3::down);
    ExpectNear((pitch * yaw) * Vector3::forward, Vector3::right);
    float angle = 0;
    Vector3 axis;
    Quaternion::AngleAxis(-120, Vector3::up).ToAngleAxis(angle, axis);
    // A negative angle is read back as a positive one about the opposite axis: -120 about up
    // becomes 120 about down.
    EXPECT_NEAR(angle, 120, 1e-3f);
    ExpectNear(axis, Vector3::down);
}

TEST(Matrix, TrsTransformsPointsAndInverseUndoesIt) {
    const Vector3 t{1, 2, 3}, s{2, 2, 2};
    const Quaternion r = Quaternion::Euler(0, 90, 0);
    const Matrix4x4 m = Matrix4x4::TRS(t, r, s);
    // Scale comes first, then rotation, then translation: right becomes {2, 0, 0}, the yaw turns
    // it to {0, 0, -2}, and adding t gives {1, 2, 1}.
    ExpectNear(m.MultiplyPoint3x4(Vector3::right), {1, 2, 1});
    ExpectNear(m.MultiplyPoint(Vector3::right), {1, 2, 1});
    // A direction takes the scale and rotation but not the translation.
    ExpectNear(m.MultiplyVector(Vector3::right), {0, 0, -2});
    ExpectNear(m.GetPosition(), t);
    ExpectNear(m.lossyScale(), s);
    ExpectSameRotation(m.rotation(), r);

    // Uneven scale with a turn on all three axes, so an inverse that merely transposes the
    // rotation part would fail.
    const Matrix4x4 general = Matrix4x4::TRS({-4, 0.5f, 9}, Quaternion::Euler(33, -71, 12), {0.5f, 3, 1.25f});
    const Matrix4x4 product = general * general.inverse();
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) EXPECT_NEAR(product.Get(row, col), row == col ? 1.0f : 0.0f, 1e-5f);
    const Vector3 p{7, -3, 2};
    // The tolerance is wider because these coordinates are larger and the errors of two transforms
    // add up.
    ExpectNear(general.inverse().MultiplyPoint3x4(general.MultiplyPoint3x4(p)), p, 1e-4f);
    // Rotation and translation leave the determinant alone, so it is the product of the scales,
    // 1.875.
    EXPECT_NEAR(general.determinant(), 0.5f * 3 * 1.25f, 1e-4f);

    // Rotation part agrees with rotating by the quaternion.
    const Quaternion q = Quaternion::Euler(33, -71, 12);
    ExpectNear(Matrix4x4::Rotate(q).MultiplyVector(p), q * p, 1e-4f);
}

TEST(Matrix, SingularInverseIsZeroAndProductsCompose) {
    // Flattening y makes the determinant 0, so no inverse exists; the result expected is exactly
    // zero in all sixteen cells, not infinities or NaN.
    const Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1});
    const Matrix4x4 inv = flat.inverse();
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) EXPECT_EQ(inv.Get(row, col), 0.0f);
    EXPECT_TRUE(Matrix4x4::identity.isIdentity());
    EXPECT_FALSE(flat.isIdentity());

    const Matrix4x4 a = Matrix4x4::Translate({1, 0, 0});
    const Matrix4x4 b = Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0));
    // Column vectors: a * b applies b first.
    ExpectNear((a * b).MultiplyPoint3x4(Vector3::forward), {2, 0, 0});
    // In this order the translation acts first: forward becomes {1, 0, 1}, and the yaw turns that
    // to {1, 0, -1}.
    ExpectNear((b * a).MultiplyPoint3x4(Vector3::forward), {1, 0, -1});
    // Perspective divide.
    Matrix4x4 h;
    // A new matrix has to start as identity for this to work: then w comes out as 2 and
    // MultiplyPoint halves x, y and z.
    h.Set(3, 3, 2);
    ExpectNear(h.MultiplyPoint({2, 4, 6}), {1, 2, 3});
}
