#pragma once
// The menu scene's UI manager: opens the main menu, tells the player why the last match ended
// (with a short online ban after a vote kick), offers a newer version, decides what the back
// action does on each menu screen (the quit question on the home screen), and opens the currency,
// character-creation and class-progress panels.
#include <cstdint>
#include <string>

#include "game/ui/framework/UIManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"

namespace VDR {

class UISingleScreenClassProgress;

class UIManagerMenu : public UIManager {
public:
    static constexpr int kReasonPausedInMatch = 1;
    static constexpr int kReasonVoteKicked = 3;
    static constexpr double kVoteKickBanSeconds = 60;

    engine::Ref<engine::GameObject> backButtonObject;
    engine::Ref<engine::Button> currencyButton;
    engine::Ref<UISingleScreenBase> consentScreen;
    engine::Ref<UISingleScreenBase> characterCreateScreen;
    engine::Ref<UISingleScreenBase> currencyScreen;
    engine::Ref<UISingleScreenClassProgress> classProgressScreen;
    engine::Ref<UISingleScreenBase> activeMenuPanel;
    // The game's page in the store, opened by the new-version question; empty opens nothing.
    std::string storePageUrl;

    void GoBack() override;
    void OpenStorePage() override;
    void ShowConsentScreen(int) override;
    void OfferGamesSignIn(int) override;
    void FindComponents() override;
    void OnScreensChanged() override;

    void ShowDisconnectNotice();
    void CheckForNewVersion();
    void ShowClassProgressScreen(std::int32_t classId, bool singleClassMode);
    void OpenCurrencyScreen();
    void OpenCharacterCreateScreen();
    void QuitGame();

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    void OpenMenuPanel(UISingleScreenBase* panel);
};

}  // namespace VDR
