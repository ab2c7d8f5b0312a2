/*
 * Connects the consent screen's buttons in Awake. Agree and disagree both end in Answer, which
 * passes the choice to DataPrivacyManager and then hides the screen; the policy button leaves the
 * screen open.
 */
#include "game/ui/UISingleScreenGDPR.h"

#include "game/services/DataPrivacyManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"

namespace VDR {

void UISingleScreenGDPR::Awake() {
    // Each button is optional: a missing one is skipped and the others still work.
    if (auto* b = agreeButton.TryGet()) b->onClick.AddListener([this] { Answer(true); });
    if (auto* b = disagreeButton.TryGet()) b->onClick.AddListener([this] { Answer(false); });
    if (auto* b = privacyPolicyButton.TryGet())
        b->onClick.AddListener(&DataPrivacyManager::OpenPrivacyPolicy);
}

void UISingleScreenGDPR::Answer(bool agreed) {
    DataPrivacyManager::SetConsentStatus(
        static_cast<int>(agreed ? ConsentStatus::Granted : ConsentStatus::Declined));
    gameObject()->SetActive(false);
}

VDR_COMPONENT(UISingleScreenGDPR, agreeButton, disagreeButton, privacyPolicyButton);

}  // namespace VDR
