#pragma once
// The match's process-wide state: who the local player is, the room's difficulty, level bracket and
// NPC level, and the knockouts rule. The match's owner (the game manager) writes it as a match
// sets up and answers the few requests the layers below make of it through its hooks; everything
// else only reads it. A clean world puts it back to its defaults.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "game/core/Hook.h"

namespace engine {
class Transform;
}

namespace VDR {

struct SceneData;

class Session {
public:
    static std::int32_t LocalTeamId() { return localTeamId_; }
    static std::int32_t LocalPlayerId() { return localPlayerId_; }
    static std::uint8_t Difficulty() { return difficulty_; }
    static std::int32_t RoomNPCLevel() { return roomNPCLevel_; }
    static std::pair<float, float> LevelRange() { return levelRange_; }
    // The room's "k", read once per match through the owner.
    static bool KnockoutsEnabled();

    static void SetLocalTeamId(std::int32_t id) { localTeamId_ = id; }
    static void SetLocalPlayerId(std::int32_t id) { localPlayerId_ = id; }
    static void SetDifficulty(std::uint8_t difficulty) { difficulty_ = difficulty; }
    static void SetRoomNPCLevel(std::int32_t level) { roomNPCLevel_ = level; }
    static void SetLevelRange(std::pair<float, float> range) { levelRange_ = range; }
    // The rule as the room set it (none: the value held so far); later reads no longer ask the owner.
    static void SetKnockoutsEnabled(std::optional<bool> on);

    // The match owner's side: each hook is set once, as the code implementing it loads.
    // The room's knockouts rule as the owner reads it.
    VDR_HOOK(Session, ReadKnockouts, bool());
    // Any number of calls in one frame give one PlayersChanged at the owner's next tick.
    VDR_HOOK(Session, MarkPlayersChanged, void());
    // Disconnects on the game's own request; the disconnect then loads the menu.
    VDR_HOOK(Session, DisconnectToMenu, void());
    // Moves the local player to the smaller team when its own has `threshold` members more.
    VDR_HOOK(Session, BalanceTeams, void(int threshold, bool ignoreBots));
    // The transform the match's per-player objects hang under; none without an owner.
    VDR_HOOK(Session, MatchRoot, engine::Transform*());
    // The scene records of the scene loader: the active scene's and one by id (none when unknown).
    VDR_HOOK(Session, ActiveSceneData, const SceneData*());
    VDR_HOOK(Session, SceneDataById, const SceneData*(int id));
    // Starts loading `scene` in the active mode; why it did not start, or "" once it is loading.
    VDR_HOOK(Session, LoadScene, std::string(const SceneData& scene));
    // The match's countdowns (respawn button, automatic respawn, restart).
    VDR_HOOK(Session, StartRespawnCooldown, void(float seconds));
    VDR_HOOK(Session, StopRespawnTimers, void());
    VDR_HOOK(Session, StartRestartCountdown, void(float seconds));

private:
    static inline std::int32_t localTeamId_ = 0;
    static inline std::int32_t localPlayerId_ = 0;
    static inline bool knockoutsEnabled_ = false;
    static inline bool knockoutsLoaded_ = false;
    static inline std::uint8_t difficulty_ = 1;
    static inline std::int32_t roomNPCLevel_ = 0;
    static inline std::pair<float, float> levelRange_{0.0f, 49.0f};
    static const bool kStateReset;
};

}  // namespace VDR
