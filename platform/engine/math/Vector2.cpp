/*
 * Implements the 2D operations that need Mathf or Vector3. Several convert their arguments to
 * Vector3 with z = 0, run the 3D version and drop z again, so tolerances and edge cases follow
 * Vector3.
 */
#include "platform/engine/math/Vector2.h"

#include <cstdio>

#include "platform/engine/math/Mathf.h"

namespace engine {

Vector2 Vector2::normalized() const {
    const float mag = magnitude();
    // Below this length the direction is mostly noise, so zero is returned instead of dividing.
    return mag > 1e-5f ? *this / mag : zero;
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    return Vector3::Angle(from, to);
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    // The sign comes from the z part of the cross product: from (1, 0) to (0, 1) it is 1, giving
    // +90; swapped, -90.
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    return Vector3::MoveTowards(current, target, maxDistanceDelta);
}

Vector2 Vector2::Reflect(const Vector2& inDirection, const Vector2& inNormal) {
    return Vector3::Reflect(inDirection, inNormal);
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
    return Vector3::ClampMagnitude(v, maxLength);
}

Vector2 Vector2::Min(const Vector2& a, const Vector2& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
}

Vector2 Vector2::Max(const Vector2& a, const Vector2& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
}

std::string Vector2::ToString() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f)", x, y);
    return buffer;
}

}  // namespace engine
