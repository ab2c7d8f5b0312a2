/*
 * Provides integer counterparts of the float vectors, with arithmetic that stays in int.
 * Conversion to Vector2 or Vector3 is implicit, whereas the way back has to name its rounding
 * through RoundToInt, FloorToInt or CeilToInt. The std::hash specialisations at the end read the
 * same members that the defaulted == compares, so equal vectors hash alike in unordered
 * containers.
 */
#pragma once
// Integer grid vectors (cells, pixel sizes); exact equality, usable as hash keys.
#include <cstddef>
#include <functional>

#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

struct Vector2Int {
    int x = 0, y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
    // A float holds integers exactly only up to 16777216 in size; beyond that neighbouring cells
    // can convert to the same value.
    constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    constexpr Vector2Int operator+(const Vector2Int& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2Int operator-(const Vector2Int& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2Int operator-() const { return {-x, -y}; }
    constexpr Vector2Int operator*(int s) const { return {x * s, y * s}; }
    // The defaulted form compares member by member and also yields !=. A member added later joins
    // the comparison by itself, but has to be added to the hash by hand.
    constexpr bool operator==(const Vector2Int&) const = default;

    // Computed in int, so the sum must fit one: a single axis may reach 46340, whose square is
    // 2147395600, but not 46341.
    constexpr int sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(static_cast<float>(sqrMagnitude())); }
    static float Distance(const Vector2Int& a, const Vector2Int& b) { return (a - b).magnitude(); }
    static constexpr Vector2Int Min(const Vector2Int& a, const Vector2Int& b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
    }
    static constexpr Vector2Int Max(const Vector2Int& a, const Vector2Int& b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
    }
    static Vector2Int RoundToInt(const Vector2& v) {
        return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)};
    }
    static Vector2Int FloorToInt(const Vector2& v) {
        return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)};
    }
    static Vector2Int CeilToInt(const Vector2& v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
};

struct Vector3Int {
    int x = 0, y = 0, z = 0;

    constexpr Vector3Int() = default;
    constexpr Vector3Int(int x_, int y_, int z_) : x(x_), y(y_), z(z_) {}
    constexpr operator Vector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }

    constexpr Vector3Int operator+(const Vector3Int& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3Int operator-(const Vector3Int& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3Int operator-() const { return {-x, -y, -z}; }
    constexpr Vector3Int operator*(int s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vector3Int&) const = default;

    constexpr int sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(static_cast<float>(sqrMagnitude())); }
    // The difference is taken in int before the length, so both it and its squared length must
    // stay in range.
    static float Distance(const Vector3Int& a, const Vector3Int& b) { return (a - b).magnitude(); }
    static Vector3Int RoundToInt(const Vector3& v) {
        return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
    }
    static Vector3Int FloorToInt(const Vector3& v) {
        return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
    }
    static Vector3Int CeilToInt(const Vector3& v) {
        return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
    }
};

}  // namespace engine

template <>
struct std::hash<engine::Vector2Int> {
    std::size_t operator()(const engine::Vector2Int& v) const noexcept {
        // x takes the upper 32 bits and y the lower. The cast to unsigned keeps a negative y from
        // spreading its sign over x: (1, -1) becomes 0x1FFFFFFFF.
        return std::hash<long long>{}((static_cast<long long>(v.x) << 32) ^ static_cast<unsigned>(v.y));
    }
};

template <>
struct std::hash<engine::Vector3Int> {
    std::size_t operator()(const engine::Vector3Int& v) const noexcept {
        // Multiplying between the axes makes their order count. Where std::hash<int> returns the
        // number itself, (1, 2, 3) gives 1026 and (3, 2, 1) gives 2946.
        std::size_t h = std::hash<int>{}(v.x);
        h = h * 31 + std::hash<int>{}(v.y);
        return h * 31 + std::hash<int>{}(v.z);
    }
};
