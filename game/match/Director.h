#pragma once
// Minimal form, to be completed by the match directors subsystem: the running match's director as
// the restart countdown reaches it.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Runtime.h"

namespace VDR {

class Director : public engine::Behaviour {
public:
    // Replicated by the owner: whole seconds until the restart.
    std::uint8_t timeUntillRestart = 0;

    // The current director: set when one wakes, cleared when it is disabled.
    static Director* Instance() { return Current().TryGet(); }

    void UpdateRestartCountdown(float secondsLeft) {
        const float clamped = secondsLeft < 0 ? 0 : (secondsLeft > 255 ? 255 : secondsLeft);
        timeUntillRestart = static_cast<std::uint8_t>(clamped);
    }

    void Awake() override { Current() = this; }
    void OnDisable() override {
        if (Current() == this) Current().Reset();
    }

private:
    static engine::Ref<Director>& Current() {
        static engine::Ref<Director> current;
        return current;
    }
    static inline const bool kResetRegistered = engine::Runtime::OnReset([] { Current().Reset(); });
};

}  // namespace VDR
