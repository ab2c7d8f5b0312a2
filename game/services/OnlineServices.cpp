#include "game/services/OnlineServices.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "platform/engine/Runtime.h"
#include "platform/engine/system/BoundedJson.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"

namespace VDR {
namespace {
struct Held {
    std::unique_ptr<services::IGamesService> games;
    std::unique_ptr<services::IRemoteSettingsService> remote;
    std::unique_ptr<services::IAdMediation> ads;
    std::optional<ServicesConfig> config;
    std::filesystem::path cloudDir;
};
Held& State() {
    static Held held;
    static const bool reset = engine::Runtime::OnReset([] {
        held.games.reset();
        held.remote.reset();
        held.ads.reset();
        held.config.reset();
    });
    (void)reset;
    return held;
}

std::string Text(const nlohmann::json& j, const char* key, std::size_t maxLength) {
    const auto& v = j.at(key);
    if (!v.is_string() || v.get<std::string>().size() > maxLength)
        throw std::runtime_error(std::string("'") + key + "' is not a text of at most " +
                                 std::to_string(maxLength) + " characters");
    return v.get<std::string>();
}

ServicesConfig Load() {
    ServicesConfig c;
    const auto path = engine::Paths::ContentDir() / "settings" / "services.json";
    try {
        const nlohmann::json j = engine::LoadJsonFile(path, 4);
        const auto& games = j.at("gamesService");
        const auto& ids = games.at("ids");
        static constexpr const char* kIdNames[11] = {
            "leaderboard_warrior_level",     "leaderboard_mage_level",    "leaderboard_archer_level",
            "leaderboard_knight_level",      "leaderboard_priest_level",  "leaderboard_barbarian_level",
            "leaderboard_necromancer_level", "leaderboard_paladin_level", "leaderboard_rogue_level",
            "leaderboard_berserk_level",     "achievement_welcome"};
        for (int i = 0; i < 11; ++i) c.ids[i] = Text(ids, kIdNames[i], 64);
        c.autosaveName = Text(games, "autosaveName", 64);
        if (!services::IsValidSnapshotName(c.autosaveName))
            throw std::runtime_error("'autosaveName' must be letters, digits, '_', '-' or '.'");
        const auto& build = j.at("build");
        c.adAppKey = Text(build, "adAppKey", 48);
        c.privacyPolicyUrl = Text(build, "privacyPolicyUrl", 2048);
        c.updateUrl = Text(build, "updateUrl", 2048);
    } catch (const std::exception& e) {
        engine::Debug::LogAlways(engine::LogType::Error, path.string() + ": " + e.what());
        return ServicesConfig{};
    }
    return c;
}
}  // namespace

const ServicesConfig& OnlineServices::Config() {
    Held& h = State();
    if (!h.config) h.config = Load();
    return *h.config;
}

services::IGamesService& OnlineServices::Games() {
    Held& h = State();
    if (!h.games) h.games = services::CreateLocalGamesService({CloudDir(), nullptr});
    return *h.games;
}

services::IRemoteSettingsService& OnlineServices::Remote() {
    Held& h = State();
    if (!h.remote)
        h.remote = services::CreateLocalRemoteSettings(
            {RemoteServerFile(), engine::Paths::ContentDir() / "settings" / "remoteDefaults.json"});
    return *h.remote;
}

services::IAdMediation& OnlineServices::Ads() {
    Held& h = State();
    if (!h.ads) h.ads = services::CreateLocalAdMediation();
    return *h.ads;
}

void OnlineServices::SetGames(std::unique_ptr<services::IGamesService> s) {
    State().games = std::move(s);
}
void OnlineServices::SetRemote(std::unique_ptr<services::IRemoteSettingsService> s) {
    State().remote = std::move(s);
}
void OnlineServices::SetAds(std::unique_ptr<services::IAdMediation> s) {
    State().ads = std::move(s);
}

std::filesystem::path OnlineServices::CloudDir() {
    const Held& h = State();
    return h.cloudDir.empty() ? engine::Paths::DataDir() / "cloud" : h.cloudDir;
}

void OnlineServices::SetCloudDir(std::filesystem::path dir) {
    State().cloudDir = std::move(dir);
}

std::filesystem::path OnlineServices::RemoteServerFile() {
    return CloudDir() / "remote-settings.json";
}

}  // namespace VDR
