// The UI manager's screen history, back key, fades, pause requests and dialog, on screens and
// panels built in code under a menu UI manager.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "game/core/EventsManager.h"
#include "game/ui/framework/UIManagerMenu.h"
#include "platform/engine/system/Application.h"
#include "tests/game/ui/framework/UiRig.h"
#include "tests/support/EngineTest.h"

namespace VDR::uitest {
namespace {

using engine::Time;

// Counts the back actions and the hook runs it sees, doing what the menu does.
class CountingMenu : public UIManagerMenu {
public:
    int backs = 0;
    int changes = 0;
    void GoBack() override {
        ++backs;
        UIManagerMenu::GoBack();
    }
    void OnScreensChanged() override {
        ++changes;
        UIManagerMenu::OnScreensChanged();
    }
};

class MenuNavigation : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = UiObject("MenuUI", nullptr);
        home = AddScreen(root, ScreenId::MainMenu, true);
        a = AddScreen(root, ScreenId::Screen15);
        b = AddScreen(root, ScreenId::Screen17);
        overlay = AddScreen(root, ScreenId::Screen20, false, true);
        dialog = AddDialog(root);
        ui = root->AddComponent<CountingMenu>();
        ui->confirmDialog = dialog;
        EventsManager::AddScreenShownListener({this, &MenuNavigation::OnShown});
        Frames(1);  // Start: the main menu
    }
    void TearDown() override {
        EventsManager::RemoveScreenShownListener({this, &MenuNavigation::OnShown});
        engine::Input::KeyUp(engine::KeyCode::Escape);
        EngineTest::TearDown();
    }
    void OnShown(ScreenId id) { shown.push_back(id); }
    // Holds the back key for `seconds` of frames.
    void HoldBack(double seconds) {
        engine::Input::KeyDown(engine::KeyCode::Escape);
        engine::Runtime::StepFrames(static_cast<int>(seconds / kFrame + 0.5), kFrame);
        engine::Input::KeyUp(engine::KeyCode::Escape);
        Frames(1);
    }

    engine::GameObject* root = nullptr;
    UIScreen *home = nullptr, *a = nullptr, *b = nullptr, *overlay = nullptr;
    UISingleScreenConfigurable* dialog = nullptr;
    CountingMenu* ui = nullptr;
    std::vector<ScreenId> shown;
};

TEST_F(MenuNavigation, ScreensFollowTheOneStepHistoryBackToHome) {
    ASSERT_EQ(ui->CurrentScreenId(), ScreenId::MainMenu);
    ASSERT_EQ(ui->homeScreenId, ScreenId::MainMenu);

    const int changes = ui->changes;
    ui->ShowScreen(ScreenId::MainMenu);
    EXPECT_EQ(ui->changes, changes) << "the screen already shown runs no hook";

    ui->ShowScreen(ScreenId::Screen15);
    ui->ShowScreen(ScreenId::Screen17);
    ui->ShowScreen(ScreenId::Previous);
    EXPECT_EQ(ui->CurrentScreenId(), ScreenId::Screen15);
    ui->ShowScreen(ScreenId::Previous);
    EXPECT_EQ(ui->CurrentScreenId(), ScreenId::MainMenu);
    EXPECT_TRUE(home->IsActivated());
    EXPECT_FALSE(a->IsActivated());
    EXPECT_FALSE(b->IsActivated());

    // An overlay leaves the others up and is itself the step back.
    ui->ShowScreen(ScreenId::Screen15);
    ui->ShowScreen(ScreenId::Screen20);
    EXPECT_TRUE(a->IsActivated());
    EXPECT_TRUE(overlay->IsActivated());
    ui->ShowScreen(ScreenId::Previous);
    EXPECT_EQ(ui->CurrentScreenId(), ScreenId::Screen15);

    // An id no screen carries shows nothing and hides nothing.
    shown.clear();
    ui->ShowScreen(ScreenId::Screen9);
    EXPECT_EQ(ui->CurrentScreenId(), ScreenId::Screen15);
    EXPECT_TRUE(a->IsActivated());
    EXPECT_TRUE(shown.empty());
}

TEST_F(MenuNavigation, HeldBackKeyRepeatsEveryHalfSecondOfRealTimeAlsoPausedAndAfterADisable) {
    ui->ShowScreen(ScreenId::Screen15);
    ui->ShowScreen(ScreenId::Screen17);  // each back from here goes one step
    Time::PushPause();
    HoldBack(1.2);
    EXPECT_EQ(ui->backs, 3);

    // Disabled while the cooldown runs, enabled again: the key works once the time is past.
    Frames(30);
    engine::Input::KeyDown(engine::KeyCode::Escape);
    Frames(1);
    EXPECT_EQ(ui->backs, 4);
    engine::Input::KeyUp(engine::KeyCode::Escape);
    ui->SetEnabled(false);
    Frames(40);
    ui->SetEnabled(true);
    HoldBack(0.1);
    EXPECT_EQ(ui->backs, 5);
    Time::PopPause();
}

TEST_F(MenuNavigation, FadesRunOnRealTimeAndAShowDuringAFadeOutEndsOpen) {
    Time::PushPause();
    ui->ShowScreen(ScreenId::Screen15);
    Frames(5);  // 0.1 s of 0.2 s
    EXPECT_NEAR(Alpha(a), 0.5f, 0.051f);
    Frames(6);
    EXPECT_FLOAT_EQ(Alpha(a), 1);
    EXPECT_FALSE(home->gameObject()->activeSelf()) << "the fade-out ended by deactivating";

    // A duration of 0 lands on the end value at once.
    b->fadeInDuration = 0;
    ui->ShowScreen(ScreenId::Screen17);
    EXPECT_FLOAT_EQ(Alpha(b), 1);
    Time::PopPause();

    // A panel shown again while it fades out ends open and visible.
    UISingleScreenBase* panel = AddPanel(root, "Panel");
    panel->Show();
    Frames(15);
    panel->Hide();
    Frames(3);
    panel->Show();
    Frames(20);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(panel->canvasGroup->alpha(), 1);
    EXPECT_EQ(ui->openSingleScreens.size(), 1u);
}

TEST_F(MenuNavigation, PausingPanelsAndScreensLeaveTheRightTimeScaleWhateverTheOrder) {
    UISingleScreenBase* first = AddPanel(root, "First", 0);
    UISingleScreenBase* second = AddPanel(root, "Second", 0);
    first->Show();
    second->Show();
    EXPECT_EQ(Time::timeScale(), 0);
    first->Hide();  // closed in opening order
    EXPECT_EQ(Time::timeScale(), 0);
    second->Hide();
    EXPECT_EQ(Time::timeScale(), 1);

    // A full screen shown under an open pause panel does not unpause it.
    first->Show();
    ui->ShowScreen(ScreenId::Screen15);
    EXPECT_EQ(Time::timeScale(), 0);
    first->Hide();
    EXPECT_EQ(Time::timeScale(), 1);

    // A pausing full screen holds its own request until it is hidden.
    a->timeScaleWhenShown = 0;
    ui->ShowScreen(ScreenId::Screen17);
    ui->ShowScreen(ScreenId::Screen15);
    EXPECT_EQ(Time::timeScale(), 0);
    ui->ShowScreen(ScreenId::MainMenu);
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(MenuNavigation, DialogAnswersRunTheLatestCallbacksAndAlwaysClose) {
    // A question, then a notice in the same open dialog: only the confirm button shows, and only
    // the second request's action runs.
    int firstRan = 0, secondRan = 0;
    ui->ShowDialog(
        "Quit?", "Yes", "No", [&] { ++firstRan; }, nullptr);
    EXPECT_TRUE(dialog->buttonDecline->gameObject()->activeSelf());
    ui->ShowDialog(
        "Saved", "OK", "", [&] { ++secondRan; }, nullptr);
    EXPECT_EQ(MessageOf(dialog), "Saved");
    EXPECT_FALSE(dialog->buttonDecline->gameObject()->activeSelf());
    ui->AnswerDialog(true);
    EXPECT_EQ(firstRan, 0);
    EXPECT_EQ(secondRan, 1);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_TRUE(ui->openSingleScreens.empty());
    Frames(20);

    // A panel opened by the confirm action registers before the dialog leaves the list.
    UISingleScreenBase* next = AddPanel(root, "Next");
    std::vector<UISingleScreenBase*> orderSeen;
    ui->ShowDialog(
        "Open?", "Yes", "No",
        [&] {
            next->Show();
            for (auto& s : ui->openSingleScreens) orderSeen.push_back(s.Get());
        },
        nullptr);
    ui->AnswerDialog(true);
    ASSERT_EQ(orderSeen.size(), 2u);
    EXPECT_EQ(orderSeen[0], dialog);
    EXPECT_EQ(orderSeen[1], next);
    ASSERT_EQ(ui->openSingleScreens.size(), 1u);
    EXPECT_EQ(ui->openSingleScreens[0].Get(), next);
    next->Hide();

    // A throwing action is logged and the dialog still closes.
    ui->ShowDialog("Boom?", "Yes", "No", nullptr, [] { throw std::runtime_error("declined badly"); });
    ui->AnswerDialog(false);
    EXPECT_FALSE(dialog->IsShown());
    bool logged = false;
    for (const auto& l : logs) logged |= l.find("declined badly") != std::string::npos;
    EXPECT_TRUE(logged);
}

// Texts from outside (a player's name, a message) reach the dialog as they were typed: markup in
// them shows literally and cannot restyle or end the dialog's own format.
TEST_F(MenuNavigation, TheDialogShowsEveryHandedTextAsTypedInItsOwnFormat) {
    engine::Text* message = dialog->richTextRequest.Get();
    message->SetFontSize(28);
    message->SetColor(engine::Color::yellow);
    const std::string hostile = "Kick <b>Eve</b></noparse><color=#FF0000> <style=\"Title\">now</style>?";
    const std::string yes = "<size=200>Yes", no = "No</b><u>";
    ui->ShowDialog(hostile, yes, no, nullptr, nullptr);
    engine::TextFormat own;
    own.size = 28;
    own.color = engine::Color::yellow;
    struct Label {
        engine::Text* text;
        std::string typed;
        engine::TextFormat format;
    };
    for (const Label& l : {Label{message, hostile, own}, Label{dialog->textConfirm.Get(), yes, {}},
                           Label{dialog->textDecline.Get(), no, {}}}) {
        SCOPED_TRACE(l.typed);
        EXPECT_EQ(l.text->plainText(), l.typed);
        ASSERT_EQ(l.text->spans().size(), 1u) << "one format over the whole text";
        EXPECT_EQ(l.text->spans()[0].format, l.format);
    }

    // A label that reads no markup shows the text unchanged, with nothing added to it.
    message->SetRichText(false);
    ui->ShowDialog(hostile, "OK", "", nullptr, nullptr);
    EXPECT_EQ(message->text(), hostile);
    ui->AnswerDialog(true);
}

TEST_F(MenuNavigation, BackOnHomeAsksToQuitAfterClosingAnOpenDialog) {
    ui->ShowDialog("Notice", "OK", "", nullptr, nullptr);
    ui->GoBack();
    EXPECT_FALSE(dialog->IsShown()) << "the open dialog closes first";
    EXPECT_FALSE(engine::Application::quitRequested());
    ui->GoBack();
    ASSERT_TRUE(dialog->IsShown());
    EXPECT_TRUE(dialog->buttonDecline->gameObject()->activeSelf());
    ui->AnswerDialog(true);
    EXPECT_TRUE(engine::Application::quitRequested());
    engine::Application::Reset();
}

}  // namespace
}  // namespace VDR::uitest
