/*
 * Provides a small value type whose arithmetic is defined inline and mostly constexpr, while
 * functions needing Mathf or the 3D versions are only declared. The implicit conversions let a
 * Vector2 go wherever a Vector3 is expected and back. Equality and normalising use tolerances,
 * whereas the arithmetic operators work on the raw components without checks.
 */
#pragma once
// 2D vector (screen and ground-plane maths); converts to and from Vector3 by dropping or adding z.
#include <cmath>
#include <string>

#include "platform/engine/math/Vector3.h"

namespace engine {

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    // Implicit both ways, as the engine converts them.
    constexpr Vector2(const Vector3& v) : x(v.x), y(v.y) {}
    // A round trip through Vector2 loses z: (1, 2, 3) comes back as (1, 2, 0).
    constexpr operator Vector3() const { return {x, y, 0.0f}; }

    // Only declared here, since the type is still incomplete inside its own body; the constexpr
    // definitions follow the struct.
    static const Vector2 zero, one, up, down, left, right;

    // Index 0 is x and every other index gives y; there is no range check.
    constexpr float& operator[](int i) { return i == 0 ? x : y; }
    constexpr float operator[](int i) const { return i == 0 ? x : y; }

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    // Multiplies component by component, like Scale; use Dot for the scalar product.
    constexpr Vector2 operator*(const Vector2& o) const { return {x * o.x, y * o.y}; }
    // Divides component by component with no check for zero, so a zero in o gives infinity or NaN.
    constexpr Vector2 operator/(const Vector2& o) const { return {x / o.x, y / o.y}; }
    constexpr Vector2& operator+=(const Vector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(const Vector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
    // Approximate equality, as for Vector3 (squared distance < 1e-10).
    bool operator==(const Vector2& o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    // Inherits the tolerance of ==, so vectors that differ by tiny amounts do not count as
    // different.
    bool operator!=(const Vector2& o) const { return !(*this == o); }

    // Avoids the square root, which is enough for comparing lengths against a squared limit.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Zero for vectors shorter than 1e-5.
    Vector2 normalized() const;
    // Changes the vector in place; one too short to normalise becomes zero.
    void Normalize() { *this = normalized(); }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    // Rotated a quarter turn counter-clockwise: (-y, x).
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    static float Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
    static float SqrMagnitude(const Vector2& v) { return v.sqrMagnitude(); }
    // Unsigned angle in degrees; 0 when either vector is (nearly) zero.
    static float Angle(const Vector2& from, const Vector2& to);
    // Positive when `to` is counter-clockwise from `from`.
    static float SignedAngle(const Vector2& from, const Vector2& to);
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t);  // t clamped to [0, 1]
    // Values of t outside [0, 1] continue along the line: from 0 to 10 with t = 1.5 gives 15.
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return a + (b - a) * t;
    }
    // Stops exactly at the target; a negative step moves away from it.
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    // The normal must have unit length for a true mirror image.
    static Vector2 Reflect(const Vector2& inDirection, const Vector2& inNormal);
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
    // Works per component, so the result may equal neither input: (1, 5) and (2, 3) give (1, 3).
    static Vector2 Min(const Vector2& a, const Vector2& b);
    static Vector2 Max(const Vector2& a, const Vector2& b);

    std::string ToString() const;
};

// Lets the scalar stand on the left, which a member operator cannot do.
constexpr Vector2 operator*(float s, const Vector2& v) {
    return v * s;
}

inline constexpr Vector2 Vector2::zero{0, 0};
inline constexpr Vector2 Vector2::one{1, 1};
inline constexpr Vector2 Vector2::up{0, 1};
inline constexpr Vector2 Vector2::down{0, -1};
inline constexpr Vector2 Vector2::left{-1, 0};
inline constexpr Vector2 Vector2::right{1, 0};

}  // namespace engine
