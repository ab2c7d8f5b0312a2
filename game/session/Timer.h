#pragma once
// The match's three countdowns: the respawn cooldown after the local player's character dies
// (respawn button disabled), the automatic respawn that follows it, and the restart after a game
// over. Runs on the scaled frame time, so a time scale of 0 freezes all three.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Slider.h"

namespace VDR {

class Timer : public engine::Behaviour {
public:
    // Sliders show elapsed time: maximum = the countdown's length, value = maximum - time left.
    engine::Ref<engine::Slider> respawnCooldownSlider;
    engine::Ref<engine::Slider> restartCooldownSlider;
    float autoRespawnDelay = 5;

    float respawnTimeLeft = 0;
    bool respawnCounting = false;
    float autoRespawnTimeLeft = 0;
    bool autoRespawnCounting = false;
    float restartTimeLeft = 0;
    bool restartCounting = false;

    // The scene's timer, or none; never created by code.
    static Timer* Instance();

    void StartRespawnCooldown(float seconds);
    void StopRespawnTimers();
    void StartRestartCountdown(float seconds);

    void Awake() override;
    void Update() override;

private:
    static void SetRespawnButtonInteractable(bool on);
};

}  // namespace VDR
