// The lobby's single screens and checks on screens built in code under a menu UI manager: the
// password field's error flash over game time, the consent answers, the join checks' dialogs, and
// the create panel's score and player limits.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/game/actor/ActorTest.h"
#include "tests/game/ui/framework/UiRig.h"
#include "tests/support/Files.h"

#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/data/GameModeData.h"
#include "game/localization/LocalizationDataReferences.h"
#include "game/network/MultiplayerUIManager.h"
#include "game/network/MultiplayerUIServerCreate.h"
#include "game/network/NetworkLauncher.h"
#include "game/services/DataPrivacyManager.h"
#include "game/ui/framework/UIManagerMenu.h"
#include "game/ui/framework/UISingleScreenConnectionProgress.h"
#include "game/ui/framework/UISingleScreenGDPR.h"
#include "game/ui/framework/UISingleScreenMultiplayerUIPasswordCheck.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/multiplayer/Network.h"
#include "platform/net/NetworkClient.h"

namespace VDR::uitest {
namespace {

// Builds a small menu for each test and checks it from outside. The fixture makes one main menu
// screen, one dialog and a menu manager under a shared root; each test that needs more adds its
// own panel, presses buttons or calls methods, steps frames, and reads back the dialog's text, the
// saved prefs or what is shown. The manager here counts store page requests instead of opening a
// page, so a press on an update button can be checked.
class StoreCountingMenu : public UIManagerMenu {
public:
    int storePages = 0;
    void OpenStorePage() override { ++storePages; }
};

class LobbyScreens : public actortest::ActorTest {
protected:
    engine::GameObject* root = nullptr;
    UISingleScreenConfigurable* dialog = nullptr;
    StoreCountingMenu* ui = nullptr;

    // Order matters: the screen and the dialog exist before the manager is added, and the manager
    // holds its dialog before the first frame runs.
    void SetUp() override {
        ActorTest::SetUp();
        root = UiObject("MenuUI", nullptr);
        AddScreen(root, ScreenId::MainMenu, true);
        dialog = AddDialog(root);
        ui = root->AddComponent<StoreCountingMenu>();
        ui->confirmDialog = dialog;
        Frames(1);
    }
    // The time scale is global and one test sets it to 0. Resetting it here also covers a test
    // that an ASSERT ended early; otherwise the next test would start with game time stopped.
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        ActorTest::TearDown();
    }
    // Reads the text on disk rather than asking Prefs, so a value held only in memory doesn't
    // count as saved.
    std::string PrefsFile() const {
        engine::Prefs::Wait();  // what was saved, once the writer has it on disk
        return testsupport::ReadAll(engine::Paths::DataDir() / "prefs.json");
    }
};

TEST_F(LobbyScreens, APasswordRefusalFlashesRedAndFadesBackInHalfASecondOfGameTime) {
    auto* screen = AddPanel<UISingleScreenMultiplayerUIPasswordCheck>(root, "Password");
    engine::GameObject* field = UiObject("Field", screen->gameObject());
    auto* image = field->AddComponent<engine::Image>();
    image->SetColor(engine::Color::white);
    screen->passwordInputField = field->AddComponent<engine::InputField>();
    screen->checkPasswordButton = AddButton(screen->gameObject(), "Check");
    screen->Show();
    engine::Runtime::StepFrames(3, 0.1);
    ASSERT_TRUE(screen->IsShown());

    // Without a launcher an empty text is refused here, the same flash.
    screen->CheckPassword();
    // The first sample is taken before any frame, so the refusal has to turn the field red within
    // the call itself.
    std::vector<float> green = {image->color().g};
    EXPECT_EQ(image->color(), (engine::Color{255, 0, 0, 1}));
    // Green climbs from 0 to white's 1 in 0.5 s, so each 0.1 s frame adds 0.2: after the third
    // frame it is 0.3 / 0.5 = 0.6.
    for (int i = 0; i < 5; ++i) {
        engine::Runtime::StepFrames(1, 0.1);
        green.push_back(image->color().g);
    }
    const std::vector<float> expected = {0, 0.2f, 0.4f, 0.6f, 0.8f, 1};
    // The sizes must match before the loop below uses one index for both vectors.
    ASSERT_EQ(green.size(), expected.size());
    for (std::size_t i = 0; i < green.size(); ++i) EXPECT_NEAR(green[i], expected[i], 1e-4) << i;
    EXPECT_EQ(image->color(), engine::Color::white);
    EXPECT_TRUE(screen->IsShown()) << "a refusal leaves the screen open";

    // Paused, the flash holds at red.
    engine::Time::SetTimeScale(0);
    screen->StartFlash();
    // 20 frames of 0.1 s are 2 s of unscaled time, four times the flash's length, so a fade that
    // ignored the time scale would be over by now.
    engine::Runtime::StepFrames(20, 0.1);
    EXPECT_EQ(image->color(), (engine::Color{255, 0, 0, 1}));
}

TEST_F(LobbyScreens, ConsentAgreeStoresTwoDisagreeOneAndPolicyOrBackLeaveIt) {
    const std::string key(GameConstants::DATA_PRIVACY_CONSENT_STATUS_KEY);
    // Makes a new panel on each call, with its buttons assigned before Show, and gives it 20
    // frames to open.
    auto make = [&] {
        auto* gdpr = AddPanel<UISingleScreenGDPR>(root, "Consent");
        gdpr->agreeButton = AddButton(gdpr->gameObject(), "Agree");
        gdpr->disagreeButton = AddButton(gdpr->gameObject(), "Disagree");
        gdpr->privacyPolicyButton = AddButton(gdpr->gameObject(), "Policy");
        gdpr->Show();
        Frames(20);
        return gdpr;
    };
    UISingleScreenGDPR* gdpr = make();
    gdpr->privacyPolicyButton->Press();
    Frames(20);
    // With no answer stored the status reads 0. Neither opening the policy nor hiding the screen
    // may write the key.
    EXPECT_EQ(DataPrivacyManager::GetConsentStatus(), 0);
    EXPECT_TRUE(gdpr->IsShown());
    gdpr->Hide();
    Frames(20);
    EXPECT_EQ(DataPrivacyManager::GetConsentStatus(), 0);
    EXPECT_FALSE(engine::Prefs::HasKey(key));

    // The second pass starts with 2 already stored and must replace it with 1, so a later answer
    // wins over an earlier one.
    for (const auto& [agree, stored] : {std::pair{true, 2}, std::pair{false, 1}}) {
        SCOPED_TRACE(agree ? "agree" : "disagree");
        gdpr = make();
        (agree ? gdpr->agreeButton : gdpr->disagreeButton)->Press();
        // Saved before the notice opens.
        EXPECT_NE(PrefsFile().find("\"" + key + "\": " + std::to_string(stored)), std::string::npos)
            << PrefsFile();
        EXPECT_EQ(DataPrivacyManager::GetConsentStatus(), stored);
        Frames(20);
        EXPECT_FALSE(gdpr->IsShown());
        EXPECT_TRUE(dialog->IsShown());
        EXPECT_EQ(MessageOf(dialog),
                  UIManager::Translated(agree ? &LocalizationDataReferences::consentGivenLD
                                              : &LocalizationDataReferences::consentRefusedLD));
        // Closed before the next pass, or its IsShown check could be met by this pass's dialog.
        dialog->Hide();
        Frames(20);
    }
}

TEST_F(LobbyScreens, JoinChecksAnswerOlderNewerAndLevelMisfitWithTheirDialogs) {
    engine::GameObject* go = UiObject("NetworkLauncher", root);
    auto* launcher = go->AddComponent<NetworkLauncher>();
    Frames(1);
    // The row with -1 has to come first: it skips SetSelectedRoom, and once a later row has
    // selected a room the launcher is no longer without one. Versions 39 and 41 lie on either side
    // of this build's, with a fitting level, so only the version can decide; the last row has the
    // right version and only the level is wrong.
    const struct {
        std::int16_t version;
        bool fits;
        UIManager::TextRecord said;
    } cases[] = {
        {-1, true, &LocalizationDataReferences::roomHasOlderVersionLD},  // nothing selected
        {39, true, &LocalizationDataReferences::roomHasOlderVersionLD},
        {41, true, &LocalizationDataReferences::roomNeedsNewerVersionLD},
        {NetworkLauncher::NETWORK_VERSION, false, &LocalizationDataReferences::roomLevelMismatchLD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        if (c.version >= 0) launcher->SetSelectedRoom(c.version, "room", "", "21-30", c.fits);
        launcher->TryJoinSelectedRoom();
        Frames(20);
        ASSERT_TRUE(dialog->IsShown());
        // rfind with position 0 matches only at the start, so the message may carry more after the
        // translated text, such as the room's level range.
        EXPECT_EQ(MessageOf(dialog).rfind(UIManager::Translated(c.said), 0), 0u) << MessageOf(dialog);
        if (!c.fits) EXPECT_NE(MessageOf(dialog).find("21-30"), std::string::npos);
        // Only 41 is newer: its button reads as update and opens the store page once. The other
        // three rows show an OK button and open nothing.
        const bool newer = c.version > NetworkLauncher::NETWORK_VERSION;
        EXPECT_EQ(LabelOf(dialog->buttonConfirm.TryGet())->text(),
                  UIManager::Translated(newer ? &LocalizationDataReferences::updateLD
                                              : &LocalizationDataReferences::okLD));
        // The counter runs on through the cases, so each one compares the difference its own press
        // makes.
        const int before = ui->storePages;
        dialog->buttonConfirm->Press();
        Frames(20);
        EXPECT_EQ(ui->storePages - before, newer ? 1 : 0);
        EXPECT_FALSE(dialog->IsShown());
    }
}

// Going online under a vote-kick's ban: the progress screen closes, a dialog gives the time left
// in minutes and seconds, and nothing connects.
TEST_F(LobbyScreens, AnOnlineBanSaysItsTimeLeftAndConnectsNothing) {
    auto* progress = AddPanel<UISingleScreenConnectionProgress>(root, "Progress");
    engine::GameObject* go = UiObject("NetworkLauncher", root);
    auto* launcher = go->AddComponent<NetworkLauncher>();
    launcher->connectionProgressScreen = progress->gameObject();
    Frames(1);
    // 90.5 s ahead on the launcher's own clock is 1 min 30.5 s. The half second leaves room for
    // the time that passes before the text is made.
    engine::Prefs::SetDouble(GameConstants::BANNED_END_TIME, NetworkLauncher::SecondsSince2020() + 90.5);
    launcher->Connect();
    Frames(20);
    EXPECT_FALSE(progress->IsShown());
    ASSERT_TRUE(dialog->IsShown());
    // Matches 1:30 as well as 1:31, so the check doesn't depend on how the half second is rounded.
    EXPECT_NE(MessageOf(dialog).find("1:3"), std::string::npos) << MessageOf(dialog);
    EXPECT_EQ(multiplayer::Network::Client().State(), net::ClientState::Disconnected);
}

// Back from the room list or the create panel is the lobby's main panel; back from there is the
// menu's start screen.
TEST_F(LobbyScreens, BackGoesFromAPanelToTheMainPanelAndThenToTheStartScreen) {
    UIScreen* multiplayer = AddScreen(root, ScreenId::Multiplayer);
    engine::GameObject* screen = multiplayer->gameObject();
    auto* lobby = screen->AddComponent<MultiplayerUIManager>();
    lobby->mainPanel = UiObject("LobbyPanel", screen);
    lobby->serverListPanel = UiObject("RoomListPanel", screen);
    lobby->serverCreatePanel = UiObject("CreateRoomPanel", screen);
    // The multiplayer screen was added after the fixture's first frame, so the manager has to look
    // for its screens again before it is asked to show this one.
    ui->FindComponents();
    for (bool list : {true, false}) {
        SCOPED_TRACE(list ? "room list" : "create panel");
        ui->ShowScreen(ScreenId::Multiplayer);
        Frames(20);
        ASSERT_EQ(ui->CurrentScreenId(), ScreenId::Multiplayer);
        if (list)
            lobby->ShowServerList();
        else
            lobby->ShowServerCreate();
        // Checked without stepping a frame: the panels swap within the call.
        EXPECT_FALSE(lobby->mainPanel->activeSelf());
        EXPECT_EQ(lobby->serverListPanel->activeSelf(), list);
        EXPECT_EQ(lobby->serverCreatePanel->activeSelf(), !list);
        // The first step back only changes panels inside the multiplayer screen; the second, from
        // the main panel, leaves the screen. The next pass therefore starts from the main menu
        // again.
        lobby->GoBack();
        Frames(20);
        EXPECT_EQ(ui->CurrentScreenId(), ScreenId::Multiplayer);
        EXPECT_TRUE(lobby->mainPanel->activeSelf());
        EXPECT_FALSE(lobby->serverListPanel->activeSelf());
        EXPECT_FALSE(lobby->serverCreatePanel->activeSelf());
        lobby->GoBack();
        Frames(20);
        EXPECT_EQ(ui->CurrentScreenId(), ScreenId::MainMenu);
    }
}

// A per-player score is multiplied by the player count and kept within 1 to 32767: 6 * 10 = 60,
// 3000 * 16 = 48000 is cut to 32767, and 0 * 4 = 0 is raised to 1. Levels 3 and 7 share the
// bracket 1-10, while 25 falls in 21-30.
TEST_F(LobbyScreens, CreateTableScoresPlayersAndLevelLabels) {
    GameModeData perPlayer;
    perPlayer.maxScoreType = MaxScoreType::PerPlayer;
    perPlayer.maxScore = 6;
    EXPECT_EQ(MultiplayerUIServerCreate::MaxScoreFor(perPlayer, 10), 60);
    perPlayer.maxScore = 3000;
    EXPECT_EQ(MultiplayerUIServerCreate::MaxScoreFor(perPlayer, 16), 32767);
    perPlayer.maxScore = 0;
    EXPECT_EQ(MultiplayerUIServerCreate::MaxScoreFor(perPlayer, 4), 1);
    EXPECT_EQ(GameUtils::LevelBracketLabel(GameUtils::LevelToBracket(3)), "1-10");
    EXPECT_EQ(GameUtils::LevelBracketLabel(GameUtils::LevelToBracket(7)), "1-10");
    EXPECT_EQ(GameUtils::LevelBracketLabel(GameUtils::LevelToBracket(25)), "21-30");
}

}  // namespace
}  // namespace VDR::uitest
