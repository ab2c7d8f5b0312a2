/*
 * Turns stored values, button taps and the back key into screens, panels and questions of the
 * menu. FindComponents deals with the stored disconnect reason, then Start shows the main menu and
 * compares versions. GoBack acts on the open single screens first and on the current screen only
 * when there are none, then lets OnScreensChanged decide whether the back button is visible. Other
 * code reaches the class-progress panel through the SceneUi hooks.
 */
#include "game/ui/framework/UIManagerMenu.h"

#include "game/core/GameConstants.h"
#include "game/core/SceneUi.h"
#include "game/core/StoredValues.h"
#include "game/localization/LocalizationDataReferences.h"
#include "game/network/MultiplayerUIManager.h"
#include "game/network/NetworkLauncher.h"
#include "game/services/GPGSManager.h"
#include "game/services/OnlineServices.h"
#include "game/ui/ObjectFinder.h"
#include "game/ui/armory/Armory.h"
#include "game/ui/armory/UISingleScreenClassProgress.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/system/Application.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Prefs.h"

namespace VDR {

namespace {

// The menu's UI manager as the scene's object finder knows it; none in another scene.
UIManagerMenu* MenuUi() {
    // The cast gives null both for a missing manager and for one of another class, such as the
    // match's, so callers need a single test.
    return ObjectFinder::Instance() ? dynamic_cast<UIManagerMenu*>(ObjectFinder::GetUIManager()) : nullptr;
}

const bool kSceneUiHooks = [] {
    SceneUi::MenuUiPresent.Set([] { return MenuUi() != nullptr; });
    SceneUi::ShowClassProgressScreen.Set([](int classId, bool singleClassMode) {
        if (UIManagerMenu* menu = MenuUi()) menu->ShowClassProgressScreen(classId, singleClassMode);
    });
    return true;
}();

bool IsOpen(const UISingleScreenBase* panel) {
    return panel && panel->IsShown();
}
}  // namespace

void UIManagerMenu::FindComponents() {
    UIManager::FindComponents();
    ShowDisconnectNotice();
}

// Reason 0 returns with nothing written. Reason 1 shows the notice, 3 shows it and sets the ban,
// and 2 is cleared without a word. The notice has no decline text and no callbacks, as there is
// nothing to choose.
void UIManagerMenu::ShowDisconnectNotice() {
    const std::string_view key = GameConstants::DISCONNECT_REASON_ID;
    const int reason = StoredValues::Int(key, 0, 0, kReasonVoteKicked);
    if (reason < 1) return;
    if (reason == kReasonVoteKicked || reason == kReasonPausedInMatch)
        ShowDialog(Translated(&LocalizationDataReferences::disconnectedLD),
                   Translated(&LocalizationDataReferences::okLD), std::nullopt, nullptr, nullptr);
    if (reason == kReasonVoteKicked) {
        // On the UTC clock, so a daylight-saving change neither shortens nor lengthens the ban.
        // Seconds since 1 January 2020, 00:00 UTC, as the network launcher reads it.
        engine::Prefs::SetDouble(GameConstants::BANNED_END_TIME,
                                 NetworkLauncher::SecondsSince2020() + kVoteKickBanSeconds);
    }
    // Clearing the reason makes the notice appear once; left in place, reason 3 would start a
    // fresh ban at each creation of the menu.
    engine::Prefs::SetInt(key, 0);
    engine::Prefs::Save();
}

void UIManagerMenu::Start() {
    ShowScreen(ScreenId::MainMenu);
    CheckForNewVersion();
    if (engine::Button* b = currencyButton.TryGet())
        b->onClick.AddListener(GuardedCall(this, &UIManagerMenu::OpenCurrencyScreen));
}

void UIManagerMenu::CheckForNewVersion() {
    // Equal versions ask nothing: were NETWORK_VERSION 40, a stored 40 would return here and 41
    // would bring up the question.
    if (StoredValues::Int("app_v", 0, 0, std::numeric_limits<int>::max()) <= NetworkLauncher::NETWORK_VERSION)
        return;
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    ui->AskQuestion(&LocalizationDataReferences::newVersionAvailableLD, &LocalizationDataReferences::updateLD,
                    &LocalizationDataReferences::newVersionDismissLD,
                    GuardedCall(ui, &UIManager::OpenStorePage));
}

void UIManagerMenu::Update() {
    BackKeyStep();
}

void UIManagerMenu::OnApplicationPause(bool) {
    engine::Prefs::SetInt("GetSplash", 1);
}

void UIManagerMenu::GoBack() {
    if (!openSingleScreens.empty()) {
        CloseTopSingleScreen();
    } else if (currentScreen) {
        const ScreenId id = CurrentScreenId();
        switch (id) {
            case ScreenId::Screen15:
            case ScreenId::Screen17:
            case ScreenId::Screen18:
            // The offline create screen is left the way it was entered, not a dead end.
            case ScreenId::Screen20:
                // Previous is not a page of its own but asks ShowScreen for the one-step history.
                ShowScreen(ScreenId::Previous);
                break;
            case ScreenId::ArmoryScreen:
                if (Armory* armory = Armory::GetInstance()) armory->Back();
                break;
            case ScreenId::Multiplayer: {
                ObjectFinder* finder = ObjectFinder::Instance();
                if (MultiplayerUIManager* lobby = finder ? finder->multiplayerUIManager.TryGet() : nullptr)
                    lobby->GoBack();
                break;
            }
            default:
                // Quitting is offered only on the home screen; any other screen that reaches this
                // case ignores the back action. The cases above win even if one of them is the
                // home screen.
                if (id == homeScreenId)
                    AskQuestion(&LocalizationDataReferences::quitGameQuestionLD,
                                &LocalizationDataReferences::yesLD, &LocalizationDataReferences::noLD,
                                GuardedCall(this, &UIManagerMenu::QuitGame));
                break;
        }
    }
    OnScreensChanged();
}

void UIManagerMenu::QuitGame() {
    engine::Application::Quit();
}

// The button hides only on the bare main menu; a single screen open over it brings the button
// back, since there is then something to close. With no current screen the button keeps its state.
void UIManagerMenu::OnScreensChanged() {
    engine::GameObject* back = backButtonObject.TryGet();
    if (!back || !currentScreen) return;
    back->SetActive(!(CurrentScreenId() == ScreenId::MainMenu && openSingleScreens.empty()));
}

// The scene's store page, else the build settings' update address.
void UIManagerMenu::OpenStorePage() {
    // The scene's address wins whenever it is set. With both empty, the test below logs the error
    // without calling OpenURL.
    const std::string& url = storePageUrl.empty() ? OnlineServices::Config().updateUrl : storePageUrl;
    if (url.empty() || !engine::Application::OpenURL(url))
        engine::Debug::LogAlways(engine::LogType::Error, "the store page is not set or did not open");
}

void UIManagerMenu::ShowConsentScreen(int) {
    if (UISingleScreenBase* consent = consentScreen.TryGet()) consent->SetShown(true);
}

void UIManagerMenu::OfferGamesSignIn(int) {
    AskQuestion(&LocalizationDataReferences::signInOfferLD, &LocalizationDataReferences::signInLD,
                &LocalizationDataReferences::noLD, [] {
                    if (GPGSManager* games = GPGSManager::Instance()) games->SignIn();
                });
}

// Keeps one panel open among those opened here: with the currency panel up, asking for character
// creation hides it first. A panel closed by other means is still remembered, so IsOpen is checked
// before hiding.
void UIManagerMenu::OpenMenuPanel(UISingleScreenBase* panel) {
    if (!panel || panel->IsShown()) return;
    if (UISingleScreenBase* active = activeMenuPanel.TryGet(); IsOpen(active)) active->Hide();
    activeMenuPanel = panel->Show();
}

void UIManagerMenu::OpenCurrencyScreen() {
    OpenMenuPanel(currencyScreen.TryGet());
}

void UIManagerMenu::OpenCharacterCreateScreen() {
    OpenMenuPanel(characterCreateScreen.TryGet());
}

// A request while the panel is shown is ignored, even for another class. The mode is set before
// SelectClass, so the selection runs with the new value. This panel bypasses OpenMenuPanel and
// leaves activeMenuPanel alone.
void UIManagerMenu::ShowClassProgressScreen(std::int32_t classId, bool singleClassMode) {
    if (UISingleScreenClassProgress* progress = classProgressScreen.TryGet();
        progress && !progress->IsShown()) {
        progress->Prepare();
        progress->Show();
        progress->singleClassMode = singleClassMode;
        progress->SelectClass(classId);
    }
}

VDR_DERIVED_COMPONENT(UIManagerMenu, UIManager, backButtonObject, currencyButton, consentScreen,
                      characterCreateScreen, currencyScreen, classProgressScreen, storePageUrl);
VDR_REQUIRED_REFS(UIManagerMenu, currencyButton);

}  // namespace VDR
