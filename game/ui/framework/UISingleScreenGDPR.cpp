/*
 * Wires the consent buttons and carries an answer through to its end. Both answer buttons lead to
 * Answer, which stores the choice, clicks, shows a notice and then hides the screen. The policy
 * button never reaches Answer, so it changes neither the stored status nor the shown state.
 */
#include "game/ui/framework/UISingleScreenGDPR.h"

#include "game/audio/SoundsContainer.h"
#include "game/localization/LocalizationDataReferences.h"
#include "game/services/DataPrivacyManager.h"
#include "game/ui/framework/UIManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"

namespace VDR {

namespace {
void Click() {
    if (SoundsContainer* sounds = SoundsContainer::GetInstance()) sounds->PlayClick(false);
}
}  // namespace

void UISingleScreenGDPR::Start() {
    // The listeners look the screen up through this reference at each press, so a press that comes
    // after the screen is gone does nothing.
    const engine::Ref<UISingleScreenGDPR> self(this);
    if (auto* b = agreeButton.TryGet())
        b->onClick.AddListener([self] {
            if (UISingleScreenGDPR* s = self.TryGet()) s->Answer(true);
        });
    if (auto* b = disagreeButton.TryGet())
        b->onClick.AddListener([self] {
            if (UISingleScreenGDPR* s = self.TryGet()) s->Answer(false);
        });
    if (auto* b = privacyPolicyButton.TryGet()) {
        b->onClick.AddListener(&DataPrivacyManager::OpenPrivacyPolicy);
        b->onClick.AddListener(&Click);
    }
}

void UISingleScreenGDPR::Answer(bool agreed) {
    // Once closing the screen takes no input; a second press during the fade does nothing.
    if (!IsShown()) return;
    // Stored and saved before the notice, so the answer holds whatever happens next.
    DataPrivacyManager::SetConsentStatus(
        static_cast<int>(agreed ? ConsentStatus::Granted : ConsentStatus::Declined));
    Click();
    // No decline text, so the notice has a lone confirm button; with no callbacks, pressing it
    // just closes the notice.
    UIManager::ShowDialogIfPresent(
        UIManager::Translated(agreed ? &LocalizationDataReferences::consentGivenLD
                                     : &LocalizationDataReferences::consentRefusedLD),
        UIManager::Translated(&LocalizationDataReferences::okLD), std::nullopt, nullptr, nullptr);
    // Goes through Hide, which clears isShown; that is what makes the check at the top turn away a
    // second press.
    SetShown(false);
}

VDR_DERIVED_COMPONENT(UISingleScreenGDPR, UISingleScreenBase, agreeButton, disagreeButton,
                      privacyPolicyButton);

}  // namespace VDR
