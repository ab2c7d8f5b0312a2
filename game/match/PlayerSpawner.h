#pragma once
// Minimal form, to be completed by the spawning subsystem: the match scene's player spawner as
// the match timer reaches it.
#include "game/core/Singleton.h"
#include "game/core/boot/Timer.h"
#include "platform/engine/Component.h"

namespace VDR {

class PlayerSpawner : public engine::Behaviour {
public:
    static PlayerSpawner* Instance() { return FindSingleton(Kept()); }

    // Makes the local player's character (when it has none), first stopping the respawn countdowns.
    virtual void SpawnLocalPlayer() {
        if (Timer* timer = Timer::Instance()) timer->StopRespawnTimers();
    }

private:
    static engine::Ref<PlayerSpawner>& Kept() {
        static engine::Ref<PlayerSpawner> kept;
        return kept;
    }
    static inline const bool kResetRegistered = engine::Runtime::OnReset([] { Kept().Reset(); });
};

}  // namespace VDR
