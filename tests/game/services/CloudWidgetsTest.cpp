/*
 * Presses the sign-in and save buttons of the cloud services and checks what the widgets show
 * before, during and after the work they start. A press only begins a sign-in, so the tests look
 * at the widgets at once for the busy state and again after Settle for the final one. The counts
 * in games->calls tell how often the service was really reached, which the widgets alone cannot
 * show.
 */
#include "game/localization/LocalizationDataReferences.h"
#include "game/services/GPGSButtons.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"
#include "tests/game/services/CloudFixture.h"

namespace VDR::test {
namespace {

class CloudWidgetsTest : public CloudFixture {
protected:
    ButtonGPGSSignIn* SignInButton() {
        auto* go = engine::GameObject::Create("SignIn");
        // The object stays inactive until every field is filled, so the component finds its texts,
        // images and sprite names in place when it is activated. Activating it earlier would let
        // it run with null references.
        go->SetActive(false);
        auto* b = go->AddComponent<ButtonGPGSSignIn>();
        b->button = go->AddComponent<engine::Button>();
        b->statusText = engine::GameObject::Create("Caption")->AddComponent<engine::Text>();
        b->statusIcon = engine::GameObject::Create("Icon")->AddComponent<engine::Image>();
        b->background = engine::GameObject::Create("Background")->AddComponent<engine::Image>();
        b->connectionStatusObject = engine::GameObject::Create("Spinner");
        b->connectedSprite = "cloud_on";
        b->disconnectedSprite = "cloud_off";
        b->connectedColor = engine::Color::green;
        b->disconnectedColor = engine::Color::red;
        go->SetActive(true);
        return b;
    }
    // Takes a pointer to a member so that one helper serves every caption record. A record without
    // a translation gives "?", which then has to match the caption like any other text.
    static std::string Text(const LocalizationData* LocalizationDataReferences::*record) {
        return (LocalizationDataReferences::GetInstance()->*record)->TranslatedName().value_or("?");
    }
};

TEST_F(CloudWidgetsTest, TheSignInButtonShowsTheSignInStateAndSignsInAndOut) {
    ButtonGPGSSignIn* b = SignInButton();
    EXPECT_EQ(b->statusText->text(), Text(&LocalizationDataReferences::signInLD));
    EXPECT_EQ(b->background->color(), engine::Color::red);
    EXPECT_EQ(b->statusIcon->sprite()->name, "cloud_off");
    EXPECT_FALSE(b->connectionStatusObject->activeSelf());

    b->button->Press();
    EXPECT_TRUE(b->connectionStatusObject->activeSelf());
    EXPECT_EQ(b->statusText->text(), Text(&LocalizationDataReferences::signingInLD));
    b->button->Press();  // a second tap while signing in starts nothing
    Settle();
    // Two presses but one call: the second press fell into the running sign-in.
    EXPECT_EQ(games->calls["authenticate"], 1);
    EXPECT_EQ(b->statusText->text(), Text(&LocalizationDataReferences::signedInLD));
    EXPECT_EQ(b->background->color(), engine::Color::green);
    EXPECT_EQ(b->statusIcon->sprite()->name, "cloud_on");

    b->button->Press();  // signs out
    // There is no Settle after this press: signing out has to show in the flag, the caption and
    // the icon by the time Press returns.
    EXPECT_FALSE(GPGSManager::IsAuthenticated());
    EXPECT_EQ(b->statusText->text(), Text(&LocalizationDataReferences::signInLD));
    EXPECT_EQ(b->statusIcon->sprite()->name, "cloud_off");
}

TEST_F(CloudWidgetsTest, TheStatusIconGivesWayToTheSyncIndicatorWhileAStepRuns) {
    auto* go = engine::GameObject::Create("Status");
    auto* icon = go->AddComponent<GPGSStatusVizualizer>();
    icon->statusImage = go->AddComponent<engine::Image>();
    icon->syncIndicatorGo = engine::GameObject::Create("Syncing");
    icon->connectedColor = engine::Color::green;
    icon->disconnectedColor = engine::Color::red;
    // The component was added to an active object before its fields were set. Switching the object
    // off and on gives it a fresh activation with all fields filled.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_FALSE(icon->syncIndicatorGo->activeSelf());

    // The save button signs a signed-out player in, and the sign-in starts the sync.
    auto* save = engine::GameObject::Create("Save");
    save->AddComponent<engine::Button>();
    save->AddComponent<ButtonGPGSSaveGame>();
    engine::Runtime::Step(1.0 / 60);
    save->GetComponent<engine::Button>()->Press();
    // Bounds the wait at 60 frames of 1/60 s, one second of game time. If the sync never becomes
    // busy the loop still ends, and the indicator check below fails instead of the test hanging.
    int busyFrames = 0;
    while (!GPGSManager::cloudBusy && busyFrames < 60) engine::Runtime::Step(1.0 / 60), ++busyFrames;
    EXPECT_TRUE(icon->syncIndicatorGo->activeSelf());
    EXPECT_FALSE(icon->statusImage->enabled());
    Settle();
    EXPECT_FALSE(icon->syncIndicatorGo->activeSelf());
    EXPECT_TRUE(icon->statusImage->enabled());
    EXPECT_EQ(icon->statusImage->color(), engine::Color::green);
    // One press of the save button ends in two commits once everything has settled.
    EXPECT_EQ(games->calls["commit"], 2);
}

}  // namespace
}  // namespace VDR::test
