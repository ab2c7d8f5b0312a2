/*
 * Offers an update at menu start and opens its address when the player confirms. Declining has no
 * action, so it only closes the dialog.
 */
#include "game/localization/LocalizationDataReferences.h"
#include "game/network/NetworkLauncher.h"
#include "game/services/OnlineServices.h"
#include "game/ui/UIManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/system/Application.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Prefs.h"

namespace VDR {

void UIManagerMenu::CheckNewerVersion() {
    // A missing "app_v" reads as 0 and offers nothing for a non-negative build version. With build
    // 11, a stored 11 stays silent and 12 opens the dialog.
    if (engine::Prefs::GetInt("app_v", 0) <= NetworkLauncher::buildVersion) return;
    const LocalizationDataReferences* refs = LocalizationDataReferences::GetInstance();
    auto text = [](const LocalizationData* r) {
        return r ? r->TranslatedName().value_or("") : std::string();
    };
    ShowDialog(text(refs->newVersionAvailableLD), text(refs->updateLD), text(refs->newVersionDismissLD),
               &UIManagerMenu::OpenUpdateLink, nullptr);
}

void UIManagerMenu::OpenUpdateLink() {
    const std::string& url = OnlineServices::Config().updateUrl;
    // An empty address is caught first, so the browser is not asked to open it.
    if (url.empty() || !engine::Application::OpenURL(url))
        engine::Debug::LogAlways(engine::LogType::Error, "the update address is not set or did not open");
}

VDR_COMPONENT(UIManagerMenu, consentScreen);

}  // namespace VDR
