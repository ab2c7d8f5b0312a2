/*
 * Runs the start-up steps in a fixed order: keep two managers across scenes, begin loading the
 * menu, then sign-in, ads, bans and a cleared disconnect reason. Debug output goes off first and
 * comes back on if a step throws, after which the exception travels on to the caller.
 */
#include "game/core/boot/GameStarter.h"

#include <stdexcept>

#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/core/boot/SceneLoader.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/localization/LocalizationManager.h"
#include "game/match/RelationsManager.h"
#include "game/services/AiStateSwitcher.h"
#include "game/services/GPGSManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Prefs.h"

namespace VDR {

void GameStarter::Start() {
    engine::Debug::SetEnabled(false);
    try {
        engine::DontDestroyOnLoad(LocalizationManager::Instance()->gameObject());
        engine::DontDestroyOnLoad(ItemsStatsContainer::GetInstance()->gameObject());
        GameUtils::EnsureRunKey();
        SceneLoader::LoadScene(SceneLoader::GetMenuSceneName(), nullptr);
        // The loading flag is the one sign of success taken from LoadScene here. A load that did
        // not begin becomes an exception at this point, so sign-in and ads are not started without
        // a menu.
        if (!SceneLoader::isLoading())
            throw std::runtime_error("GameStarter: the menu scene could not be loaded");
        GPGSManager::Instance()->TryAutoSignIn();
        AiStateSwitcher::GetInstance()->InitializeAds();
        RelationsManager::LoadBans();
        engine::Prefs::SetInt(GameConstants::DISCONNECT_REASON_ID, 0);
        engine::Prefs::Save();
    } catch (...) {
        // A start-up that fails (broken content) must be reported even with the log off.
        engine::Debug::SetEnabled(true);
        throw;
    }
}

}  // namespace VDR

namespace VDR {

VDR_COMPONENT(GameStarter);

}  // namespace VDR
