#include "game/progress/ProgressSettings.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "game/data/ProgressText.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Paths.h"

namespace VDR {
namespace {

std::optional<ProgressSettings>& Cached() {
    static std::optional<ProgressSettings> cached;
    static const bool reset = engine::Runtime::OnReset([] { cached.reset(); });
    (void)reset;
    return cached;
}

bool DigitFreeLetters(const std::string& s) {
    for (char ch : s)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))) return false;
    return true;
}

ProgressSettings Load() {
    ProgressSettings s;
    const auto file = engine::Paths::ContentDir() / "settings" / "progress.json";
    const std::string where = file.string() + ": ";
    std::ifstream in(file);
    if (!in) {
        ProgressText::Problem(where + "missing; the wallet stays closed");
        return s;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto j = ProgressText::Parse(text.str(), 64 * 1024);
    if (!j || !j->is_object()) {
        ProgressText::Problem(where + "not a JSON object; the wallet stays closed");
        return s;
    }
    const auto& wallet = (*j)["wallet"];
    if (wallet.is_object() && wallet["key"].is_string() && wallet["prefix"].is_string()) {
        const auto key = wallet["key"].get<std::string>();
        const auto prefix = wallet["prefix"].get<std::string>();
        if (key.empty()) {
            ProgressText::Problem(where + "wallet.key is empty");
        } else if (prefix.size() != 10 || !DigitFreeLetters(prefix)) {
            ProgressText::Problem(where + "wallet.prefix must be ten letters without digits");
        } else {
            s.walletKey = key;
            s.walletPrefix = prefix;
            s.walletUsable = true;
        }
    } else {
        ProgressText::Problem(where + "wallet.key and wallet.prefix must be texts");
    }
    const auto& defaults = (*j)["remoteDefaults"];
    if (!defaults.is_object()) {
        ProgressText::Problem(where + "remoteDefaults missing; built-in values used");
        return s;
    }
    auto number = [&](const char* name, double min, double max) -> std::optional<double> {
        const auto& v = defaults[name];
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < min ||
            v.get<double>() > max) {
            ProgressText::Problem(where + "remoteDefaults." + name +
                                  " missing or out of range; built-in value used");
            return std::nullopt;
        }
        return v.get<double>();
    };
    if (auto v = number("firstLevelXp", 1, 1000000)) s.firstLevelXp = static_cast<std::int32_t>(*v);
    if (auto v = number("levelXpGrowth", 0.5, 2.0)) s.levelXpGrowth = static_cast<float>(*v);
    if (auto v = number("levelMultiplierStep", 0, 1)) s.levelMultiplierStep = static_cast<float>(*v);
    if (auto v = number("rewardMultiplier", 0, 100)) s.rewardMultiplier = static_cast<float>(*v);
    return s;
}

}  // namespace

const ProgressSettings& ProgressSettings::Get() {
    auto& cached = Cached();
    if (!cached) cached = Load();
    return *cached;
}

}  // namespace VDR
