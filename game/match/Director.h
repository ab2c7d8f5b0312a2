#pragma once
// Minimal form, to be completed by the match directors subsystem: the running match's director as
// the restart countdown, the animation and the music reach it.
#include <cstdint>

#include "game/core/Singleton.h"
#include "platform/engine/Component.h"
#include "platform/engine/Runtime.h"

namespace VDR {

class Director : public engine::Behaviour {
public:
    // Replicated by the owner: whole seconds until the restart.
    std::uint8_t timeUntillRestart = 0;
    bool gameOver = false;

    // The current director: set when one wakes, cleared when it is disabled.
    static Director* Instance() { return KeptInstance<Director>().TryGet(); }
    // A director exists and its match is over.
    static bool IsGameOver() {
        const Director* d = Instance();
        return d && d->gameOver;
    }
    // The match has ended: the end music of the local side's result.
    void GameOverRPC(bool localSideWon, int team);

    void UpdateRestartCountdown(float secondsLeft) {
        const float clamped = secondsLeft < 0 ? 0 : (secondsLeft > 255 ? 255 : secondsLeft);
        timeUntillRestart = static_cast<std::uint8_t>(clamped);
    }

    void Awake() override { KeptInstance<Director>() = this; }
    void OnDisable() override {
        if (KeptInstance<Director>() == this) KeptInstance<Director>().Reset();
    }
};

}  // namespace VDR
