#include "game/session/GameStarter.h"

#include <stdexcept>

#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/localization/LocalizationManager.h"
#include "game/match/RelationsManager.h"
#include "game/services/AiStateSwitcher.h"
#include "game/services/GPGSManager.h"
#include "game/services/SettingsManager.h"
#include "game/session/Boot.h"
#include "game/session/SceneLoader.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Prefs.h"

namespace VDR {

void GameStarter::Start() {
    engine::Debug::SetEnabled(false);
    try {
        engine::DontDestroyOnLoad(LocalizationManager::Instance()->gameObject());
        engine::DontDestroyOnLoad(ItemsStatsContainer::GetInstance()->gameObject());
        GameUtils::EnsureRunKey();
        // The player's settings hold from the start, whether or not a settings screen opens.
        SettingsManager::LoadStored();
        const std::string menu = SceneLoader::GetMenuSceneName();
        SceneLoader::LoadScene(menu, nullptr);
        if (!SceneLoader::isLoading())
            throw std::runtime_error(
                "the menu scene '" + menu + "' could not be loaded" +
                (SceneLoader::lastLoadError().empty() ? std::string() : ": " + SceneLoader::lastLoadError()));
        StartCoroutine(WatchMenuLoad(menu));
        GPGSManager::Instance()->TryAutoSignIn();
        AiStateSwitcher::GetInstance()->InitializeAds();
        RelationsManager::LoadBans();
        engine::Prefs::SetInt(GameConstants::DISCONNECT_REASON_ID, 0);
        engine::Prefs::Save();
    } catch (const std::exception& e) {
        // A start-up that fails (broken content) must be reported even with the log off.
        engine::Debug::SetEnabled(true);
        Boot::Fail(e.what());
    }
}

engine::Coroutine GameStarter::WatchMenuLoad(std::string menu) {
    while (SceneLoader::isLoading()) co_await engine::NextFrame{};
    // A menu that loads replaces the start scene and this starter with it; still being here
    // without the menu active means the load failed.
    if (SceneLoader::lastLoadError().empty() && engine::SceneManager::GetActiveScene().name() == menu)
        co_return;
    engine::Debug::SetEnabled(true);
    const std::string& error = SceneLoader::lastLoadError();
    Boot::Fail("the menu scene '" + menu + "' did not load" + (error.empty() ? std::string() : ": " + error));
}

}  // namespace VDR

namespace VDR {

VDR_COMPONENT(GameStarter);

}  // namespace VDR
