#pragma once
// A design-data hit record that a weapon-fire animation event names by its object parameter.
// The records are registered by name when the content that holds them loads; they never change.
#include <cstdint>
#include <string>
#include <string_view>

namespace VDR {

enum class WeaponForceDirectionMode : std::int32_t {};

struct AnimationEventData {
    std::string name;
    std::int32_t slot = 0;
    std::int32_t fireMode = 0;
    float damageCoefficient = 1.2f;
    float blockPierceCoefficient = 0;
    WeaponForceDirectionMode weaponForceDirectionMode{};
    float forceCoefficient = 1.21f;
    float slashEffectTime = 0.2f;
    float slashEffectArkAngle = 90;
    float slashEffectRoll = 0;

    // The record must outlive its registration; a second record of the same name replaces it.
    static void Register(const AnimationEventData* record);
    // None for an empty name or one that names no hit record (another kind of asset).
    static const AnimationEventData* Find(std::string_view name);
};

}  // namespace VDR
