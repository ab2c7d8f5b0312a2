/*
 * Implements the 3D vector operations that need more than plain arithmetic: angles, interpolation,
 * stepping, projection and text. Slerp and RotateTowards treat direction and length separately,
 * turning a unit vector through Quaternion::AngleAxis and then scaling it. Where a direction is
 * undefined, because vectors are zero, parallel or opposite, they fall back to straight-line
 * movement or an arbitrary perpendicular axis. Vector2 forwards several of its functions here, so
 * changes affect both types.
 */
#include "platform/engine/math/Vector3.h"

#include <cstdio>

#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Quaternion.h"

namespace engine {

Vector3 Vector3::normalized() const {
    const float mag = magnitude();
    return mag > 1e-5f ? *this / mag : zero;
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    // In double so squared lengths of large vectors do not overflow.
    auto dot = [](const Vector3& a, const Vector3& b) {
        return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
               static_cast<double>(a.z) * b.z;
    };
    const double denominator = std::sqrt(dot(from, from) * dot(to, to));
    if (denominator < 1e-15) return 0.0f;
    // Rounding can push the ratio slightly past 1, where acos would return NaN.
    const double cosine = std::clamp(dot(from, to) / denominator, -1.0, 1.0);
    return static_cast<float>(std::acos(cosine) * (180.0 / 3.14159265358979323846));
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    // The axis decides which side counts as positive: from x to y is +90 about z and -90 about -z.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

namespace {

// Any unit vector perpendicular to the unit vector n.
Vector3 AnyPerpendicular(const Vector3& n) {
    // Picks an axis far from parallel to n, so the cross product cannot vanish: if |n.x| is at
    // least 0.9, |n.y| is at most about 0.44.
    const Vector3 other = std::fabs(n.x) < 0.9f ? Vector3::right : Vector3::up;
    return Vector3::Cross(n, other).normalized();
}

// Moves a length towards another by at most maxDelta.
float ClampedMove(float from, float to, float maxDelta) {
    const float delta = to - from;
    // Steps of 1 take 2 to 3 on the way to 5, and 5 to 4 on the way to 2. Min stops the move at
    // the target.
    return delta > 0.0f ? from + Mathf::Min(delta, maxDelta) : from - Mathf::Min(-delta, maxDelta);
}

// Rotates the unit vector `from` about `axis` by `radians` and scales it to `length`.
Vector3 RotateScaled(const Vector3& from, const Vector3& axis, float radians, float length) {
    // AngleAxis takes degrees, so the radians are converted first.
    return (Quaternion::AngleAxis(radians * Mathf::Rad2Deg, axis) * from) * length;
}

}  // namespace

// Turns the direction at a steady rate while the length changes linearly. Halfway from (2, 0, 0)
// to (0, 4, 0) is a vector of length 3 at 45 degrees.
Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
    t = Mathf::Clamp01(t);
    const float magA = a.magnitude(), magB = b.magnitude();
    // A vector of almost no length has no direction to turn, so a straight blend is used.
    if (magA < 1e-6f || magB < 1e-6f) return LerpUnclamped(a, b, t);
    const Vector3 na = a / magA, nb = b / magB;
    const float cosine = Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
    const float length = Mathf::LerpUnclamped(magA, magB, t);
    if (cosine > 1.0f - 1e-6f) return LerpUnclamped(a, b, t);
    // Opposite vectors have a vanishing cross product and no unique plane of rotation, so any
    // perpendicular axis will do.
    const Vector3 axis = cosine < -1.0f + 1e-6f ? AnyPerpendicular(na) : Cross(na, nb).normalized();
    return RotateScaled(na, axis, std::acos(cosine) * t, length);
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 toTarget = target - current;
    const float sqrDistance = toTarget.sqrMagnitude();
    // The zero test prevents 0 / 0 below. The sign of the step is tested before squaring, which
    // would hide it; a negative step therefore skips this return and moves away from the target.
    if (sqrDistance == 0.0f ||
        (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    const float magCurrent = current.magnitude(), magTarget = target.magnitude();
    if (magCurrent > 1e-6f && magTarget > 1e-6f) {
        const Vector3 from = current / magCurrent, to = target / magTarget;
        const float cosine = Dot(from, to);
        // The directions already agree, so only the length is left to change.
        if (cosine > 1.0f - 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
        const float length = ClampedMove(magCurrent, magTarget, maxMagnitudeDelta);
        if (cosine < -1.0f + 1e-6f)
            return RotateScaled(from, AnyPerpendicular(from), maxRadiansDelta, length);
        // The two cases above keep cosine clear of -1 and 1, so acos is defined and the cross
        // product has a usable direction.
        const float angle = std::acos(cosine);
        return RotateScaled(from, Cross(from, to).normalized(), Mathf::Min(maxRadiansDelta, angle), length);
    }
    return MoveTowards(current, target, maxMagnitudeDelta);
}

// Dividing by the squared length means onNormal need not be unit: (3, 4, 0) onto (2, 0, 0) scales
// it by 6 / 4 and gives (3, 0, 0).
Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    const float sqr = onNormal.sqrMagnitude();
    if (sqr < Mathf::Epsilon) return zero;
    return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    const float sqr = planeNormal.sqrMagnitude();
    // Without a usable normal there is no plane, so v is returned unchanged.
    if (sqr < Mathf::Epsilon) return v;
    return v - planeNormal * (Dot(v, planeNormal) / sqr);
}

// Expects a unit normal. (1, -1, 0) against (0, 1, 0) has dot product -1, so twice the normal is
// added, giving (1, 1, 0).
Vector3 Vector3::Reflect(const Vector3& inDirection, const Vector3& inNormal) {
    return inNormal * (-2.0f * Dot(inNormal, inDirection)) + inDirection;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    const float sqr = v.sqrMagnitude();
    // Comparing squares saves the root for vectors already short enough. (3, 4, 0) limited to 2
    // becomes (1.2, 1.6, 0).
    if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
    return v;
}

Vector3 Vector3::Min(const Vector3& a, const Vector3& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
}

Vector3 Vector3::Max(const Vector3& a, const Vector3& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
}

std::string Vector3::ToString() const {
    char buffer[96];
    // Two decimals are for reading only: 0.001 prints as 0.00. snprintf cuts text that would not
    // fit the buffer.
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", x, y, z);
    return buffer;
}

}  // namespace engine
