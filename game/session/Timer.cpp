/*
 * Counts down the respawn cooldown, the automatic respawn and the match restart in Update, each
 * with its own time left and running flag. Other code starts and stops them through the Session
 * hooks registered here, which do nothing when no timer is found. A finished cooldown enables the
 * respawn button and starts the automatic respawn, which ends by spawning the local player. A
 * finished restart countdown drops a running automatic respawn and restarts the match through the
 * GameManager.
 */
#include "game/session/Timer.h"

#include "game/core/GameConstants.h"
#include "game/core/Session.h"
#include "game/core/Singleton.h"
#include "game/match/Director.h"
#include "game/match/PlayerSpawner.h"
#include "game/session/GameManager.h"
#include "game/ui/framework/UIManagerGame.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"

namespace VDR {

namespace {
// Returned by reference because Awake assigns the kept instance and Instance() searches from that
// same slot.
engine::Ref<Timer>& Stored() {
    return KeptInstance<Timer>();
}

// Missing sliders are scene faults the countdowns survive.
void SetMax(const engine::Ref<engine::Slider>& slider, float max) {
    if (auto* s = slider.TryGet()) s->SetMaxValue(max);
}
// Relies on SetMax having run when the countdown began: with a maximum of 5 and 3.5 seconds left,
// the slider shows 1.5.
void ShowElapsed(const engine::Ref<engine::Slider>& slider, float timeLeft) {
    if (auto* s = slider.TryGet()) s->SetValue(s->maxValue() - timeLeft);
}
void SpawnLocalPlayer() {
    if (PlayerSpawner* spawner = PlayerSpawner::Instance()) spawner->SpawnLocalPlayer();
}
}  // namespace

namespace {
const bool kSessionHooks = [] {
    Session::StartRespawnCooldown.Set([](float seconds) {
        if (Timer* timer = Timer::Instance()) timer->StartRespawnCooldown(seconds);
    });
    Session::StopRespawnTimers.Set([] {
        if (Timer* timer = Timer::Instance()) timer->StopRespawnTimers();
    });
    Session::StartRestartCountdown.Set([](float seconds) {
        if (Timer* timer = Timer::Instance()) timer->StartRestartCountdown(seconds);
    });
    return true;
}();

}  // namespace

Timer* Timer::Instance() {
    return FindSingleton(Stored());
}

void Timer::Awake() {
    Stored() = this;
}

void Timer::SetRespawnButtonInteractable(bool on) {
    if (UIManagerGame* ui = UIManagerGame::Instance())
        if (auto* button = ui->repawnButton.TryGet()) button->SetInteractable(on);
}

// Calling this during a cooldown starts it over with the new length; the times do not add up.
void Timer::StartRespawnCooldown(float seconds) {
    respawnTimeLeft = seconds;
    respawnCounting = true;
    SetMax(respawnCooldownSlider, seconds);
    SetRespawnButtonInteractable(false);
}

// Stops both respawn stages, and leaves the restart countdown running.
void Timer::StopRespawnTimers() {
    autoRespawnCounting = false;
    respawnCounting = false;
}

void Timer::StartRestartCountdown(float seconds) {
    restartTimeLeft = seconds;
    restartCounting = true;
    SetMax(restartCooldownSlider, seconds);
}

void Timer::Update() {
    const float t = engine::Time::deltaTime();
    if (respawnCounting) {
        respawnTimeLeft -= t;
        ShowElapsed(respawnCooldownSlider, respawnTimeLeft);
        if (respawnTimeLeft < 0) {
            respawnCounting = false;
            SetRespawnButtonInteractable(true);
            autoRespawnCounting = true;
            autoRespawnTimeLeft = autoRespawnDelay;
            // Both respawn stages share one slider, so its maximum must change with the stage. The
            // block below runs in this same Update: with a delay of 5 and a frame of 0.02 seconds,
            // 4.98 is left at the end of it.
            SetMax(respawnCooldownSlider, autoRespawnDelay);
        }
    }
    if (autoRespawnCounting) {
        autoRespawnTimeLeft -= t;
        ShowElapsed(respawnCooldownSlider, autoRespawnTimeLeft);
        if (autoRespawnTimeLeft < 0) {
            autoRespawnCounting = false;
            SpawnLocalPlayer();
        }
        if (GameConstants::TEST_MODE) {
            autoRespawnCounting = false;
            SpawnLocalPlayer();
        }
    }
    if (restartCounting) {
        restartTimeLeft -= t;
        ShowElapsed(restartCooldownSlider, restartTimeLeft);
        if (Director* director = Director::Instance()) director->UpdateRestartCountdown(restartTimeLeft);
        // Zero already counts as finished here, while the respawn stages need a value below zero.
        // The flags are cleared before RestartMatch, so one countdown asks for one restart.
        if (restartTimeLeft <= 0) {
            autoRespawnCounting = false;
            restartCounting = false;
            if (GameManager* gm = GameManager::GetInstance()) gm->RestartMatch();
        }
    }
}

}  // namespace VDR

namespace VDR {

VDR_COMPONENT(Timer, respawnCooldownSlider, restartCooldownSlider, autoRespawnDelay);
// At the lower bound of 0, the automatic respawn comes in the same Update that ends the cooldown.
VDR_FIELD_RANGE(Timer, autoRespawnDelay, 0, 3600);

}  // namespace VDR
