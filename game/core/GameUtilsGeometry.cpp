// The packing, angle, aiming and text helpers of GameUtils.
#include <cmath>
#include <limits>

#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/nav/NavMesh.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

using engine::Vector3;

bool GameUtils::Finite(const engine::Vector3& v) {
    // The qualifier matters: a plain Finite here would name this member and call itself without
    // end.
    return engine::Finite(v);
}

// Truncation drops the second decimal on both sides of zero: 1.27 gives 12 and -1.27 gives -12.
// NaN is tested first because it fails both range checks and would reach the cast, which is
// undefined for it.
std::int32_t GameUtils::ToScaledInt(float value) {
    const float tenfold = value * 10.0f;
    if (std::isnan(tenfold)) return 0;
    // 2^31 is exact in float; anything at or beyond it would not fit.
    if (tenfold >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    // Strictly below, since -2^31 itself fits in the result.
    if (tenfold < -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(tenfold);
}

engine::Color32 GameUtils::IntToColor32(std::int32_t packed) {
    // Unsigned, so the shifts bring in no sign bits. 0xFF8000 gives red 255, green 128, blue 0.
    const auto p = static_cast<std::uint32_t>(packed);
    return {static_cast<std::uint8_t>((p >> 16) & 0xFF), static_cast<std::uint8_t>((p >> 8) & 0xFF),
            static_cast<std::uint8_t>(p & 0xFF), 255};
}

// 270 gives -90 and -190 gives 170, but 800 gives only 440, so callers must pass angles within one
// turn of the range. Both -180 and 180 stay as they are.
float GameUtils::NormalizeAngle(float degrees) {
    if (degrees < -180.0f) degrees += 360.0f;
    if (degrees > 180.0f) degrees -= 360.0f;
    return degrees;
}

Vector3 GameUtils::NormalizeEuler(const Vector3& euler) {
    // Roll is dropped, not wrapped: z comes back as 0 whatever it was.
    return {NormalizeAngle(euler.x), NormalizeAngle(euler.y), 0.0f};
}

namespace {
// A meeting time must be positive and finite; anything else means no solution.
float OrZero(float t) {
    return std::isfinite(t) && t > 0.0f ? t : 0.0f;
}
}  // namespace

// Solves |D + W t| = speed x t, squared into a t^2 + b t + c = 0. With speed 10, D = (10,0,0) and
// W = (5,0,0), a = -75, b = 100, c = 100 and the root is 200, giving -0.67 and 2; the answer is 2,
// when both have covered 20. A nearly still target returns 0, which PredictAimPoint replaces with
// the plain flight time.
float GameUtils::InterceptTime(float speed, const Vector3& d, const Vector3& w) {
    const float w2 = w.sqrMagnitude();
    if (w2 < 0.001f) return 0.0f;
    const float a = w2 - speed * speed;
    const float b = 2.0f * Vector3::Dot(w, d);
    const float c = d.sqrMagnitude();
    // Shot and target are about equally fast, and dividing by 2a would blow up.
    if (std::fabs(a) < 0.001f) {
        // Linear case; with b = 0 the target is never reached.
        if (b == 0.0f) return 0.0f;
        return OrZero(-c / b);
    }
    const float q = b * b - 4.0f * a * c;
    if (q < 0.0f) return 0.0f;
    if (q == 0.0f) return OrZero(-b / (2.0f * a));
    const float root = std::sqrt(q);
    const float t1 = (-b + root) / (2.0f * a);
    const float t2 = (-b - root) / (2.0f * a);
    // With two positive times the earlier meeting is taken.
    if (t1 > 0.0f) return OrZero(t2 > 0.0f ? std::min(t1, t2) : t1);
    return OrZero(t2);
}

Vector3 GameUtils::PredictAimPoint(const Vector3& shooterPosition, const Vector3& shooterVelocity,
                                   const Vector3& shotAcceleration, float shotSpeed,
                                   const Vector3& targetPosition, const Vector3& targetVelocity) {
    const Vector3 d = targetPosition - shooterPosition;
    const Vector3 w = targetVelocity - shooterVelocity;
    const float distance = d.magnitude();
    // A target at the muzzle has no direction to lead along: aim at it.
    if (!(distance > 1e-6f)) return targetPosition;
    float t = InterceptTime(shotSpeed, d, w);
    // Covers both the "no solution" 0 and very short times; a speed of 0 or less skips the
    // division.
    if (shotSpeed > 0.0f && t < 0.1f) t = distance / shotSpeed;
    // For gravity of -9.81, k is 0.4 for a level target, 0.8 straight up and 0 straight down.
    // Subtracting the downward correction raises the aim point.
    const float k = 0.4f - 0.4f * (d.y / distance) * (shotAcceleration.y / 9.81f);
    Vector3 correction = shotAcceleration * t * k;
    const float limit = 0.5f * distance;
    // The cap applies before the correction is multiplied by t.
    if (correction.magnitude() > limit) correction = correction.normalized() * limit;
    return targetPosition + (w - correction) * t;
}

std::array<engine::Ref<engine::Collider>, 5> GameUtils::smallColliderBuffer;
std::array<engine::Ref<engine::Collider>, 12> GameUtils::colliderBuffer;
std::array<engine::Ref<engine::Collider>, 12> GameUtils::reviveColliderBuffer;

namespace {
// Puts the shared buffers back to unassigned references on a reset.
const bool kResetRegistered = engine::Runtime::OnReset([] {
    GameUtils::smallColliderBuffer = {};
    GameUtils::colliderBuffer = {};
    GameUtils::reviveColliderBuffer = {};
});
}  // namespace

bool GameUtils::HasLineOfSight(const Vector3& from, const Vector3& to) {
    const float d = Vector3::Distance(from, to);
    engine::RaycastHit hit;
    // The ray runs 1 past the target, so for a target 10 away a wall at 10 blocks and one at 10.5
    // does not.
    if (!engine::Physics::Raycast(from, to - from, hit, d + 1.0f, GameConstants::WALLS_BARRIERS_LAYERS))
        return true;
    return hit.distance > d;
}

bool GameUtils::IsInsideBox(const Vector3& point, const engine::BoxCollider& box) {
    // Compared in the box's local space, so its rotation and scale are accounted for.
    const Vector3 local = box.transform()->InverseTransformPoint(point) - box.center();
    const Vector3 half = box.size() * 0.5f;
    return std::fabs(local.x) < half.x && std::fabs(local.y) < half.y && std::fabs(local.z) < half.z;
}

float GameUtils::PathLength(const engine::NavMeshPath& path) {
    if (path.status == engine::NavMeshPathStatus::PathInvalid || path.corners.size() < 2) return 0.0f;
    float length = 0.0f;
    for (size_t i = 1; i < path.corners.size(); ++i)
        length += Vector3::Distance(path.corners[i - 1], path.corners[i]);
    return length;
}

float GameUtils::PathDetourRatio(const engine::NavMeshPath& path) {
    const float length = PathLength(path);
    // A positive length proves there are at least two corners, so front and back are read only
    // when they exist. Legs of 3 and 4 at a right angle give 7 / 5 = 1.4.
    const float straight =
        length > 0.0f ? Vector3::Distance(path.corners.front(), path.corners.back()) : 0.0f;
    return straight > 0.0f && length > 0.0f ? length / straight : 1.0f;
}

void GameUtils::ClearStringBuilder(std::string& buffer, bool wipe) {
    const size_t n = buffer.size();
    buffer.clear();
    if (wipe) {
        // Relies on clear keeping the capacity, so the blanks land on the old characters and not
        // in a new block.
        buffer.append(n, ' ');
        buffer.clear();
    }
}

std::optional<std::string> GameUtils::GetFirstSemicolonField(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // Without a ';' find returns npos and the whole text is taken; ";a" gives an empty string, not
    // none.
    return std::string(text.substr(0, text.find(';')));
}

}  // namespace VDR
