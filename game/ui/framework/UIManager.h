#pragma once
// The scene's UI manager: shows the full screens below it by id with a one-step history and a home
// screen, keeps the open single screens for the back action, asks the player through the scene's
// configurable dialog, and turns the held back key into one back action every half second.
// UIManagerGame (match) and UIManagerMenu (menu) fill in its hooks.
#include <optional>
#include <string>
#include <vector>

#include "game/ui/framework/ScreenId.h"
#include "game/ui/framework/UIScreen.h"
#include "game/ui/framework/UISingleScreenBase.h"
#include "game/ui/framework/UISingleScreenConfigurable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace VDR {

class LocalizationData;
class LocalizationDataReferences;

class UIManager : public engine::Behaviour {
public:
    static constexpr float kBackCooldown = 0.5f;

    engine::Ref<UISingleScreenConfigurable> confirmDialog;
    ScreenId homeScreenId = ScreenId::None;
    std::vector<engine::Ref<UIScreen>> screens;
    engine::Ref<UIScreen> currentScreen;
    ScreenId previousScreenId = ScreenId::None;
    std::vector<engine::Ref<UISingleScreenBase>> openSingleScreens;
    bool backCooldownActive = false;
    float cooldownEndTime = 0;

    // The manager of the loaded scene; none once its scene is gone.
    static UIManager* Instance();

    virtual void GoBack() {}
    virtual void OpenStorePage() {}
    virtual void ShowDialog(const std::optional<std::string>& text, const std::optional<std::string>& confirm,
                            const std::optional<std::string>& decline, DialogCallback onConfirm,
                            DialogCallback onDecline);
    virtual void ShowConsentScreen(int) {}
    virtual void ShowScreen(ScreenId id);
    virtual void OfferGamesSignIn(int) {}
    virtual void FindComponents();
    virtual void OnScreensChanged() {}

    void ShowScreen(int id) { ShowScreen(static_cast<ScreenId>(id)); }
    static void ShowDialogIfPresent(const std::optional<std::string>& text,
                                    const std::optional<std::string>& confirm,
                                    const std::optional<std::string>& decline, DialogCallback onConfirm,
                                    DialogCallback onDecline);
    void CloseTopSingleScreen();
    void CloseAllSingleScreens();
    void SetSingleScreenOpen(UISingleScreenBase* screen, bool open);
    // A button of the open dialog, as a player's tap on it: confirm or decline.
    void AnswerDialog(bool confirm);
    ScreenId CurrentScreenId() const;
    using TextRecord = const LocalizationData* LocalizationDataReferences::*;
    // A shared message record's text; "" without the record.
    static std::string Translated(TextRecord record);
    // A question from the shared records whose confirm alone has an action.
    void AskQuestion(TextRecord request, TextRecord confirm, TextRecord decline, DialogCallback onConfirm) {
        ShowDialog(Translated(request), Translated(confirm), Translated(decline), std::move(onConfirm),
                   nullptr);
    }

    bool IsSingleScreenOpen() const { return !openSingleScreens.empty(); }

    void Awake() override;

protected:
    // The back key's step, run every frame by both managers: held, it goes back once per cooldown.
    void BackKeyStep();
};

}  // namespace VDR
