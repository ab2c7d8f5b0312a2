#pragma once
// The kinds and bounded values the networked projectiles read from their templates.
#include <cstdint>

namespace VDR {

// Which contacts detonate a networked projectile.
enum class DetonationTrigger : std::int32_t { Never = 0, AnyContact = 1, HitBoxes = 2, Walls = 3 };
// How the detonation's rotation is chosen.
enum class DetonationFacing : std::int32_t { AwayFromCamera = 0, SurfaceNormal = 1, Up = 2 };

// A duration that a template may not set below 0 (refused at load, naming file and field).
struct NonNegativeFloat {
    float value = 0;
    constexpr NonNegativeFloat() = default;
    constexpr NonNegativeFloat(float v) : value(v) {}
    constexpr operator float() const { return value; }
};

}  // namespace VDR
