// The shipped menu scene on a return from a match: the disconnect notice with the vote kick's
// online ban, the new-version question, and the menu's own buttons and components.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "game/core/GameConstants.h"
#include "game/localization/LocalizationDataReferences.h"
#include "game/network/NetworkLauncher.h"
#include "game/ui/framework/UIManagerMenu.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/system/Application.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/ui/UiDriver.h"
#include "tests/game/scene/ArenaFixture.h"
#include "tests/game/ui/framework/UiRig.h"
#include "tests/support/ScopedTimeZone.h"

namespace VDR::arenatest {
namespace {

// Each test first stores the preferences a match would leave behind, then loads the menu and reads
// what it shows. That order matters, because the menu reacts to those values as it opens.
class MenuReturn : public ArenaFixture {
protected:
    // Gives null if the scene does not load or its manager is not a UIManagerMenu, so the tests
    // assert on the result before using it. Every call loads the scene again, and the tests take
    // the pointer afresh each time.
    UIManagerMenu* OpenMenu() {
        if (!engine::SceneManager::LoadScene("Menu")) return nullptr;
        uitest::Frames(1);
        return dynamic_cast<UIManagerMenu*>(UIManager::Instance());
    }
    static std::string Text(const LocalizationData* LocalizationDataReferences::*record) {
        return UIManager::Translated(record);
    }
    // A hidden dialog gives an empty string, so comparing with "" checks that nothing is being
    // asked or told.
    static std::string Shown(UIManager& ui) {
        return ui.confirmDialog->IsShown() ? uitest::MessageOf(ui.confirmDialog.Get()) : "";
    }
    void UseZone(const char* name) { zone.Use(name); }
    testsupport::ScopedTimeZone zone;
};

TEST_F(MenuReturn, AVoteKickShowsTheNoticeOnceAndBansOnlineForAMinuteOnTheUtcClock) {
    // A zone that changes to summer time: the stored end is on the UTC clock all the same.
    UseZone("Europe/Berlin");
    engine::Prefs::SetInt(GameConstants::DISCONNECT_REASON_ID, UIManagerMenu::kReasonVoteKicked);
    UIManagerMenu* ui = OpenMenu();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->CurrentScreenId(), ScreenId::MainMenu);
    EXPECT_EQ(Shown(*ui), Text(&LocalizationDataReferences::disconnectedLD));
    EXPECT_FALSE(ui->confirmDialog->buttonDecline->gameObject()->activeSelf());
    EXPECT_EQ(engine::Prefs::GetInt(GameConstants::DISCONNECT_REASON_ID), 0);
    // The tolerance of 1 allows for the clock ticking on between the menu's load and this reading.
    EXPECT_NEAR(NetworkLauncher::OnlineBanSecondsLeft(), 60, 1);
    // The ban is already stored when the zone changes. An end time kept in local time would now be
    // hours off instead of about 60 seconds away.
    UseZone("America/New_York");
    EXPECT_NEAR(NetworkLauncher::OnlineBanSecondsLeft(), 60, 1) << "a zone change moves nothing";

    // Consumed: the next return says nothing; a pause in a match gives the notice without a ban.
    engine::Prefs::DeleteKey(GameConstants::BANNED_END_TIME);
    ui = OpenMenu();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(Shown(*ui), "");
    engine::Prefs::SetInt(GameConstants::DISCONNECT_REASON_ID, UIManagerMenu::kReasonPausedInMatch);
    ui = OpenMenu();
    EXPECT_EQ(Shown(*ui), Text(&LocalizationDataReferences::disconnectedLD));
    // The key was deleted before the two later loads, so it could be present here only if the
    // pause reason had written a ban.
    EXPECT_FALSE(engine::Prefs::HasKey(GameConstants::BANNED_END_TIME));
}

TEST_F(MenuReturn, ANewerVersionAsksAloneAndTheSameVersionAsksNothing) {
    engine::Prefs::SetInt(GameConstants::DISCONNECT_REASON_ID, UIManagerMenu::kReasonVoteKicked);
    // Both causes are pending at once, the kick reason and a stored version one above the running
    // one, to show which of them gets the single dialog.
    engine::Prefs::SetInt("app_v", NetworkLauncher::NETWORK_VERSION + 1);
    UIManagerMenu* ui = OpenMenu();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(Shown(*ui), Text(&LocalizationDataReferences::newVersionAvailableLD))
        << "the question replaces the notice";
    // A question needs both answers, while the plain notice hides the decline button.
    EXPECT_TRUE(ui->confirmDialog->buttonDecline->gameObject()->activeSelf());

    engine::Prefs::SetInt("app_v", NetworkLauncher::NETWORK_VERSION);
    ui = OpenMenu();
    // An empty dialog also shows that the first load used up the kick reason, although its notice
    // gave way to the question.
    EXPECT_EQ(Shown(*ui), "");
}

TEST_F(MenuReturn, TheMenuButtonsMoveBetweenScreensAndBackHidesOnTheMainMenuOnly) {
    UIManagerMenu* ui = OpenMenu();
    ASSERT_NE(ui, nullptr);
    engine::GameObject* back = ui->backButtonObject.Get();
    EXPECT_FALSE(back->activeSelf());
    engine::UiDriver driver(uitest::kFrame);
    EXPECT_TRUE(driver.Click("MenuUI/MainMenuScreen/ProfileButton"));
    EXPECT_EQ(ui->CurrentScreenId(), ScreenId::Screen15);
    EXPECT_TRUE(back->activeSelf());
    // Fifteen frames of 0.02 s leave 0.3 s between the screen change and the next click.
    driver.Frames(15);
    EXPECT_TRUE(driver.Click("MenuUI/SafeArea/BackButton"));
    EXPECT_EQ(ui->CurrentScreenId(), ScreenId::MainMenu);
    driver.Frames(15);
    EXPECT_TRUE(driver.Click("MenuUI/MainMenuScreen/PrivacyButton"));
    EXPECT_TRUE(ui->consentScreen->IsShown());
    EXPECT_TRUE(back->activeSelf()) << "a panel is open over the main menu";
    EXPECT_EQ(engine::UiDriver::TextOf("MenuUI/SafeArea/VersionLabel"),
              "v." + engine::Application::version());

    // The currency and character panels exclude each other.
    ui->consentScreen->Hide();
    // The currency panel is opened first and never hidden by the test, so only the opening of the
    // character panel can have closed it.
    ui->OpenCurrencyScreen();
    ui->OpenCharacterCreateScreen();
    EXPECT_FALSE(ui->currencyScreen->IsShown());
    EXPECT_TRUE(ui->characterCreateScreen->IsShown());
}

}  // namespace
}  // namespace VDR::arenatest
