#include "game/services/DataPrivacyManager.h"

#include "game/core/GameConstants.h"
#include "game/services/OnlineServices.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/system/Application.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/ui/Button.h"

namespace VDR {

int DataPrivacyManager::GetConsentStatus() {
    return engine::Prefs::GetInt(GameConstants::DATA_PRIVACY_CONSENT_STATUS_KEY, 0);
}

void DataPrivacyManager::SetConsentStatus(int status) {
    engine::Prefs::SetInt(GameConstants::DATA_PRIVACY_CONSENT_STATUS_KEY, status);
    engine::Prefs::Save();
}

void DataPrivacyManager::OpenPrivacyPolicy() {
    const std::string& url = OnlineServices::Config().privacyPolicyUrl;
    if (url.empty() || !engine::Application::OpenURL(url))
        engine::Debug::LogAlways(engine::LogType::Error,
                                 "the privacy policy address is not set or did not open");
}

void PrivacyPolicyButton::Start() {
    targetButton = gameObject()->GetComponent<engine::Button>();
    if (engine::Button* b = targetButton.TryGet()) b->onClick.AddListener([this] { HandleClick(); });
}

void DataPrivacySettingsButtonHelper::Start() {
    targetButton = gameObject()->GetComponent<engine::Button>();
    if (engine::Button* b = targetButton.TryGet()) b->onClick.AddListener([this] { HandleClick(); });
}

VDR_COMPONENT(DataPrivacyManager);
VDR_COMPONENT(PrivacyPolicyButton);
VDR_COMPONENT(DataPrivacySettingsButtonHelper);

}  // namespace VDR
