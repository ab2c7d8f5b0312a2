/*
 * Makes the local games, remote settings and ad services on demand and keeps them in one shared
 * record with the parsed configuration. A getter creates its service only while its slot is empty,
 * so a replacement put in earlier is the one handed out. The cloud folder is passed on when the
 * games and remote settings services are made, so it has to be set before the first use of either.
 * The configuration is accepted whole or not at all.
 */
#include "game/services/OnlineServices.h"

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "game/data/RecordReader.h"
#include "platform/engine/Runtime.h"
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
    // A reset destroys the services and the configuration, which ends every reference handed out
    // by the getters. cloudDir stays, so services made afterwards use the same folder.
    static const bool reset = engine::Runtime::OnReset([] {
        held.games.reset();
        held.remote.reset();
        held.ads.reset();
        held.config.reset();
    });
    (void)reset;
    return held;
}

// The ids, the save name, the ad key and the addresses as services.json gives them.
void ReadTexts(RecordReader& rd, std::initializer_list<std::pair<const char*, std::string*>> fields,
               std::size_t maxLength) {
    // A field with a problem does not stop the loop, so one reading can report the faults of
    // several fields.
    for (const auto& [name, out] : fields) {
        std::string v;
        if (!rd.Has(name)) rd.Problem(std::string("no field ") + name);
        rd.Read(name, v);
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // text would be taken for control characters.
        const auto control = std::find_if(
            v.begin(), v.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f; });
        // The limit counts bytes and is itself allowed: with 64, a text of 64 bytes passes and one
        // of 65 is refused. A refused text leaves the target as it was.
        if (v.size() > maxLength)
            rd.Problem(std::string("field ") + name + " is longer than " + std::to_string(maxLength) +
                       " characters");
        // An id or an address is shown and handed on as it stands: a control character in one
        // could act on a terminal or split a line.
        else if (control != v.end())
            rd.Problem(std::string("field ") + name + " holds a control character (byte " +
                       std::to_string(static_cast<unsigned char>(*control)) + " at " +
                       std::to_string(control - v.begin()) + ")");
        else
            *out = std::move(v);
    }
}

// Gives a value even after problems, so Config keeps the built-in values and does not read the
// file again before a reset.
std::optional<ServicesConfig> LoadLogged() {
    std::vector<std::string> problems;
    ServicesConfig c = OnlineServices::ReadConfig(problems);
    for (const std::string& p : problems) engine::Debug::LogAlways(engine::LogType::Error, p);
    return c;
}
}  // namespace

ServicesConfig OnlineServices::ReadConfig(std::vector<std::string>& problems) {
    // The order is fixed: a name's index is its slot in ids, and GPGSUtils::Init takes slots 0 to
    // 9 as class numbers and slot 10 as the welcome achievement.
    static constexpr const char* kIdNames[11] = {
        "leaderboard_warrior_level",     "leaderboard_mage_level",    "leaderboard_archer_level",
        "leaderboard_knight_level",      "leaderboard_priest_level",  "leaderboard_barbarian_level",
        "leaderboard_necromancer_level", "leaderboard_paladin_level", "leaderboard_rogue_level",
        "leaderboard_berserk_level",     "achievement_welcome"};
    // The caller's list may already hold entries, so failure is judged by growth: 2 on entry and 3
    // at the end means this file had a problem.
    const std::size_t before = problems.size();
    const auto path = engine::Paths::ContentDir() / "settings" / "services.json";
    const std::string file = path.filename().string();
    ServicesConfig c;
    // The readers live inside this block so that whatever they report as they end is in the list
    // before its size is compared.
    if (const std::optional<nlohmann::json> doc = ReadDataFile(path, problems)) {
        RecordReader top(*doc, file, problems);
        RecordReader games(top.Section("gamesService"), file + ": gamesService", problems);
        RecordReader ids(games.Section("ids"), games.where() + ".ids", problems);
        for (int i = 0; i < 11; ++i) ReadTexts(ids, {{kIdNames[i], &c.ids[static_cast<size_t>(i)]}}, 64);
        ReadTexts(games, {{"autosaveName", &c.autosaveName}}, 64);
        if (!services::IsValidSnapshotName(c.autosaveName))
            games.Problem("field autosaveName must be letters, digits, '_', '-' or '.'");
        RecordReader build(top.Section("build"), file + ": build", problems);
        ReadTexts(build, {{"adAppKey", &c.adAppKey}}, 48);
        ReadTexts(build, {{"privacyPolicyUrl", &c.privacyPolicyUrl}, {"updateUrl", &c.updateUrl}}, 2048);
    }
    // A file with a problem leaves no key or address at all.
    if (problems.size() != before) return ServicesConfig{};
    return c;
}

// The reference stays good until the next runtime reset; keep a copy of anything needed beyond
// that.
const ServicesConfig& OnlineServices::Config() {
    Held& h = State();
    if (!h.config) h.config = LoadLogged();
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

// Destroys the service held before, so references from an earlier Games call end here. Passing
// null makes the next Games call create the local service again.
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
    // An empty path means no folder was set; the default is worked out on each call and not
    // stored.
    return h.cloudDir.empty() ? engine::Paths::DataDir() / "cloud" : h.cloudDir;
}

void OnlineServices::SetCloudDir(std::filesystem::path dir) {
    State().cloudDir = std::move(dir);
}

std::filesystem::path OnlineServices::RemoteServerFile() {
    return CloudDir() / "remote-settings.json";
}

}  // namespace VDR
