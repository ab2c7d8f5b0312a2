/*
 * Runs rewarded videos through a scripted ad service that sets how long a load takes, how long the
 * video is watched and whether it finishes. The fixture stores a consent answer, initialises the
 * manager and steps frames until a video is loaded; a test then shows it and steps past its end.
 * Results are read from the balance, the count of status events, and the state of buttons and
 * screens. The script and the consent must be in place before the ads are initialised, because
 * that is when consent reaches the service.
 */
#include "game/core/EventsManager.h"
#include "game/progress/PhysicsStaticManager.h"
#include "game/services/AiStateSwitcher.h"
#include "game/services/DataPrivacyManager.h"
#include "game/services/OnlineServices.h"
#include "game/ui/framework/UIManagerMenu.h"
#include "game/ui/framework/UISingleScreenBase.h"
#include "game/ui/hud/NotificationsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/system/Application.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "tests/game/data/DataFixture.h"
#include "tests/game/ui/hud/HudFixture.h"

namespace VDR::test {
namespace {

// Frames of 1/64 s keep every game time exact, so the 15-second rule is tested at its edge.
constexpr double kFrame = 1.0 / 64;

// Counts the status events. It is registered as an object with a member function, and the same
// pair is needed to remove it again.
struct AdEvents {
    int count = 0;
    void On() { ++count; }
};

class AdsTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        EventsManager::AddRewardedAdStatusChangedListener({&events, &AdEvents::On});
    }
    // The listener points into this fixture, so it has to be removed before the fixture goes.
    void TearDown() override {
        EventsManager::RemoveRewardedAdStatusChangedListener({&events, &AdEvents::On});
        DataFixture::TearDown();
    }
    // The manager set up with consent `status`, its first video loaded.
    AiStateSwitcher* Ready(int status, double watch, bool finished) {
        // A negative status removes the stored answer, which is how a player who was never asked
        // looks. That differs from a stored 0.
        if (status >= 0)
            DataPrivacyManager::SetConsentStatus(status);
        else
            engine::Prefs::DeleteKey("DATA_PRIVACY_CONSENT_STATUS");
        // Loading takes one second, then come the watched time and whether the video counts as
        // finished.
        OnlineServices::Ads().script = {1.0, watch, finished};
        AiStateSwitcher* m = AiStateSwitcher::GetInstance();
        m->InitializeAds();
        while (!AiStateSwitcher::IsRewardedVideoLoaded()) engine::Runtime::Step(kFrame);
        // The manager handles what the service reported on a frame of its own, so one more step
        // makes sure the load event has been raised.
        engine::Runtime::Step(kFrame);
        return m;
    }
    // At 64 frames a second 15.25 s is exactly 976 frames; the 0.5 rounds other lengths to the
    // nearest frame.
    static void Seconds(double s) { engine::Runtime::StepFrames(static_cast<int>(s * 64 + 0.5), kFrame); }
    static int Balance() { return PhysicsStaticManager::Instance()->GetBalance(); }
    AdEvents events;
};

TEST_F(AdsTest, AWatchedVideoPaysTenAndAnUnfinishedOneOnlyAfterFifteenSeconds) {
    testsupport::AddHudNotifications();
    AiStateSwitcher* m = Ready(2, 2.0, true);
    EXPECT_EQ(events.count, 1);  // the load
    m->ShowRewardedVideo();
    Seconds(2);
    EXPECT_EQ(Balance(), 10);
    EXPECT_EQ(events.count, 2);
    ASSERT_FALSE(NotificationsManager::GetInstance()->panels.empty());
    EXPECT_EQ(NotificationsManager::GetInstance()->panels.back().value, 10);

    // Exactly 15 s pays nothing and 15.1 s pays ten: an unfinished video must have been watched
    // for more than fifteen seconds. Both are closed by 15.25 s.
    for (auto [watch, paid] : {std::pair{15.0, 0}, {15.1, 10}}) {
        engine::Runtime::Reset();
        // The reset starts the game over, so the listener is registered again and its count begins
        // at 0.
        EventsManager::AddRewardedAdStatusChangedListener({&events, &AdEvents::On});
        events.count = 0;
        AiStateSwitcher* mm = Ready(2, watch, false);
        const int before = Balance();
        mm->ShowRewardedVideo();
        Seconds(15.25);
        EXPECT_EQ(Balance() - before, paid) << watch;
        EXPECT_EQ(events.count, 2) << watch;  // the load, and the close whether paid or not
    }

    // A load and a close before one frame: the event twice, the close first.
    AiStateSwitcher* m2 = AiStateSwitcher::GetInstance();
    events.count = 0;
    // Set by hand, as if the service had reported both between two frames. One step must handle
    // both and clear all three flags, or the next frame would act on them again.
    m2->videoLoadedPending = m2->videoClosedPending = m2->videoFinished = true;
    engine::Runtime::Step(kFrame);
    EXPECT_EQ(events.count, 2);
    EXPECT_FALSE(m2->videoLoadedPending || m2->videoClosedPending || m2->videoFinished);
}

TEST_F(AdsTest, ConsentDecidesTheNetworksAndAnUnaskedPlayerIsAskedFirst) {
    // Only status 2 counts as consent and leaves more networks enabled, with 10 disabled instead
    // of 13. A stored 0 and the unknown 7 are treated like the refusal, 1.
    const struct {
        int status;
        std::size_t disabled;
        bool consent;
    } cases[] = {{1, 13, false}, {2, 10, true}, {0, 13, false}, {7, 13, false}};
    for (const auto& c : cases) {
        engine::Runtime::Reset();
        Ready(c.status, 2, true);
        EXPECT_EQ(OnlineServices::Ads().disabledNetworks().size(), c.disabled) << c.status;
        EXPECT_EQ(OnlineServices::Ads().consent(), c.consent) << c.status;
        EXPECT_EQ(OnlineServices::Ads().appKey().size(), 48u);
    }

    engine::Runtime::Reset();
    auto* ui = engine::GameObject::Create("Menu")->AddComponent<UIManagerMenu>();
    engine::GameObject* consent = engine::GameObject::Create("Consent");
    consent->SetActive(false);
    ui->consentScreen = consent->AddComponent<UISingleScreenBase>();
    AiStateSwitcher* m = Ready(-1, 2, true);  // nothing stored: not asked
    // With no answer stored this opens the consent screen in place of the video. Nothing is paid
    // and the loaded video is not used up, so it can be shown as soon as the player agrees.
    m->ShowRewardedVideo();
    EXPECT_TRUE(ui->consentScreen->IsShown());
    Seconds(3);
    EXPECT_EQ(Balance(), 0);
    EXPECT_TRUE(AiStateSwitcher::IsRewardedVideoLoaded());
    DataPrivacyManager::SetConsentStatus(2);
    m->ShowRewardedVideo();
    Seconds(3);
    EXPECT_EQ(Balance(), 10);
    EXPECT_FALSE(OnlineServices::Ads().consent());  // the answer reaches the service at the next start
}

TEST_F(AdsTest, TheWatchAdButtonFollowsTheVideoAndThePrivacyButtonsDoTheirOneThing) {
    AiStateSwitcher::GetInstance();
    OnlineServices::Ads().script = {1.0, 2.0, true};
    DataPrivacyManager::SetConsentStatus(2);
    // Unlike Ready, this does not wait for the load, because the button's loading state is to be
    // seen first.
    AiStateSwitcher::GetInstance()->InitializeAds();

    auto* go = engine::GameObject::Create("WatchAd");
    // Kept inactive until its fields are set, since enabling the button is what first updates the
    // panel and the text.
    go->SetActive(false);
    auto* b = go->AddComponent<AiStateSwitchButton>();
    b->button = go->AddComponent<engine::Button>();
    b->loadingPanel = engine::GameObject::Create("Loading");
    b->watchAdText = engine::GameObject::Create("Text")->AddComponent<engine::Text>();
    go->SetActive(true);
    EXPECT_TRUE(b->loadingPanel->activeSelf());
    EXPECT_FALSE(b->watchAdText->enabled());
    b->button->Press();  // nothing ready: no handler
    Seconds(1.25);
    EXPECT_FALSE(b->loadingPanel->activeSelf());
    EXPECT_TRUE(b->watchAdText->enabled());
    b->button->Press();
    Seconds(2.25);
    EXPECT_EQ(Balance(), 10);
    // The video closed after 2 s and only a quarter of a second has passed since, while the next
    // load takes a full one.
    EXPECT_TRUE(b->loadingPanel->activeSelf());  // until the next one loads

    // A button enabled while a video is ready shows it at once.
    Seconds(1.25);
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(b->watchAdText->enabled());

    std::vector<std::string> opened;
    // Catches the address that would be opened, taken from the last argument, so no browser is
    // started.
    engine::Application::SetLauncher([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    auto* privacy = engine::GameObject::Create("Privacy");
    privacy->AddComponent<engine::Button>();
    privacy->AddComponent<PrivacyPolicyButton>();
    auto* refuse = engine::GameObject::Create("Refuse");
    refuse->AddComponent<engine::Button>();
    refuse->AddComponent<DataPrivacySettingsButtonHelper>();
    // Gives the two helpers a frame to start and attach themselves to their buttons before these
    // are pressed.
    engine::Runtime::Step(kFrame);
    privacy->GetComponent<engine::Button>()->Press();
    refuse->GetComponent<engine::Button>()->Press();
    // A single entry also proves that the refusing button opens nothing.
    EXPECT_EQ(opened, std::vector<std::string>{OnlineServices::Config().privacyPolicyUrl});
    EXPECT_EQ(DataPrivacyManager::GetConsentStatus(), 1);  // declined, though it was granted
}

}  // namespace
}  // namespace VDR::test
