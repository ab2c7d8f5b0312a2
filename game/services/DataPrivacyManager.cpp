/*
 * Keeps the consent answer in the preferences, opens the policy page and ties the two button
 * components to the button on their own object. No copy is held here, so an answer stored by one
 * component is what the next read returns.
 */
#include "game/services/DataPrivacyManager.h"

#include <functional>

#include "game/core/GameConstants.h"
#include "game/core/StoredValues.h"
#include "game/services/OnlineServices.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/system/Application.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/ui/Button.h"

namespace VDR {

int DataPrivacyManager::GetConsentStatus() {
    return StoredValues::Int(GameConstants::DATA_PRIVACY_CONSENT_STATUS_KEY, 0, 0,
                             static_cast<int>(ConsentStatus::Granted));
}

// The value is not checked here, so callers pass one of the ConsentStatus numbers.
void DataPrivacyManager::SetConsentStatus(int status) {
    engine::Prefs::SetInt(GameConstants::DATA_PRIVACY_CONSENT_STATUS_KEY, status);
    engine::Prefs::Save();
}

void DataPrivacyManager::OpenPrivacyPolicy() {
    const std::string& url = OnlineServices::Config().privacyPolicyUrl;
    // An empty address is not handed to OpenURL; both cases end in the same log entry.
    if (url.empty() || !engine::Application::OpenURL(url))
        engine::Debug::LogAlways(engine::LogType::Error,
                                 "the privacy policy address is not set or did not open");
}

namespace {
// The button on the component's own object, with `click` added; none when the object has none.
engine::Ref<engine::Button> OwnButton(engine::Component& owner, std::function<void()> click) {
    engine::Button* b = owner.gameObject()->GetComponent<engine::Button>();
    if (b) b->onClick.AddListener(std::move(click));
    return b;
}
}  // namespace

void PrivacyPolicyButton::Start() {
    // The handler holds a plain pointer to the component, which relies on the button sharing its
    // object and lifetime.
    targetButton = OwnButton(*this, [this] { HandleClick(); });
}

void DataPrivacySettingsButtonHelper::Start() {
    targetButton = OwnButton(*this, [this] { HandleClick(); });
}

VDR_COMPONENT(DataPrivacyManager);
VDR_COMPONENT(PrivacyPolicyButton);
VDR_COMPONENT(DataPrivacySettingsButtonHelper);

}  // namespace VDR
