/*
 * Builds, combines and takes apart 4x4 transforms stored as m[column][row]. TRS writes the scaled,
 * rotated axes into the first three columns and the translation into the fourth; lossyScale and
 * rotation read those columns back. The Multiply functions differ in whether they use the
 * translation and the bottom row. Determinant and inverse go through a double-precision glm copy
 * and round to float at the end.
 */
#include "platform/engine/math/Matrix4x4.h"

#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

namespace engine {

namespace {

// Both types index by column first, so the elements copy across without a transpose.
glm::dmat4 ToGlm(const Matrix4x4& a) {
    glm::dmat4 g;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) g[c][r] = a.m[c][r];
    return g;
}

}  // namespace

void Matrix4x4::SetColumn(int column, const Vector4& v) {
    m[column][0] = v.x;
    m[column][1] = v.y;
    m[column][2] = v.z;
    m[column][3] = v.w;
}

void Matrix4x4::SetRow(int row, const Vector4& v) {
    m[0][row] = v.x;
    m[1][row] = v.y;
    m[2][row] = v.z;
    m[3][row] = v.w;
}

// Element (r, c) is row r of this matrix times column c of o, so (a * b) * v equals a * (b * v):
// the right-hand matrix acts first.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 result;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += m[k][r] * o.m[c][k];
            result.m[c][r] = sum;
        }
    return result;
}

Vector4 Matrix4x4::operator*(const Vector4& v) const {
    auto row = [&](int r) { return m[0][r] * v.x + m[1][r] * v.y + m[2][r] * v.z + m[3][r] * v.w; };
    return {row(0), row(1), row(2), row(3)};
}

// With a bottom row of 0, 0, 0, 1 the divisor h.w is 1 and the result matches MultiplyPoint3x4; a
// projection needs this version.
Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    const Vector4 h = *this * Vector4{p.x, p.y, p.z, 1.0f};
    const float inv = 1.0f / h.w;
    return {h.x * inv, h.y * inv, h.z * inv};
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

// Leaves out column 3, so directions turn and scale but do not move.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

float Matrix4x4::determinant() const {
    return static_cast<float>(glm::determinant(ToGlm(*this)));
}

Matrix4x4 Matrix4x4::inverse() const {
    const glm::dmat4 g = ToGlm(*this);
    const double det = glm::determinant(g);
    Matrix4x4 result;
    // glm::inverse divides by the determinant, so zero and non-finite values are caught first. The
    // zeros must be written out because a new Matrix4x4 starts as the identity.
    if (det == 0.0 || !std::isfinite(det)) {
        for (auto& column : result.m)
            for (float& value : column) value = 0.0f;
        return result;
    }
    const glm::dmat4 inv = glm::inverse(g);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) result.m[c][r] = static_cast<float>(inv[c][r]);
    return result;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 result;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) result.m[c][r] = m[r][c];
    return result;
}

// Exact comparison without tolerance: a product that differs from the identity by rounding alone
// returns false.
bool Matrix4x4::isIdentity() const {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (m[c][r] != (c == r ? 1.0f : 0.0f)) return false;
    return true;
}

// Scale acts first, then rotation, then translation. With t = (5, 0, 0), no rotation and s = (2,
// 1, 1), the point (1, 0, 0) becomes (7, 0, 0).
Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
    const Vector3 xAxis = r * Vector3::right * s.x;
    const Vector3 yAxis = r * Vector3::up * s.y;
    const Vector3 zAxis = r * Vector3::forward * s.z;
    Matrix4x4 result;
    result.SetColumn(0, {xAxis.x, xAxis.y, xAxis.z, 0.0f});
    result.SetColumn(1, {yAxis.x, yAxis.y, yAxis.z, 0.0f});
    result.SetColumn(2, {zAxis.x, zAxis.y, zAxis.z, 0.0f});
    result.SetColumn(3, {t.x, t.y, t.z, 1.0f});
    return result;
}

// Lengths carry no sign, so a scale of (-2, 1, 1) reads back as (2, 1, 1).
Vector3 Matrix4x4::lossyScale() const {
    auto length = [&](int c) { return Vector3{m[c][0], m[c][1], m[c][2]}.magnitude(); };
    return {length(0), length(1), length(2)};
}

// Built from the x and z columns only. The z direction is kept, y is derived as perpendicular to
// both, and x is then rebuilt from y and z. An x or z column too short to normalise gives the
// identity.
Quaternion Matrix4x4::rotation() const {
    const Vector3 r = Vector3{m[0][0], m[0][1], m[0][2]}.normalized();
    const Vector3 f = Vector3{m[2][0], m[2][1], m[2][2]}.normalized();
    if (r == Vector3::zero || f == Vector3::zero) return Quaternion::identity;
    // Re-orthogonalise so skew from non-uniform parent scale still yields a rotation.
    const Vector3 u = Vector3::Cross(f, r).normalized();
    return Quaternion::FromAxes(Vector3::Cross(u, f), u, f);
}

}  // namespace engine
