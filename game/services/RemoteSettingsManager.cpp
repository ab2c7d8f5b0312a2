#include "game/services/RemoteSettingsManager.h"

#include <cmath>
#include <optional>

#include "game/progress/ProgressSettings.h"
#include "game/progress/ProgressText.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Prefs.h"

namespace VDR {
namespace {
struct Present {
    std::optional<std::int32_t> firstLevelXp;
    std::optional<float> levelXpGrowth, levelMultiplierStep, rewardMultiplier;
};
Present& State() {
    static Present present;
    static const bool reset = engine::Runtime::OnReset([] {
        present = Present{};
        RemoteSettingsManager::staminaRegenRate = 0.12f;
    });
    (void)reset;
    return present;
}

bool InRange(double v, double min, double max) {
    return std::isfinite(v) && v >= min && v <= max;
}
}  // namespace

std::int32_t RemoteSettingsManager::firstLevelXp() {
    return State().firstLevelXp.value_or(ProgressSettings::Get().firstLevelXp);
}
float RemoteSettingsManager::levelXpGrowth() {
    return State().levelXpGrowth.value_or(ProgressSettings::Get().levelXpGrowth);
}
float RemoteSettingsManager::levelMultiplierStep() {
    return State().levelMultiplierStep.value_or(ProgressSettings::Get().levelMultiplierStep);
}
float RemoteSettingsManager::rewardMultiplier() {
    return State().rewardMultiplier.value_or(ProgressSettings::Get().rewardMultiplier);
}

void RemoteSettingsManager::Start() {
    Present& p = State();
    if (engine::Prefs::HasKey("seck")) p.firstLevelXp = engine::Prefs::GetInt("seck", firstLevelXp());
    if (engine::Prefs::HasKey("lrsk")) p.levelXpGrowth = engine::Prefs::GetFloat("lrsk", levelXpGrowth());
    if (engine::Prefs::HasKey("rrsk"))
        p.levelMultiplierStep = engine::Prefs::GetFloat("rrsk", levelMultiplierStep());
}

void RemoteSettingsManager::ApplyRemoteValues(const std::map<std::string, double>& values) {
    Present& p = State();
    auto take = [&](const char* key, double min, double max) -> std::optional<double> {
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        if (InRange(it->second, min, max)) return it->second;
        ProgressText::Problem(std::string("remote setting '") + key + "' is out of range; ignored");
        return std::nullopt;
    };
    if (auto v = take("SE_Android", 1, 1000000)) p.firstLevelXp = static_cast<std::int32_t>(*v);
    if (auto v = take("LRS_Android", 0.5, 2.0)) p.levelXpGrowth = static_cast<float>(*v);
    if (auto v = take("RRS_Android", 0, 1)) p.levelMultiplierStep = static_cast<float>(*v);
    if (auto v = take("GRM_Android", 0, 100)) p.rewardMultiplier = static_cast<float>(*v);
}

void RemoteSettingsManager::FetchCompleted(bool success) {
    if (!success) return;
    // Nothing kept yet means the class levels were built with the built-in values.
    const ProgressSettings& builtIn = ProgressSettings::Get();
    const std::int32_t keptXp = engine::Prefs::GetInt("seck", builtIn.firstLevelXp);
    const float keptGrowth = engine::Prefs::GetFloat("lrsk", builtIn.levelXpGrowth);
    if (keptXp != firstLevelXp() || keptGrowth != levelXpGrowth()) {
        // The table the levels were earned under is kept only while no carry-over is pending, so a
        // second change before the next start still converts from the table in use.
        if (engine::Prefs::GetInt("rrspk", 0) == 0) {
            engine::Prefs::SetInt("secpk", keptXp);
            engine::Prefs::SetFloat("lrspk", keptGrowth);
        }
        engine::Prefs::SetInt("rrspk", 1);
    }
    engine::Prefs::SetInt("seck", firstLevelXp());
    engine::Prefs::SetFloat("lrsk", levelXpGrowth());
    engine::Prefs::SetFloat("rrsk", levelMultiplierStep());
    engine::Prefs::SetFloat("grmk", rewardMultiplier());
    engine::Prefs::Save();
}

}  // namespace VDR
