// Health bars: the screen bar's trail and warning, the hovering bar's showing, fading, view test
// and placement, and the manager that hands bars out, recolours, shows and removes them.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/actor/ActorVisibilityChecker.h"
#include "game/core/GameConstants.h"
#include "game/core/Session.h"
#include "game/scene/VisualEffectsContainer.h"
#include "game/ui/hud/HealthBarHover.h"
#include "platform/engine/system/Screen.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "tests/game/actor/ActorTest.h"
#include "tests/game/ui/hud/HudFixture.h"

namespace VDR::hudtest {
namespace {

using actortest::ActorTest;
using actortest::kFrame;
using engine::GameObject;
using engine::Vector3;
using testsupport::FramesFor;

class Bars : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        engine::Screen::SetResolution(1920, 1080);
        Session::SetLocalPlayerId(kLocal);
        Session::SetLocalTeamId(0);
        testsupport::AddHudHealthBars();
        Floor();
    }
    void TearDown() override {
        engine::Screen::Reset();
        ActorTest::TearDown();
    }
    // An actor whose bar anchor the camera sees straight ahead from 10 units, with its bar.
    HealthBarHover* InView(int playerId, int teamId, const char* templateName = "ActorNpcEnemy") {
        if (!camera) camera = testsupport::MainCamera({0, 0, -10});  // the bars take it at set-up
        actor = Spawn(templateName, {0, 0, 0}, playerId, teamId);
        Frames(2);
        auto* bar = dynamic_cast<HealthBarHover*>(actor->healthBar.TryGet());
        if (!bar) return nullptr;
        anchor = actor->components->healthBarAnchor.TryGet();
        LookFrom(0);
        // The view test alone decides here, not the renderer's culling of the body.
        if (ActorVisibilityChecker* v = actor->components->visibilityChecker.TryGet())
            engine::DestroyImmediate(v);
        bar->SetValue(false, 100, 100);
        Frames(1);
        return bar;
    }
    // The camera looks at the anchor from `degrees` off its forward.
    void LookFrom(float degrees) {
        const float r = degrees * std::numbers::pi_v<float> / 180;
        camera->transform()->SetPosition(anchor->position() - Vector3{std::sin(r), 0, std::cos(r)} * 10);
    }
    static constexpr int kLocal = 1;
    ActorData* actor = nullptr;
    engine::Transform* anchor = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(Bars, TheTrailHoldsThroughDropsThenShrinksAtOneBarASecond) {
    GameObject* screen = testsupport::FromTemplate("HudScreenBars");
    HealthBar& bar = *screen->transform()->Find("HealthBar")->gameObject()->GetComponent<HealthBar>();
    bar.SetValue(false, 100, 100);
    EXPECT_FALSE(bar.trailActive) << "the first value draws the fill only";
    EXPECT_FLOAT_EQ(bar.fill->fillAmount(), 1);
    for (float health : {80.0f, 60.0f, 40.0f}) {
        bar.SetValue(false, health, 100);
        Frames(FramesFor(0.3, kFrame));
    }
    // 0.3 s after the last drop the trail still holds the fraction from before the first.
    EXPECT_TRUE(bar.fillVizualization->enabled());
    EXPECT_NEAR(bar.fillVizualization->fillAmount(), 1, 1e-5);
    EXPECT_FLOAT_EQ(bar.fill->fillAmount(), 0.4f);
    Frames(FramesFor(0.2 + 0.3, kFrame));  // the hold is over; 0.3 of a bar shrunk
    EXPECT_NEAR(bar.trailValue, 0.7f, 0.05f);
    Frames(FramesFor(0.4, kFrame));
    EXPECT_FALSE(bar.trailActive);
    EXPECT_FALSE(bar.fillVizualization->enabled());

    // A warning fades over a second; a second one restarts it.
    bar.ShowWarning(0.3f);
    Frames(FramesFor(0.5, kFrame));
    bar.ShowWarning(0.6f);
    Frames(1);
    EXPECT_FLOAT_EQ(bar.fillWarning->fillAmount(), 0.6f);
    EXPECT_NEAR(bar.warningCg->alpha(), 1, 0.05f);
    Frames(FramesFor(1.0, kFrame) + 1);
    EXPECT_FALSE(bar.fillWarning->enabled());
    bar.SetValue(false, 5, 0);  // no maximum: unchanged
    EXPECT_FLOAT_EQ(bar.fill->fillAmount(), 0.4f);
}

TEST_F(Bars, AnEnemyHitInViewShowsASecondFadesAndHidesAtTwoSeconds) {
    HealthBarHover* bar = InView(GameConstants::ENEMY_PLAYER_ID, 5);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->healthBarStateFact, HealthBarState::Hidden);
    EXPECT_EQ(bar->fill->color(), VisualEffectsContainer::GetInstance()->enemyHealthBarColor);
    bar->SetValue(true, 80, 100);
    Frames(1);
    EXPECT_EQ(bar->healthBarStateFact, HealthBarState::Shown);
    EXPECT_TRUE(bar->graphicsPanel->activeSelf());
    // Placed a twentieth of the height above the anchor's screen point, the name above that.
    EXPECT_NEAR(bar->barOffset.y, 54, 1e-3);
    EXPECT_NEAR(bar->nameOffset.y, 56.7f, 1e-3);
    const Vector3 point = camera->WorldToScreenPoint(anchor->position());
    EXPECT_NEAR(bar->transform()->position().y, point.y + 54, 0.01f);
    Frames(FramesFor(0.9, kFrame));
    EXPECT_FLOAT_EQ(bar->canvasGroup->alpha(), 1);
    Frames(FramesFor(0.6, kFrame));
    EXPECT_NEAR(bar->canvasGroup->alpha(), 0.5f, 0.05f);
    Frames(FramesFor(0.6, kFrame));
    EXPECT_EQ(bar->healthBarStateFact, HealthBarState::Hidden);

    // Out of view a hit only moves the fill, and the bar stays hidden when it comes back.
    LookFrom(90);
    Frames(1);
    bar->SetValue(true, 60, 100);
    Frames(1);
    EXPECT_EQ(bar->healthBarStateFact, HealthBarState::OutOfView);
    EXPECT_EQ(bar->transform()->position(), Vector3(-5000, -5000, 0));
    LookFrom(0);
    Frames(1);
    EXPECT_EQ(bar->healthBarStateFact, HealthBarState::Hidden);
    EXPECT_FLOAT_EQ(bar->fill->fillAmount(), 0.6f);

    // The view cone ends at 60 degrees.
    bar->ShowFor(5);
    LookFrom(61);
    Frames(1);
    EXPECT_EQ(bar->healthBarStateFact, HealthBarState::OutOfView);
    LookFrom(59.99f);
    Frames(1);
    EXPECT_EQ(bar->healthBarStateFact, HealthBarState::Shown);

    // ShowFor(5) shows 6 s, fading in the last one.
    bar->ShowFor(5);
    Frames(FramesFor(5.9, kFrame));
    EXPECT_EQ(bar->healthBarStateFact, HealthBarState::Shown);
    EXPECT_LT(bar->canvasGroup->alpha(), 0.2f);
    Frames(FramesFor(0.2, kFrame));
    EXPECT_EQ(bar->healthBarStateFact, HealthBarState::Hidden);

    // Without a camera nothing is in view, and nothing fails.
    engine::DestroyImmediate(camera->gameObject());
    bar->ShowFor(1);
    Frames(2);
    EXPECT_EQ(bar->healthBarStateFact, HealthBarState::OutOfView);
}

TEST_F(Bars, TheKnockedMarkerIsForFriendsAndTheNeutralColourComesFirst) {
    HealthBarHover* bar = InView(GameConstants::ENEMY_PLAYER_ID, 5);
    ASSERT_NE(bar, nullptr);
    const VisualEffectsContainer* vfx = VisualEffectsContainer::GetInstance();
    bar->Refresh(false, false, 5, true);
    EXPECT_EQ(bar->fill->sprite()->name, bar->spriteKnocked);
    EXPECT_FALSE(bar->knockedIndicatorGo->activeSelf());
    bar->Refresh(true, false, 0, true);
    EXPECT_TRUE(bar->knockedIndicatorGo->activeSelf());
    EXPECT_EQ(bar->indicatorImage->color(), vfx->allyHealthBarColor);
    bar->Refresh(true, true, GameConstants::NEUTRAL_TEAM_ID, false);
    EXPECT_EQ(bar->fill->color(), vfx->neutralHealthBarColor);
    EXPECT_EQ(bar->fill->sprite()->name, bar->spriteRegular);
    EXPECT_FALSE(bar->knockedIndicatorGo->activeSelf());
    // An own actor's bar stays shown; ShowFor keeps its length.
    bar->Refresh(false, true, 0, false);
    bar->ShowFor(5);
    EXPECT_EQ(bar->showTime, bar->ownShowTime);
}

TEST_F(Bars, TheManagerHandsOutRecoloursShowsTeamsAndRemovesSafely) {
    ObjectFinder* finder = testsupport::HudObjectFinder();
    GameObject* screen = testsupport::FromTemplate("HudScreenBars");
    finder->playerHealthBar = screen->transform()->Find("HealthBar")->gameObject()->GetComponent<HealthBar>();
    ActorData* me = Spawn("ActorPlayer", {0, 0, 20}, kLocal, 0);
    PlayerSpawner::SetLocalPlayer(me);
    HealthBarHover* ally = InView(GameConstants::ENEMY_PLAYER_ID, 1);
    ASSERT_NE(ally, nullptr);
    ActorData* allyActor = actor;
    ActorData* other = Spawn("ActorNpcEnemy", {3, 0, 0}, GameConstants::ENEMY_PLAYER_ID, 2);
    Frames(2);
    EXPECT_EQ(me->healthBar.TryGet(), finder->playerHealthBar.TryGet())
        << "the local player gets the screen bar";
    HealthBarsManager* m = HealthBarsManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->barCount(), 2u);
    ComponentFinder& allyParts = *allyActor->components;
    EXPECT_EQ(HealthBarsManager::GetOrCreateBar(allyParts), ally) << "one bar per actor";
    EXPECT_EQ(m->barCount(), 2u);
    const VisualEffectsContainer* vfx = VisualEffectsContainer::GetInstance();
    EXPECT_EQ(ally->fill->color(), vfx->enemyHealthBarColor);

    // The local team changes: the former enemies of team 1 become allies.
    Session::SetLocalTeamId(1);
    HealthBarsManager::RefreshAllBars();
    EXPECT_EQ(ally->fill->color(), vfx->allyHealthBarColor);

    // A team show: 3 s opaque, fading during the fourth.
    HealthBarsManager::ShowTeamBars(1, 3);
    auto* otherBar = dynamic_cast<HealthBarHover*>(other->healthBar.TryGet());
    ASSERT_NE(otherBar, nullptr);
    EXPECT_EQ(ally->showTime, 4);
    EXPECT_EQ(otherBar->showTime, otherBar->defaultShowTime) << "other teams are untouched";
    Frames(FramesFor(3.9, kFrame));
    EXPECT_EQ(ally->healthBarStateFact, HealthBarState::Shown);
    Frames(FramesFor(0.2, kFrame));
    EXPECT_EQ(ally->healthBarStateFact, HealthBarState::Hidden);

    // The anchor goes first: the bar destroys itself; the removal later fails nothing.
    engine::Ref<HealthBar> gone = ally;
    engine::DestroyImmediate(anchor->gameObject());
    Frames(2);
    EXPECT_EQ(gone.TryGet(), nullptr);
    HealthBarsManager::RemoveBar(*allyActor);
    EXPECT_EQ(m->barCount(), 1u);
    HealthBarsManager::RemoveBar(*me);  // the screen bar is never removed
    EXPECT_NE(finder->playerHealthBar.TryGet(), nullptr);
    Frames(1);
}

}  // namespace
}  // namespace VDR::hudtest
