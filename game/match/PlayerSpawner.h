#pragma once
// The match scene's spawner of the local player: at match start a usable nickname, the team as a
// player property and the player's networked score counter; at each end of the respawn countdown
// (or a press of the respawn button) a character at a spawn point, made from the actor spawn
// record, wired into the match.
//
// The local references are handles: once the character is gone they read as none, so a reader
// never sees a destroyed character.
#include <cstdint>
#include <string>
#include <utility>

#include "game/core/Singleton.h"
#include "game/match/PawnSpawner.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace VDR {

class ActorData;
class ScoreCounter;

class PlayerSpawner : public PawnSpawner {
public:
    static constexpr const char* kScoreCounterTemplate = "ScoreCounter";

    static PlayerSpawner* Instance() { return FindSingleton(Kept()); }

    // Match start: nickname, then the local score counter with the local ids.
    void PrepareLocalPlayer();
    // "Player" or an empty nickname becomes "玩家 " and the local actor number.
    static void EnsureNickname();
    // Publishes the team ("t") and makes the player's own score counter.
    static void CreateLocalScoreCounter(std::int32_t playerId, std::int32_t teamId);
    // Makes the local player's character unless it has one or the match is over. Without a spawn
    // point (or with an unusable set) it logs and starts the respawn countdown again.
    virtual void SpawnLocalPlayer();

    static engine::GameObject* LocalCharacter() { return LocalCharacterRef().TryGet(); }
    static ActorData* LocalPlayer() { return LocalPlayerRef().TryGet(); }
    static ScoreCounter* LocalScoreCounter() { return LocalScoreCounterRef().TryGet(); }
    // For rigs that put a character in the local player's place without spawning it.
    static void SetLocalPlayer(engine::Ref<ActorData> actor) { LocalPlayerRef() = std::move(actor); }

    void Awake() override;

private:
    static void RetryLater(const std::string& why);

    static engine::Ref<PlayerSpawner>& Kept() { return KeptInstance<PlayerSpawner>(); }
    static engine::Ref<engine::GameObject>& LocalCharacterRef() {
        static engine::Ref<engine::GameObject> local;
        return local;
    }
    static engine::Ref<ActorData>& LocalPlayerRef() {
        static engine::Ref<ActorData> local;
        return local;
    }
    static engine::Ref<ScoreCounter>& LocalScoreCounterRef() {
        static engine::Ref<ScoreCounter> local;
        return local;
    }
    static inline const bool kResetRegistered = engine::Runtime::OnReset([] {
        LocalCharacterRef().Reset();
        LocalPlayerRef().Reset();
        LocalScoreCounterRef().Reset();
    });
};

}  // namespace VDR
