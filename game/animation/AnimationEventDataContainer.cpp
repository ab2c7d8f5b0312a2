#include "game/animation/AnimationEventDataContainer.h"

#include <cmath>
#include <exception>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "game/core/GameUtils.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/anim/AnimatorController.h"
#include "platform/engine/system/BoundedJson.h"

namespace VDR {

namespace {

// Hit factors come from clips written by hand: a NaN, an infinity or a wild value would reach the
// damage maths, so they are refused with the key named.
float ReadFactor(const nlohmann::json& j, const char* key, float fallback) {
    if (!j.contains(key)) return fallback;
    const float v = j.at(key).get<float>();
    if (!std::isfinite(v) || std::fabs(v) > 1e6f)
        throw nlohmann::json::other_error::create(501, std::string("\"") + key + "\" out of range", &j);
    return v;
}

std::int32_t ReadInt(const nlohmann::json& j, const char* key, std::int32_t fallback) {
    if (!j.contains(key)) return fallback;
    return j.at(key).get<std::int32_t>();
}

// GameUtils' cache of parsed event texts, keyed by the text: events at the same time keep their
// own values.
std::map<std::string, AnimationEventDataContainer, std::less<>>& EventCache() {
    static std::map<std::string, AnimationEventDataContainer, std::less<>> cache;
    return cache;
}

const bool kResetRegistered = engine::Runtime::OnReset([] { EventCache().clear(); });

}  // namespace

void from_json(const nlohmann::json& j, AnimationEventDataContainer& e) {
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "hit text is not an object", &j);
    e.s = ReadInt(j, "s", e.s);
    e.m = ReadInt(j, "m", e.m);
    e.fm = ReadInt(j, "fm", e.fm);
    e.d = ReadFactor(j, "d", e.d);
    e.f = ReadFactor(j, "f", e.f);
    e.t = ReadFactor(j, "t", e.t);
    e.a = ReadFactor(j, "a", e.a);
    e.r = ReadFactor(j, "r", e.r);
}

const AnimationEventDataContainer& GameUtils::GetAnimationEventData(const std::string& text) {
    auto& cache = EventCache();
    if (auto it = cache.find(text); it != cache.end()) return it->second;
    AnimationEventDataContainer record = engine::ParseJson(text).get<AnimationEventDataContainer>();
    return cache.emplace(text, record).first->second;
}

void GameUtils::ReadWeaponFireTexts(const engine::AnimatorController& controller) {
    for (const engine::AnimationClip& clip : controller.clips())
        for (const engine::ClipEvent& e : clip.events) {
            if (e.event.functionName != "OnWeaponFire" || e.event.stringParameter.empty()) continue;
            try {
                GetAnimationEventData(e.event.stringParameter);
            } catch (const std::exception&) {
                // Reported with its clip and time where it fires; the attack still goes.
            }
        }
}

}  // namespace VDR
