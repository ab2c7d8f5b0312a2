#include <memory>
#include <vector>

#include "CoreTest.h"
#include "game/match/Director.h"
#include "game/match/PlayerSpawner.h"
#include "game/session/GameManager.h"
#include "game/session/Timer.h"
#include "game/ui/framework/UIManagerGame.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Slider.h"

using namespace VDR;
using engine::GameObject;

namespace {

class CountingSpawner : public PlayerSpawner {
public:
    int spawns = 0;
    // Stands in for a spawn that succeeds: it ends the respawn countdowns, as a real spawn does.
    void SpawnLocalPlayer() override {
        ++spawns;
        // The timer may be absent from a scene, hence the check.
        if (Timer* t = Timer::Instance()) t->StopRespawnTimers();
    }
};

class CountingGameManager : public GameManager {
public:
    int restarts = 0;
    // Does not call the base version, so running out only counts and the scene under test stays as
    // it is.
    void RestartMatch() override { ++restarts; }
};

engine::Slider* MakeSlider(const char* name) {
    return GameObject::Create(name, std::make_unique<engine::RectTransform>())
        ->AddComponent<engine::Slider>();
}

class TimerTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        engine::Time::SetFixedDeltaTime(1.0f);
        GameObject* ui = GameObject::Create("UI");
        button = GameObject::Create("Respawn", std::make_unique<engine::RectTransform>())
                     ->AddComponent<engine::Button>();
        // The button the respawn cooldown locks; the tests read its interactable state.
        ui->AddComponent<UIManagerGame>()->repawnButton = button;
        spawner = GameObject::Create("Spawner")->AddComponent<CountingSpawner>();
        manager = GameObject::Create("GameManager")->AddComponent<CountingGameManager>();
        director = GameObject::Create("Director")->AddComponent<Director>();
        timer = GameObject::Create("Timer")->AddComponent<Timer>();
        timer->respawnCooldownSlider = respawnSlider = MakeSlider("RespawnSlider");
        timer->restartCooldownSlider = restartSlider = MakeSlider("RestartSlider");
        engine::Runtime::Step(0.25);  // everything starts
        ASSERT_EQ(UIManagerGame::Instance(), ui->GetComponent<UIManagerGame>());
    }
    // 0.25 is exact in binary, so countdowns from whole seconds land on exactly 0 and the tests
    // can compare floats for equality.
    static void Frame() { engine::Runtime::Step(0.25); }

    engine::Button* button = nullptr;
    CountingSpawner* spawner = nullptr;
    CountingGameManager* manager = nullptr;
    Director* director = nullptr;
    Timer* timer = nullptr;
    engine::Slider* respawnSlider = nullptr;
    engine::Slider* restartSlider = nullptr;
};

TEST_F(TimerTest, RespawnCooldownRunsOutStrictlyBelowZeroThenAutoRespawnTakesOver) {
    EXPECT_EQ(Timer::Instance(), timer);
    timer->StartRespawnCooldown(1);
    EXPECT_FALSE(button->interactable());
    EXPECT_EQ(respawnSlider->maxValue(), 1);
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_TRUE(timer->respawnCounting);  // exactly 0 left is not run out
    EXPECT_EQ(timer->respawnTimeLeft, 0);
    // The slider shows time passed, not time left: 1 - 0 = 1 here, and 5 - 4.75 = 0.25 once the
    // automatic respawn has taken over.
    EXPECT_EQ(respawnSlider->value(), 1);
    EXPECT_FALSE(button->interactable());

    Frame();
    EXPECT_FALSE(timer->respawnCounting);
    EXPECT_TRUE(button->interactable());
    EXPECT_TRUE(timer->autoRespawnCounting);
    EXPECT_EQ(timer->autoRespawnTimeLeft, 4.75f);  // the same frame already counts
    EXPECT_EQ(respawnSlider->maxValue(), 5);       // the slider now shows the automatic respawn
    EXPECT_EQ(respawnSlider->value(), 0.25f);

    for (int i = 0; i < 19; ++i) Frame();  // 4.75 - 19 x 0.25 = 0: not yet
    EXPECT_EQ(spawner->spawns, 0);
    // Goes to -0.25; like the cooldown, the automatic respawn fires only below zero.
    Frame();
    EXPECT_EQ(spawner->spawns, 1);
    EXPECT_FALSE(timer->autoRespawnCounting);
}

TEST_F(TimerTest, RestartAtZeroCancelsAutoRespawnButNotTheCooldown) {
    timer->StartRestartCountdown(10);
    timer->StartRestartCountdown(1);  // the second length holds
    EXPECT_EQ(restartSlider->maxValue(), 1);
    timer->autoRespawnCounting = true;
    // Far more than the five frames of this test use up (1.25 s), so only the restart can end this
    // countdown.
    timer->autoRespawnTimeLeft = 50;
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(manager->restarts, 0);
    EXPECT_EQ(director->timeUntillRestart, 0);  // 0.25 left, truncated

    // Started just before the restart fires, to show that the restart leaves a running cooldown
    // alone.
    timer->StartRespawnCooldown(30);
    Frame();  // exactly 0 left counts as run out
    EXPECT_EQ(manager->restarts, 1);
    EXPECT_FALSE(timer->restartCounting);
    EXPECT_FALSE(timer->autoRespawnCounting);
    EXPECT_TRUE(timer->respawnCounting);
    Frame();
    // The restart fires once and does not repeat on later frames.
    EXPECT_EQ(manager->restarts, 1);
}

TEST_F(TimerTest, TimeScaleZeroFreezesAllThreeCountdowns) {
    timer->StartRespawnCooldown(1);
    timer->StartRestartCountdown(2);
    timer->autoRespawnCounting = true;
    timer->autoRespawnTimeLeft = 3;
    engine::Time::PushPause();
    // 40 frames would be 10 seconds, longer than any of the three countdowns, so each would have
    // run out if paused time counted.
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(timer->respawnTimeLeft, 1);
    EXPECT_EQ(timer->restartTimeLeft, 2);
    EXPECT_EQ(timer->autoRespawnTimeLeft, 3);
    EXPECT_EQ(manager->restarts + spawner->spawns, 0);
    engine::Time::PopPause();
    Frame();
    // 1 - 0.25: the paused frames are not made up for afterwards.
    EXPECT_EQ(timer->respawnTimeLeft, 0.75f);
}

TEST_F(TimerTest, SpawningStopsTheRespawnSideOnlyAndMissingPartsAreSurvived) {
    timer->StartRespawnCooldown(1);
    timer->StartRestartCountdown(5);
    spawner->SpawnLocalPlayer();
    EXPECT_FALSE(timer->respawnCounting);
    EXPECT_TRUE(timer->restartCounting);

    // No sliders, spawner, director or game manager in the scene: the countdowns still run out.
    engine::DestroyImmediate(spawner->gameObject());
    engine::DestroyImmediate(manager->gameObject());
    // From here on the fixture's spawner, manager and director pointers dangle and must not be
    // used.
    engine::DestroyImmediate(director->gameObject());
    // Clears only the timer's references; the slider objects stay in the scene.
    timer->respawnCooldownSlider.Reset();
    timer->restartCooldownSlider.Reset();
    timer->StartRespawnCooldown(0.1f);
    timer->StartRestartCountdown(0.1f);
    // The first frame already takes both below zero (0.1 - 0.25 = -0.15). The 7.5 seconds in all
    // also outlast a 5 second automatic respawn.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FALSE(timer->restartCounting);
    EXPECT_FALSE(timer->respawnCounting);
    // Missing parts must not even be logged. The message is built only on failure, when logs has a
    // first entry.
    EXPECT_TRUE(logs.empty()) << logs.front();
}

}  // namespace
