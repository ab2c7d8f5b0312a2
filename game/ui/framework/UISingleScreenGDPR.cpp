#include "game/ui/framework/UISingleScreenGDPR.h"

#include "game/services/DataPrivacyManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"

namespace VDR {

void UISingleScreenGDPR::ActionsOnAwake() {
    UISingleScreenBase::ActionsOnAwake();
    if (auto* b = agreeButton.TryGet()) b->onClick.AddListener([this] { Answer(true); });
    if (auto* b = disagreeButton.TryGet()) b->onClick.AddListener([this] { Answer(false); });
    if (auto* b = privacyPolicyButton.TryGet())
        b->onClick.AddListener(&DataPrivacyManager::OpenPrivacyPolicy);
}

void UISingleScreenGDPR::Answer(bool agreed) {
    DataPrivacyManager::SetConsentStatus(
        static_cast<int>(agreed ? ConsentStatus::Granted : ConsentStatus::Declined));
    Hide();
}

VDR_DERIVED_COMPONENT(UISingleScreenGDPR, UISingleScreenBase, agreeButton, disagreeButton,
                      privacyPolicyButton);

}  // namespace VDR
