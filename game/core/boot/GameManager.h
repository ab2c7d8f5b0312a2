#pragma once
// Minimal form, to be completed with the multiplayer work: the match scene's game manager as the
// match timer reaches it, and its static match state as the actor core reads it (offline values).
#include <cstdint>

#include "game/core/EventsManager.h"
#include "game/core/Singleton.h"
#include "game/data/GameModeData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Records.h"
#include "platform/engine/Runtime.h"
#include "platform/multiplayer/Network.h"

namespace VDR {

class GameManager : public engine::Behaviour {
public:
    // The match scene's manager, or none; never created by code.
    static GameManager* GetInstance() { return FindSingleton(KeptInstance<GameManager>()); }

    // On the master client: reloads the match scene for the whole room.
    virtual void RestartMatch() {}

    std::int16_t maxScoreTest = 0;
    std::int32_t playersCountTest = 1;  // checked to 1..255 when the scene loads
    std::int32_t difficultyTest = 1;
    bool spawnBotsTest = false;
    bool knockoutsTest = true;  // also the knockouts rule outside any room
    std::uint8_t levelsGradeTest = 0;
    engine::RecordRef<GameModeData> gameModeDataTest;

    // The level of the room's matches; chests, kings and minions carry it.
    static inline std::int32_t matchLevel = 0;

    // Score changes of one frame become one PlayersChanged on the manager's next frame.
    static void MarkPlayersChanged() {
        if (GameManager* m = GetInstance()) m->playersChanged_ = true;
    }
    void Update() override {
        if (!playersChanged_) return;
        playersChanged_ = false;
        EventsManager::RaisePlayersChanged();
    }

    // Leaves the multiplayer service; its disconnect returns the game to the menu.
    static void DisconnectToMenu() {
        if (GameManager* m = GetInstance()) m->leaveRequested = true;
        multiplayer::Network::Client().Disconnect();
    }
    bool leaveRequested = false;

    static std::int32_t LocalPlayerId() { return localPlayerId_; }
    static std::int32_t LocalTeamId() { return localTeamId_; }
    static void SetLocalPlayerId(std::int32_t id) { localPlayerId_ = id; }
    static void SetLocalTeamId(std::int32_t id) { localTeamId_ = id; }
    // Minimal form: the difficulty of the current match, 1 until a match sets it.
    static std::uint8_t Difficulty() { return difficulty_; }
    static void SetDifficulty(std::uint8_t difficulty) { difficulty_ = difficulty; }
    // Read once per match: outside a room, the scene's game manager's knockoutsTest.
    static bool KnockoutsEnabled() {
        if (!knockoutsLoaded_) {
            if (GameManager* m = GetInstance()) knockoutsEnabled_ = m->knockoutsTest;
            knockoutsLoaded_ = true;
        }
        return knockoutsEnabled_;
    }

private:
    bool playersChanged_ = false;
    static inline std::int32_t localPlayerId_ = 0;
    static inline std::int32_t localTeamId_ = 0;
    static inline bool knockoutsEnabled_ = false;
    static inline bool knockoutsLoaded_ = false;
    static inline std::uint8_t difficulty_ = 1;
    static inline const bool kStateReset = engine::Runtime::OnReset([] {
        localPlayerId_ = localTeamId_ = 0;
        matchLevel = 0;
        knockoutsEnabled_ = knockoutsLoaded_ = false;
        difficulty_ = 1;
    });
};

}  // namespace VDR
