#pragma once
// The hit record a weapon-fire animation event carries as short-key JSON text. Keys left out keep
// the defaults below; the text form has no block-piercing value.
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

namespace VDR {

struct AnimationEventDataContainer {
    std::int32_t s = 0;   // slot
    std::int32_t m = 0;   // fire mode
    std::int32_t fm = 0;  // force direction mode
    float d = 1.2f;       // damage coefficient
    float f = 1.21f;      // force coefficient
    float t = 0.2f;       // slash effect time, seconds
    float a = 90;         // slash arc, degrees
    float r = 0;          // slash roll, degrees
};

// Throws nlohmann::json::exception on a member of the wrong type or a value out of range.
void from_json(const nlohmann::json& j, AnimationEventDataContainer& e);

}  // namespace VDR
