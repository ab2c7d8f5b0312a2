#pragma once
// The game's handles on the online services (games service, remote settings, ad mediation) and
// their configuration (content/settings/services.json). Each service is made by its factory on
// first use; tests put their own in. A clean world drops them.
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/AdMediation.h"
#include "platform/services/GamesService.h"
#include "platform/services/RemoteSettingsService.h"

namespace VDR {

struct ServicesConfig {
    // GPGSIds, in order: ten class leaderboards (classes 0-9), then the welcome achievement.
    std::array<std::string, 11> ids;
    std::string autosaveName = "AUTO_SAVE_NAME";
    std::string adAppKey;
    std::string privacyPolicyUrl;
    std::string updateUrl;
};

class OnlineServices {
public:
    static services::IGamesService& Games();
    static services::IRemoteSettingsService& Remote();
    static services::IAdMediation& Ads();

    static void SetGames(std::unique_ptr<services::IGamesService> s);
    static void SetRemote(std::unique_ptr<services::IRemoteSettingsService> s);
    static void SetAds(std::unique_ptr<services::IAdMediation> s);

    // The player's cloud folder (--cloud-dir); default: "cloud" in the data folder.
    static std::filesystem::path CloudDir();
    static void SetCloudDir(std::filesystem::path dir);
    // The remote-settings server file: "remote-settings.json" in the cloud folder.
    static std::filesystem::path RemoteServerFile();

    // Read once from content; a file with a problem is told on stderr and leaves the values
    // above (no ad key, no addresses).
    static const ServicesConfig& Config();
    // content/settings/services.json, every problem naming the file, the section and the field;
    // the values above when there is one.
    static ServicesConfig ReadConfig(std::vector<std::string>& problems);
};

}  // namespace VDR
