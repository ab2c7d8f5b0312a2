#pragma once
// Rotation quaternion with the engine's conventions: Euler angles applied z, then x, then y.
#include "platform/engine/math/Vector3.h"

namespace engine {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const Quaternion identity;

    // Hamilton product: (a * b) rotates by b, then by a.
    constexpr Quaternion operator*(const Quaternion& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    Vector3 operator*(const Vector3& v) const;  // rotates v
    // Equal when the rotations are (nearly) the same, as the engine's == does.
    bool operator==(const Quaternion& o) const;
    bool operator!=(const Quaternion& o) const { return !(*this == o); }

    // Read back in [0, 360) per axis.
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& e) { *this = Euler(e); }
    Quaternion normalized() const;

    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
    static Quaternion AngleAxis(float angleDegrees, const Vector3& axis);
    // Identity for a zero forward; forward parallel to up still yields a valid rotation.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up);
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    static Quaternion Inverse(const Quaternion& q);
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped, normalised
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
    static float Angle(const Quaternion& a, const Quaternion& b);  // degrees
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static Quaternion Normalize(const Quaternion& q) { return q.normalized(); }
    // Rotation whose local x, y and z axes are the given orthonormal vectors.
    static Quaternion FromAxes(const Vector3& right, const Vector3& up, const Vector3& forward);
    // Axis (unit) and angle in degrees; the identity gives the x axis and 0.
    void ToAngleAxis(float& angleDegrees, Vector3& axis) const;

    std::string ToString() const;
};

inline constexpr Quaternion Quaternion::identity{0, 0, 0, 1};

// A rotation from outside is used only when it is finite and roughly of unit length.
inline bool Usable(const Quaternion& q) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
        return false;
    const double n = double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w;
    return n > 0.5 && n < 2.0;
}

}  // namespace engine
