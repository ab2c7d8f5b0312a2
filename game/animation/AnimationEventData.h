#pragma once
// A design-data hit record that a weapon-fire animation event names by its object parameter.
// The records are registered by name when the content that holds them loads; they never change.
// The shipped ones come from content/data/animation/hitRecords.json, read at the first lookup.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

    // The records of a data file, checked field by field; a ContentError naming the file, the
    // record and the field, registering nothing, when one is broken. The records are kept.
    static std::vector<const AnimationEventData*> ParseRecords(const std::string& jsonText,
                                                               const std::string& file);
    // The shipped records, once per clean world (content without the file has none); a ContentError
    // when the file is there but broken, which adds none.
    static void LoadShipped();
    // As LoadShipped, a broken file logged whatever the log setting.
    static void EnsureShippedLoaded();
};

}  // namespace VDR
