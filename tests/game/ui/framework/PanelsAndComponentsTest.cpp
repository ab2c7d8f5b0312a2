// Notification pop-ups through the notifications manager, the small components (safe area,
// version label, loading icon), the UI buttons, and the revive screen's panels and glow.
#include <gtest/gtest.h>

#include "game/audio/SoundsContainer.h"
#include "game/ui/framework/CanvasBoundsSetter.h"
#include "game/ui/framework/LoadingAnimator.h"
#include "game/ui/framework/NotificationPanel.h"
#include "game/ui/framework/ReviveUiManager.h"
#include "game/ui/framework/UIButtons.h"
#include "game/ui/framework/UIManagerMenu.h"
#include "game/ui/framework/VersionVisualizer.h"
#include "game/ui/hud/NotificationsManager.h"
#include "platform/engine/Resources.h"
#include "platform/engine/system/Application.h"
#include "platform/engine/system/Screen.h"
#include "tests/game/ui/framework/UiRig.h"
#include "tests/support/EngineTest.h"

namespace VDR::uitest {
namespace {

using engine::Time;

class PanelsTest : public enginetest::EngineTest {
protected:
    // The content directory must be set before the base SetUp starts the engine. The last
    // argument, 1, overwrites a value already in the environment, so the tests read the source
    // tree's content whatever the shell has set.
    void SetUp() override {
        setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
        EngineTest::SetUp();
    }
    // Tests here change the screen size and the application version, which are global state.
    // Without the resets the next test in the same process would start with them.
    void TearDown() override {
        engine::Screen::Reset();
        engine::Application::Reset();
        EngineTest::TearDown();
    }
    // A manager whose currency gains (3) update their pop-up and whose kills by the local player
    // (15) replace what their container holds; both in one container.
    NotificationsManager* Notices() {
        engine::GameObject* root = UiObject("HUD", nullptr);
        engine::GameObject* container = UiObject("PopUps", root);
        root->SetActive(false);  // the table is built on wake-up, from the settings
        auto* m = root->AddComponent<NotificationsManager>();
        const engine::TemplateRef popUp(engine::Resources::LoadOrThrow("NotificationPopUp"));
        m->currencyGainedTemplate = m->killByLocalPlayerTemplate = popUp;
        m->messageContainer = m->personalContainer = container->transform();
        root->SetActive(true);
        return m;
    }
    static constexpr int kUpdates = 3, kReplaces = 15;
    // With an empty text the pop-up shows its running total; a text given here is shown in its
    // place.
    static void Notice(NotificationsManager* m, int kind, float value, const std::string& text = "") {
        m->ShowNotification(kind, value, text, "", "", engine::Color::white, engine::Color::white, false);
    }
    // Takes a snapshot of the enabled pop-ups as plain pointers. Call it again after stepping
    // frames, since a panel that has ended drops out of the list.
    static std::vector<NotificationPanelPopUp*> PopUps() {
        std::vector<NotificationPanelPopUp*> out;
        for (NotificationPanel* p : NotificationPanel::EnabledPanels())
            if (auto* pop = dynamic_cast<NotificationPanelPopUp*>(p)) out.push_back(pop);
        return out;
    }
};

TEST_F(PanelsTest, PopUpsAddUpPopInOnceAndLeaveOnRealTimeAfterTheirLastUpdate) {
    NotificationsManager* m = Notices();
    Time::PushPause();  // real time: a paused game does not hold them
    Notice(m, kUpdates, 5);
    Frames(10);
    // Ten frames are only 0.2 s, so the first pop-up still has time left. The second gain joins
    // it, 5 + 3 = 8, instead of opening another panel.
    Notice(m, kUpdates, 3);
    ASSERT_EQ(PopUps().size(), 1u);
    NotificationPanelPopUp* pop = PopUps()[0];
    EXPECT_EQ(pop->varText->text(), "8");
    EXPECT_EQ(pop->popInsPlayed, 1) << "an update with time left keeps the look";

    // It ends a frame plus maxShowTime after the last update, popping out once on the way.
    const int lifeFrames = static_cast<int>(pop->maxShowTime / kFrame + 0.5);
    // lifeFrames is rounded to the nearest whole frame by the added 0.5, so a quotient of 99.9999
    // counts as 100 and not 99. At this point the pop-out has played but the panel is still
    // enabled, which is the window the next update needs.
    Frames(lifeFrames);
    ASSERT_EQ(PopUps().size(), 1u);
    EXPECT_EQ(pop->popOutsPlayed, 1);
    // An update inside the last half second pops it in again.
    Notice(m, kUpdates, 1);
    EXPECT_EQ(pop->popInsPlayed, 2);
    EXPECT_EQ(pop->varText->text(), "9");
    // The late update restarted the full show time, so the panel lasts these frames and plays a
    // second pop-out. It goes in the single frame after them, so pop is not used beyond that.
    Frames(lifeFrames + 1);
    EXPECT_EQ(pop->popOutsPlayed, 2);
    Frames(1);
    EXPECT_TRUE(PopUps().empty());
    Time::PopPause();

    // A text wins over the total; the total still grows.
    Notice(m, kUpdates, 2, "Double kill");
    // The earlier panel has gone, so this is a new one with a total of its own: 2, not 9 + 2 = 11.
    ASSERT_EQ(PopUps().size(), 1u);
    EXPECT_EQ(PopUps()[0]->varText->text(), "Double kill");
    EXPECT_EQ(PopUps()[0]->total, 2);
}

TEST_F(PanelsTest, ReplacingInOneFrameFindsTheSameOldPanelSoTwoRemain) {
    NotificationsManager* m = Notices();
    Notice(m, kReplaces, 1);
    Frames(1);
    // No frame runs between these two notices, so the second still finds the panel showing 1 and
    // not the one just added. That old panel goes, and those for 2 and 3 stay.
    Notice(m, kReplaces, 2);
    Notice(m, kReplaces, 3);
    Frames(1);
    EXPECT_EQ(PopUps().size(), 2u);
}

TEST_F(PanelsTest, SafeAreaAnchorsFollowTheScreenAndAScreenOfNoSizeLeavesThem) {
    struct Case {
        int width, height;
        engine::Rect area;
        engine::Vector2 min, max;
    };
    // Anchors are the area's edges divided by the screen size, with the area given as x, y, width
    // and height. In the first case the top is 2260 / 2340 = 0.965812. In the second the left is
    // 80 / 2340 = 0.034188 and the right is (80 + 2180) / 2340 = 0.965812. The last case has no
    // size to divide by, so it expects the starting anchors.
    for (const Case& c : {Case{1080, 2340, {0, 0, 1080, 2260}, {0, 0}, {1, 0.965812f}},
                          Case{2340, 1080, {80, 0, 2180, 1080}, {0.034188f, 0}, {0.965812f, 1}},
                          Case{0, 0, {0, 0, 0, 0}, {0.25f, 0.25f}, {0.75f, 0.75f}}}) {
        engine::Screen::SetResolution(c.width, c.height);
        engine::GameObject* panel = UiObject("Panel", nullptr);
        auto* rect = panel->GetComponent<engine::RectTransform>();
        // These starting anchors differ from the results of both real screens, so an anchor that
        // was never written shows up as a failure.
        rect->SetAnchors({0.25f, 0.25f}, {0.75f, 0.75f});
        engine::GameObject* go = engine::GameObject::Create("Bounds");
        // Kept inactive until its list is filled, so the setter does not wake with nothing to
        // adjust.
        go->SetActive(false);
        auto* setter = go->AddComponent<CanvasBoundsSetter>();
        // The empty second entry must be passed over without failing.
        setter->rectTransforms = {rect, {}};
        go->SetActive(true);
        setter->ApplySafeArea(c.area);
        EXPECT_NEAR(rect->anchorMin().x, c.min.x, 1e-5) << c.width;
        EXPECT_NEAR(rect->anchorMin().y, c.min.y, 1e-5) << c.width;
        EXPECT_NEAR(rect->anchorMax().x, c.max.x, 1e-5) << c.width;
        EXPECT_NEAR(rect->anchorMax().y, c.max.y, 1e-5) << c.width;
    }
}

TEST_F(PanelsTest, VersionLabelAndLoadingIconAndButtons) {
    engine::Application::SetVersion("1.4");
    engine::GameObject* label = UiObject("Version", nullptr);
    label->SetActive(false);
    auto* v = label->AddComponent<VersionVisualizer>();
    v->versionText = label->AddComponent<engine::Text>();
    label->SetActive(true);
    engine::GameObject::Create("NoLabel")->AddComponent<VersionVisualizer>();  // nothing, no failure
    auto* icon = UiObject("Spinner", nullptr)->AddComponent<LoadingAnimator>();
    Frames(1);
    EXPECT_EQ(v->versionText->text(), "v.1.4");
    // The icon has already turned during the first frame, so its angle is set to zero before the
    // measured second begins.
    icon->transform()->SetLocalEulerAngles({0, 0, 0});
    Time::SetTimeScale(0.5f);
    Frames(50);  // 1 s of real time at half speed
    // The icon turns 90 degrees per real second. If it followed game time, half speed would leave
    // it at 45.
    EXPECT_NEAR(icon->transform()->localEulerAngles().z, 90, 0.01);
    Time::SetTimeScale(1);

    // Buttons: open a panel (twice changes nothing), change the screen, go back, click.
    engine::GameObject* root = UiObject("MenuUI", nullptr);
    AddScreen(root, ScreenId::MainMenu, true);
    AddScreen(root, ScreenId::Screen15);
    auto* ui = root->AddComponent<UIManagerMenu>();
    ui->confirmDialog = AddDialog(root);
    UISingleScreenBase* panel = AddPanel(root, "Panel");
    engine::Button* open = AddButton(root, "Open");
    auto* opener = open->gameObject()->AddComponent<ButtonActivateSingleScreen>();
    opener->screen = panel;
    engine::Button* change = AddButton(root, "Change");
    change->gameObject()->AddComponent<ButtonChangeModeUI>()->targetScreen = ScreenId::Screen15;
    engine::Button* back = AddButton(root, "Back");
    back->gameObject()->AddComponent<ButtonGoBack>();
    back->gameObject()->AddComponent<ButtonClickSound>();
    Frames(1);
    open->Press();
    open->Press();
    EXPECT_TRUE(panel->IsShown());
    // The second press must not add the panel again. With two entries, one press of Back would not
    // empty the list.
    EXPECT_EQ(ui->openSingleScreens.size(), 1u);
    back->Press();
    EXPECT_FALSE(panel->IsShown());
    // This matters for the next steps, because the later press of Back must work without any
    // frames in between.
    EXPECT_FALSE(ui->backCooldownActive) << "a click starts no cooldown";
    change->Press();
    EXPECT_EQ(ui->CurrentScreenId(), ScreenId::Screen15);
    // The panel is already closed, so this press goes back from the screen itself to the one
    // before it.
    back->Press();
    EXPECT_EQ(ui->CurrentScreenId(), ScreenId::MainMenu);

    // No click sound within 0.1 s of the last sound effect.
    SoundsContainer* sounds = SoundsContainer::GetInstance();
    ASSERT_NE(sounds, nullptr);
    sounds->lastSfxTime = Time::unscaledTime();
    const float before = sounds->lastSfxTime;
    back->Press();
    EXPECT_EQ(sounds->lastSfxTime, before);
}

TEST_F(PanelsTest, RevivePanelsShowOnChangeAndTheGlowPulses) {
    engine::GameObject* root = UiObject("GameUI", nullptr);
    engine::GameObject* knocked = UiObject("Knocked", root);
    engine::GameObject* reviveP = UiObject("Revive", root);
    auto* revive = root->AddComponent<ReviveUiManager>();
    revive->knockedPanel = knocked;
    revive->revivePanel = reviveP;
    revive->knockedGlow = UiObject("Glow", knocked)->AddComponent<engine::Image>();
    revive->knockedGlow->SetColor({1, 0.2f, 0.2f, 0.7f});
    revive->knockedLifetimeIndicator = UiObject("Fill", knocked)->AddComponent<engine::Image>();
    // The component was added to an active root before its panels were assigned; this first frame
    // is where it hides them both.
    Frames(1);
    EXPECT_FALSE(knocked->activeSelf());
    EXPECT_FALSE(reviveP->activeSelf()) << "hidden at start even though the scene had it on";

    ReviveUiManager::ShowKnockedPanel(true);
    EXPECT_TRUE(knocked->activeSelf());
    // One pulse lasts a second: dark at 0, half bright at 0.25, full at 0.5 and dark again at 1.
    for (const auto& [clock, alpha] : {std::pair{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}, {0.25f, 0.5f}})
        EXPECT_NEAR(ReviveUiManager::Pulse(clock), alpha, 1e-5) << clock;
    // 25 frames of 0.02 s bring the glow's clock to 0.5, the peak of the pulse. The pulse replaces
    // the authored alpha of 0.7 and does not scale it.
    Frames(25);  // half a second of pulse
    EXPECT_NEAR(revive->knockedGlow->color().a, 1, 1e-3);
    EXPECT_FLOAT_EQ(revive->knockedGlow->color().r, 1) << "the channels stay as authored";
    // A clock this large is sent back to its start on the next frame, where the pulse is 0.
    revive->glowTime = 30000;
    Frames(1);
    EXPECT_NEAR(revive->knockedGlow->color().a, 0, 1e-5) << "the clock wraps";

    ReviveUiManager::SetKnockedTimeFill(5, 10);
    EXPECT_FLOAT_EQ(revive->knockedLifetimeIndicator->fillAmount(), 0.5f);
    // A total this close to zero is ignored and the fill keeps its last value of 5 / 10. Dividing
    // by it would ask for a fill of 10000.
    ReviveUiManager::SetKnockedTimeFill(5, 0.0005f);
    EXPECT_FLOAT_EQ(revive->knockedLifetimeIndicator->fillAmount(), 0.5f);

    // Without a knocked local character, giving up does nothing.
    revive->OnGiveUpButton();
}

}  // namespace
}  // namespace VDR::uitest
