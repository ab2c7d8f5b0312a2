#pragma once
// Minimal form, to be completed by the spawning subsystem: the match scene's player spawner as
// the match timer and the actor core reach it.
#include <utility>

#include "game/core/Singleton.h"
#include "game/core/boot/Timer.h"
#include "platform/engine/Component.h"

namespace VDR {

class ActorData;

class PlayerSpawner : public engine::Behaviour {
public:
    static PlayerSpawner* Instance() { return FindSingleton(Kept()); }

    // Makes the local player's character (when it has none), first stopping the respawn countdowns.
    virtual void SpawnLocalPlayer() {
        if (Timer* timer = Timer::Instance()) timer->StopRespawnTimers();
    }

    // The local player's character, set when it is spawned; none before and once it is gone.
    static ActorData* LocalPlayer() { return LocalPlayerRef().TryGet(); }
    static void SetLocalPlayer(engine::Ref<ActorData> actor) { LocalPlayerRef() = std::move(actor); }

private:
    static engine::Ref<PlayerSpawner>& Kept() {
        static engine::Ref<PlayerSpawner> kept;
        return kept;
    }
    static engine::Ref<ActorData>& LocalPlayerRef() {
        static engine::Ref<ActorData> local;
        return local;
    }
    static inline const bool kResetRegistered = engine::Runtime::OnReset([] {
        Kept().Reset();
        LocalPlayerRef().Reset();
    });
};

}  // namespace VDR
