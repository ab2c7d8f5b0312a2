#pragma once
// Column-major 4x4 matrix (m[column][row]) for transforms: points are column vectors.
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static const Matrix4x4 identity;

    float Get(int row, int column) const { return m[column][row]; }
    void Set(int row, int column, float v) { m[column][row] = v; }

    Vector4 GetColumn(int column) const { return {m[column][0], m[column][1], m[column][2], m[column][3]}; }
    Vector4 GetRow(int row) const { return {m[0][row], m[1][row], m[2][row], m[3][row]}; }
    void SetColumn(int column, const Vector4& v);
    void SetRow(int row, const Vector4& v);
    Vector3 GetPosition() const { return {m[3][0], m[3][1], m[3][2]}; }
    // Rotation and per-axis scale of a TRS matrix (scale read as column lengths, as the engine does).
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    float determinant() const;
    bool isIdentity() const;

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(const Vector4& v) const;

    Vector3 MultiplyPoint(const Vector3& p) const;  // with perspective divide
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    Vector3 MultiplyVector(const Vector3& v) const;
    Matrix4x4 inverse() const;  // all zeros for a singular matrix, as the engine returns
    Matrix4x4 transpose() const;

    static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
    static Matrix4x4 Translate(const Vector3& t) { return TRS(t, Quaternion::identity, Vector3::one); }
    static Matrix4x4 Rotate(const Quaternion& r) { return TRS(Vector3::zero, r, Vector3::one); }
    static Matrix4x4 Scale(const Vector3& s) { return TRS(Vector3::zero, Quaternion::identity, s); }
};

inline const Matrix4x4 Matrix4x4::identity{};

}  // namespace engine
