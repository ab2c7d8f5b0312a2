#pragma once
// Minimal form, to be completed by the animation subsystem: the record a weapon-fire animation
// event carries as JSON text.
#include <cstdint>

#include <nlohmann/json.hpp>

namespace VDR {

struct AnimationEventDataContainer {
    std::int32_t s = 0;
    std::int32_t m = 0;
    std::int32_t fm = 0;
    float d = 0;
    float f = 0;
    float t = 0;
    float a = 0;
    float r = 0;
};

// Absent members keep their defaults; a member of the wrong type is an error.
inline void from_json(const nlohmann::json& j, AnimationEventDataContainer& e) {
    e.s = j.value("s", e.s);
    e.m = j.value("m", e.m);
    e.fm = j.value("fm", e.fm);
    e.d = j.value("d", e.d);
    e.f = j.value("f", e.f);
    e.t = j.value("t", e.t);
    e.a = j.value("a", e.a);
    e.r = j.value("r", e.r);
}

}  // namespace VDR
