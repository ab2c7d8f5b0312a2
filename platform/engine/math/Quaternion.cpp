/*
 * Creates, converts and blends rotations held as quaternions. The factories (Euler, AngleAxis,
 * FromAxes, LookRotation, FromToRotation) yield unit quaternions, which rotating a vector and
 * comparing by dot product depend on; degenerate input mostly falls back to identity. LookRotation
 * builds an orthonormal frame for FromAxes, or hands over to FromToRotation when no frame exists.
 * Since q and -q are the same rotation, comparison, angle and blending each deal with the sign.
 * Trigonometry runs largely in double and is rounded to float on return.
 */
#include "platform/engine/math/Quaternion.h"

#include <cstdio>

#include "platform/engine/math/Mathf.h"

namespace engine {

namespace {

constexpr double kDegToRadD = 3.14159265358979323846 / 180.0;
constexpr double kRadToDegD = 180.0 / 3.14159265358979323846;

// Dot products this close to 1 mean the same rotation.
constexpr float kSameRotationDot = 1.0f - 1e-6f;

// Degrees folded into [0, 360); never returns 360 after rounding to float, never -0.
float WrapDegrees(double degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 below.
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    // Adding +0 turns -0 into +0. A tiny negative angle plus 360 can round up to exactly 360 as a
    // float, which the next line folds to 0.
    const float result = static_cast<float>(wrapped) + 0.0f;
    return result >= 360.0f ? 0.0f : result;
}

}  // namespace

Vector3 Quaternion::operator*(const Vector3& v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v), for unit q.
    const Vector3 q{x, y, z};
    // The doubled cross product appears in both remaining terms of the formula, so it is computed
    // once.
    const Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

// The absolute value makes q and -q equal. For unit quaternions the threshold corresponds to a
// difference of about 0.16 degrees. Length matters: an all-zero quaternion does not even equal
// itself.
bool Quaternion::operator==(const Quaternion& o) const {
    return std::fabs(Dot(*this, o)) > kSameRotationDot;
}

// Too short a quaternion has no usable direction, so identity replaces a division by almost zero.
Quaternion Quaternion::normalized() const {
    const float mag = std::sqrt(Dot(*this, *this));
    if (mag < Mathf::Epsilon) return identity;
    return {x / mag, y / mag, z / mag, w / mag};
}

// Quaternions hold half angles, hence the 0.5. Euler(0, 90, 0) has hy at 45 degrees and gives
// about (0, 0.7071, 0, 0.7071).
Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    const double hx = ex * kDegToRadD * 0.5, hy = ey * kDegToRadD * 0.5, hz = ez * kDegToRadD * 0.5;
    const double sx = std::sin(hx), cx = std::cos(hx);
    const double sy = std::sin(hy), cy = std::cos(hy);
    const double sz = std::sin(hz), cz = std::cos(hz);
    // qy * qx * qz: z is applied first, then x, then y.
    return {static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
            static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Vector3 Quaternion::eulerAngles() const {
    // The matrix formulas below hold only for a unit quaternion.
    const Quaternion q = normalized();
    const double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
    // Rotation matrix entries m[row][column] of R = Ry * Rx * Rz.
    const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double m02 = 2.0 * (qx * qz + qw * qy);
    const double m10 = 2.0 * (qx * qy + qw * qz);
    const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double m12 = 2.0 * (qy * qz - qw * qx);
    const double m20 = 2.0 * (qx * qz - qw * qy);
    const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    // m10 and m11 are cos(x) times sin(z) and cos(z), so this root is |cos(x)| and pitch stays
    // within -90 to 90 degrees. Other pitches come back as an equivalent triple: Euler(100, 0, 0)
    // reads as about (80, 180, 180).
    const double cosPitch = std::sqrt(m10 * m10 + m11 * m11);
    const double pitch = std::atan2(-m12, cosPitch);
    double yaw, roll;
    // Near the gimbal, yaw and roll turn about the same axis: put it all into yaw. The threshold
    // balances float noise in the quaternion against the error of dropping roll.
    if (cosPitch > 3e-4) {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        // With roll taken as 0, m00 is cos(yaw) and m20 is -sin(yaw). These entries stay usable
        // here, while m02 and m22 shrink towards zero along with cosPitch.
        yaw = std::atan2(-m20, m00);
        roll = 0.0;
    }
    return {WrapDegrees(pitch * kRadToDegD), WrapDegrees(yaw * kRadToDegD), WrapDegrees(roll * kRadToDegD)};
}

// The axis need not be unit length, because its length is divided out of the sine. For 180 degrees
// about (0, 2, 0), s is 1 / 2 and the result is (0, 1, 0, 0). An axis shorter than 1e-10 gives
// identity.
Quaternion Quaternion::AngleAxis(float angleDegrees, const Vector3& axis) {
    const double lengthSqr = static_cast<double>(axis.x) * axis.x + static_cast<double>(axis.y) * axis.y +
                             static_cast<double>(axis.z) * axis.z;
    if (lengthSqr < 1e-20) return identity;
    const double half = angleDegrees * kDegToRadD * 0.5;
    const double s = std::sin(half) / std::sqrt(lengthSqr);
    return {static_cast<float>(axis.x * s), static_cast<float>(axis.y * s), static_cast<float>(axis.z * s),
            static_cast<float>(std::cos(half))};
}

void Quaternion::ToAngleAxis(float& angleDegrees, Vector3& axis) const {
    Quaternion q = normalized();
    // Choosing the sign with w >= 0 keeps the angle within 0 to 180: a turn of 270 degrees about y
    // reads back as 90 about -y.
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    const float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    // atan2 stays accurate for small angles, where acos of a w close to 1 would lose most digits.
    angleDegrees = static_cast<float>(2.0 * std::atan2(s, q.w) * kRadToDegD);
    axis = s > 1e-7f ? Vector3{q.x / s, q.y / s, q.z / s} : Vector3::right;
}

Quaternion Quaternion::FromAxes(const Vector3& r, const Vector3& u, const Vector3& f) {
    // Shepperd's method on the matrix with columns r, u, f; picks the largest pivot for accuracy.
    const double m00 = r.x, m10 = r.y, m20 = r.z;
    const double m01 = u.x, m11 = u.y, m21 = u.z;
    const double m02 = f.x, m12 = f.y, m22 = f.z;
    const double trace = m00 + m11 + m22;
    double qx, qy, qz, qw;
    if (trace > 0.0) {
        // For a rotation matrix the trace is 4w^2 - 1, so s equals 4w and dividing by it is well
        // conditioned. The identity has trace 3, giving s = 4 and qw = 1. In the other branches s
        // is four times the component belonging to the largest diagonal entry.
        const double s = std::sqrt(trace + 1.0) * 2.0;
        qw = 0.25 * s;
        qx = (m21 - m12) / s;
        qy = (m02 - m20) / s;
        qz = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        qw = (m21 - m12) / s;
        qx = 0.25 * s;
        qy = (m01 + m10) / s;
        qz = (m02 + m20) / s;
    } else if (m11 > m22) {
        // Half a turn about y has the diagonal (-1, 1, -1): the trace is -1, this branch is taken,
        // s is 4 and qy is 1.
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        qw = (m02 - m20) / s;
        qx = (m01 + m10) / s;
        qy = 0.25 * s;
        qz = (m12 + m21) / s;
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        qw = (m10 - m01) / s;
        qx = (m02 + m20) / s;
        qy = (m12 + m21) / s;
        qz = 0.25 * s;
    }
    return Quaternion{static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz),
                      static_cast<float>(qw)}
        .normalized();
}

// Forward is matched exactly, while upwards is only a hint that settles the roll about it; the
// resulting up is tilted to be perpendicular to forward.
Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
    const Vector3 f = forward.normalized();
    if (f == Vector3::zero) return identity;  // the engine logs "Look rotation viewing vector is zero"
    Vector3 r = Vector3::Cross(upwards, f);
    // The limit scales with the length of upwards, so it tests the angle alone. The <= matters:
    // with a zero upwards both sides are 0 and the branch is still taken.
    if (r.sqrMagnitude() <= 1e-12f * upwards.sqrMagnitude()) {
        // Forward parallel to up (or up zero): the shortest turn from +z, as looking straight up does.
        return FromToRotation(Vector3::forward, f);
    }
    r = r.normalized();
    // f and r are perpendicular unit vectors, so their cross product needs no normalising.
    return FromAxes(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.normalized(), b = to.normalized();
    if (a == Vector3::zero || b == Vector3::zero) return identity;
    const float cosine = Vector3::Dot(a, b);
    if (cosine < -1.0f + 1e-6f) {
        // Opposite: half a turn about any perpendicular axis (y for the z axis).
        Vector3 axis = Vector3::Cross(a, Vector3::right);
        // A vector along x has no cross product with the x axis, so y is used instead.
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(a, Vector3::up);
        axis = axis.normalized();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const Vector3 c = Vector3::Cross(a, b);
    // The cross product and 1 + cosine share the factor 2cos(half angle), which normalising
    // removes. From x to y this is (0, 0, 1, 1), or 90 degrees about z. For opposite vectors both
    // parts vanish, hence the branch above.
    return Quaternion{c.x, c.y, c.z, 1.0f + cosine}.normalized();
}

// Dividing by the squared length gives the true inverse for non-unit quaternions too.
Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float sqr = Dot(q, q);
    if (sqr < Mathf::Epsilon) return identity;
    return {-q.x / sqr, -q.y / sqr, -q.z / sqr, q.w / sqr};
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
    Quaternion b = bIn;
    double cosine = Dot(a, b);
    // Negating b leaves its rotation unchanged but makes the blend take the shorter arc.
    if (cosine < 0.0) {  // short path
        b = {-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    double wa, wb;
    // For nearly equal rotations sin(theta) approaches 0 and the division below breaks down;
    // linear weights are practically the same there.
    if (cosine > 0.9995) {
        wa = 1.0 - t;
        wb = t;
    } else {
        const double theta = std::acos(std::min(cosine, 1.0));
        const double s = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quaternion{static_cast<float>(wa * a.x + wb * b.x), static_cast<float>(wa * a.y + wb * b.y),
                      static_cast<float>(wa * a.z + wb * b.z), static_cast<float>(wa * a.w + wb * b.w)}
        .normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

// Blends the components directly and normalises. It follows the same arc as SlerpUnclamped without
// the trigonometry, but not at constant angular speed.
Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
    const Quaternion b = Dot(a, bIn) < 0.0f ? Quaternion{-bIn.x, -bIn.y, -bIn.z, -bIn.w} : bIn;
    const float s = 1.0f - t;
    return Quaternion{a.x * s + b.x * t, a.y * s + b.y * t, a.z * s + b.z * t, a.w * s + b.w * t}
        .normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Angle reports 0 within its tolerance, so this avoids a division by zero and lands exactly on
    // the target.
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3. Only the upper end is capped, so a
    // negative limit turns away from the target.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

// The dot product is the cosine of half the angle, hence the factor 2. The absolute value limits
// the result to 0 to 180, and the shared threshold makes unit rotations that compare equal measure
// 0.
float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    const float cosine = std::fabs(Dot(a, b));
    if (cosine > kSameRotationDot) return 0.0f;
    return static_cast<float>(std::acos(std::min(cosine, 1.0f)) * 2.0 * kRadToDegD);
}

std::string Quaternion::ToString() const {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "(%.5f, %.5f, %.5f, %.5f)", x, y, z, w);
    return buffer;
}

}  // namespace engine
