// The match UI of a shipped arena in a real offline match: the respawn screen and its cooldown,
// the team switch, the pause panel on the back key and leaving through the dialog, and the result
// screen with nothing over it.
#include <gtest/gtest.h>

#include "game/actor/ActorData.h"
#include "game/actor/DamageReciever.h"
#include "game/data/GameDatabase.h"
#include "game/data/GameModeData.h"
#include "game/data/GameModeDataContainer.h"
#include "game/match/Director.h"
#include "game/match/PlayerSpawner.h"
#include "game/ui/ObjectFinder.h"
#include "game/ui/framework/UIManagerGame.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/UiDriver.h"
#include "tests/game/scene/ArenaFixture.h"

namespace VDR::arenatest {
namespace {

constexpr double kQuarter = 0.25;

class GameUiArena : public ArenaFixture {
protected:
    void Quarter(int n = 1) { engine::Runtime::StepFrames(n, kQuarter); }
    static const GameModeData* Mode(bool teams) {
        for (const GameModeData* m : GameDatabase::Get().gameModes)
            if (m->teamBasedGameMode == teams) return m;
        return nullptr;
    }
    // Starts the arena's own offline match in a mode with or without teams.
    UIManagerGame* Play(bool teams) {
        const GameModeData* mode = Mode(teams);
        if (!mode || !LoadThroughSceneLoader("ArenaColosseum", mode)) return nullptr;
        return UIManagerGame::Instance();
    }
    static bool RespawnReady(UIManagerGame& ui) { return ui.repawnButton->interactable(); }
    // Counts quarters until the respawn button unlocks (at most `limit`).
    int QuartersUntilReady(UIManagerGame& ui, int limit) {
        for (int i = 1; i <= limit; ++i) {
            Quarter();
            if (RespawnReady(ui)) return i;
        }
        return -1;
    }
    static void KillLocal() {
        ActorData* local = PlayerSpawner::LocalPlayer();
        ASSERT_NE(local, nullptr);
        auto* body = local->transform()->Find("HitBoxes/Body")->gameObject()->GetComponent<DamageReciever>();
        body->ApplyDamage(VDR::Hit{.attackerActorId = -1,
                                   .attackerPlayerId = 999,
                                   .attackerTeamId = -1000000,
                                   .damage = 1e6f,
                                   .direction = {0, 0, -1}});
    }
};

TEST_F(GameUiArena, RespawnLocksAfterEachDeathAndTheTeamSwitchFollowsTheMode) {
    for (const bool teams : {false, true}) {
        SCOPED_TRACE(teams ? "team mode" : "free for all");
        engine::Runtime::Reset();
        UIManagerGame* ui = Play(teams);
        ASSERT_NE(ui, nullptr);
        // The match opens on the respawn screen with the button locked for a second.
        EXPECT_EQ(ui->CurrentScreenId(), ScreenId::Respawn);
        EXPECT_FALSE(RespawnReady(*ui));
        // The opening offers no team switch; a death does, in a mode with teams.
        EXPECT_FALSE(ui->teamSwitchButton->gameObject()->activeSelf());
        EXPECT_LE(QuartersUntilReady(*ui, 8), 5);

        for (int i = 0; i < 40 && !PlayerSpawner::LocalPlayer(); ++i) Quarter();
        ASSERT_NE(PlayerSpawner::LocalPlayer(), nullptr);
        EXPECT_EQ(ui->CurrentScreenId(), ScreenId::Match);

        // The arena's own test room plays its mode; the death reads the active one.
        GameModeDataContainer::SetActiveGameMode(Mode(teams)->id);
        const GameModeData* mode = GameModeDataContainer::GetActiveGameMode();
        ASSERT_EQ(mode->teamBasedGameMode, teams);
        KillLocal();
        EXPECT_EQ(ui->CurrentScreenId(), ScreenId::Respawn);
        EXPECT_FALSE(RespawnReady(*ui));
        const int quarters = QuartersUntilReady(*ui, 80);
        EXPECT_NEAR(quarters * kQuarter, mode->respawnCooldown, 0.26);
        EXPECT_EQ(ui->teamSwitchButton->gameObject()->activeSelf(), teams);
        if (teams) {
            EXPECT_TRUE(ui->teamSwitchButton->interactable());
            ui->DisableTeamSwitch(1);
            EXPECT_FALSE(ui->teamSwitchButton->interactable()) << "off once the team changed";
        }
    }
}

// While the respawn screen shows, the names over heads and the numbers that follow the world hide
// (none reads over the class list), and its countdown fills its bar; they come back with the match.
TEST_F(GameUiArena, TheRespawnScreenHidesTheWorldsLabelsAndFillsItsCountdown) {
    engine::Runtime::Reset();
    UIManagerGame* ui = Play(false);
    ASSERT_NE(ui, nullptr);
    const ObjectFinder* finder = ObjectFinder::Instance();
    ASSERT_NE(finder, nullptr);
    const std::vector<const engine::GameObject*> layers{finder->labelsLayer->gameObject(),
                                                        finder->markersLayer->gameObject()};
    const auto hidden = [&] {
        for (const engine::GameObject* layer : layers)
            if (engine::CanvasGroup::EffectiveAlpha(layer) > 0) return false;
        return true;
    };
    const auto* slider =
        engine::UiDriver::Find("GameUI/RespawnScreen/RespawnSlider")->GetComponent<engine::Slider>();
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(slider->fillRect.TryGet()) << "the countdown has no bar to fill";
    const auto filled = [&] {
        return slider->fillRect->GetWorldCorners()[2].x - slider->fillRect->GetWorldCorners()[0].x;
    };
    for (int life = 0; life < 2; ++life) {
        SCOPED_TRACE(life ? "after a death" : "the opening");
        ASSERT_EQ(ui->CurrentScreenId(), ScreenId::Respawn);
        EXPECT_TRUE(hidden()) << "a name over a head shows on the respawn screen";
        // It fills through the cooldown, then again through the automatic respawn.
        int grew = 0;
        for (int i = 0; i < 60 && ui->CurrentScreenId() == ScreenId::Respawn; ++i) {
            const float before = filled();
            Quarter();
            grew += filled() > before;
        }
        EXPECT_GE(grew, 2) << "the countdown does not move";
        ASSERT_NE(PlayerSpawner::LocalPlayer(), nullptr);
        EXPECT_EQ(ui->CurrentScreenId(), ScreenId::Match);
        EXPECT_FALSE(hidden()) << "the names over heads stay hidden in the match";
        KillLocal();
    }
}

TEST_F(GameUiArena, AfterGameOverNeitherTheRespawnScreenNorThePauseStandsOverTheResult) {
    UIManagerGame* ui = Play(false);
    ASSERT_NE(ui, nullptr);
    for (int i = 0; i < 40 && !PlayerSpawner::LocalPlayer(); ++i) Quarter();
    ASSERT_NE(PlayerSpawner::LocalPlayer(), nullptr);
    Director* director = Director::Instance();
    ASSERT_NE(director, nullptr);
    // Paused as the match ends: the result closes the pause and time runs again.
    ui->GoBack();
    ASSERT_TRUE(ui->pauseScreen->IsShown());
    director->gameOver = true;
    ui->ShowScreen(ScreenId::GameOver);
    EXPECT_FALSE(ui->pauseScreen->IsShown());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    KillLocal();
    EXPECT_EQ(ui->CurrentScreenId(), ScreenId::GameOver);
    ui->GoBack();
    EXPECT_FALSE(ui->pauseScreen->IsShown()) << "the back key pauses no match that is over";
    EXPECT_EQ(ui->CurrentScreenId(), ScreenId::GameOver);
}

TEST_F(GameUiArena, BackPausesTheOfflineMatchAndLeavingAsksFirst) {
    UIManagerGame* ui = Play(false);
    ASSERT_NE(ui, nullptr);
    Quarter(2);
    const float before = engine::Time::time();
    engine::Input::KeyDown(engine::KeyCode::Escape);
    Quarter();
    engine::Input::KeyUp(engine::KeyCode::Escape);
    ASSERT_TRUE(ui->pauseScreen->IsShown());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    Quarter(2);  // 0.5 s of real time: the cooldown is over
    EXPECT_NEAR(engine::Time::time(), before + kQuarter, 1e-4) << "game time stands while paused";
    engine::Input::KeyDown(engine::KeyCode::Escape);
    Quarter();
    engine::Input::KeyUp(engine::KeyCode::Escape);
    EXPECT_FALSE(ui->pauseScreen->IsShown());
    EXPECT_EQ(engine::Time::timeScale(), 1);

    // Leave: declined stays, confirmed returns to the menu.
    ui->GoBack();
    ui->exitButton->Press();
    ASSERT_TRUE(ui->confirmDialog->IsShown());
    ui->AnswerDialog(false);
    Quarter(4);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "ArenaColosseum");
    ui->exitButton->Press();
    ui->AnswerDialog(true);
    for (int i = 0; i < 40 && engine::SceneManager::GetActiveScene().name() != "Menu"; ++i) Quarter();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Menu");
}

}  // namespace
}  // namespace VDR::arenatest
