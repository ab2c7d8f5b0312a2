#pragma once
// The match scene's game manager: it turns a loaded match scene into a running match (an offline
// test room when the scene was opened without one, the room's settings read into the process-wide
// match state, on the master client the room cleared, the others told to reload, the director made
// and the bot spawner picked), keeps the local player in the smaller team, restarts the match and
// reloads the scene on the master's word. It also follows the room while the match runs: players'
// teams, a new master client, leaving, disconnects and a master's pause, which end in the menu.
//
// A game manager without a test game mode is not a match scene's (test rigs keep one for the
// knockouts rule and the deferred PlayersChanged): it sets nothing up and ignores the room.
#include <cstdint>
#include <string>
#include <utility>

#include "game/core/IUpdatable.h"
#include "game/core/Session.h"
#include "game/core/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "platform/multiplayer/NetworkBehaviour.h"

namespace VDR {

class BotSpawner;
class MasterClientManager;

class GameManager : public multiplayer::NetworkBehaviour, public IUpdatable {
public:
    static constexpr const char* kReloadSceneRpc = "ReloadSceneRPC";
    static constexpr int kMatchScreen = 4;
    static constexpr int kTeamNotification = 8;
    static constexpr float kStartRespawnCooldown = 1.0f;

    // ---- scene settings ----
    engine::Ref<BotSpawner> botSpawnerDeathmatch;
    engine::Ref<BotSpawner> botSpawnerTwoTeams;
    engine::Ref<BotSpawner> botSpawnerOneTeam;
    std::int16_t maxScoreTest = 0;
    std::int32_t playersCountTest = 1;  // checked to 1..255 when the scene loads
    std::int32_t difficultyTest = 1;
    bool spawnBotsTest = false;
    bool knockoutsTest = true;  // also the knockouts rule outside any room
    std::uint8_t levelsGradeTest = 0;
    // The test room's game mode by id (scenes load before the design data); -1: none, so this is no
    // match scene's manager.
    std::int32_t gameModeDataTest = -1;
    engine::Ref<MasterClientManager> masterClientManager;

    // ---- process-wide match state ----
    // The stored instance while live, else the first in the loaded scenes; none without one.
    static GameManager* GetInstance() { return FindSingleton(Kept()); }
    // The match's state lives in Session; these forward to it.
    static std::int32_t LocalTeamId() { return Session::LocalTeamId(); }
    static std::int32_t LocalPlayerId() { return Session::LocalPlayerId(); }
    static std::uint8_t Difficulty() { return Session::Difficulty(); }
    static std::int32_t RoomNPCLevel() { return Session::RoomNPCLevel(); }
    static std::pair<float, float> LevelRange() { return Session::LevelRange(); }
    // The room's "k", read once per match; outside a room, the game manager's knockoutsTest.
    static bool KnockoutsEnabled() { return Session::KnockoutsEnabled(); }
    static void SetLocalTeamId(std::int32_t id) { Session::SetLocalTeamId(id); }
    static void SetLocalPlayerId(std::int32_t id) { Session::SetLocalPlayerId(id); }
    // For rigs that play without a room.
    static void SetDifficulty(std::uint8_t difficulty) { Session::SetDifficulty(difficulty); }
    // Any number of calls in one frame give one PlayersChanged at the manager's next tick.
    static void MarkPlayersChanged() { Session::MarkPlayersChanged(); }
    // Disconnects on the game's own request; the disconnect then loads the menu. Nothing without
    // a stored game manager.
    static void DisconnectToMenu();
    // A fresh process state: the next start is no restart.
    static void ForgetRestart() { restarting_ = false; }

    // ---- match ----
    // Keeps the local player in the smaller team: moves it when its own team (counting it) has at
    // least `threshold` members more; a first assignment does not count the player.
    void BalanceTeams(int threshold, bool ignoreBots);
    // On the master client: reloads the match scene; the others follow its new start's call.
    virtual void RestartMatch();
    // The master client's new match scene asks the others to load it too.
    void ReloadSceneRPC(const std::string& sceneName, const net::MessageInfo& info);
    void Tick() override;

    BotSpawner* activeBotSpawner() const { return activeBotSpawner_.TryGet(); }
    bool teamAssigned() const { return teamAssigned_; }
    bool returnToMenuOnDisconnect() const { return returnToMenuOnDisconnect_; }
    bool isMatchScene() const { return matchScene_; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    void OnPlayerPropertiesUpdate(const net::Player& player, const net::Properties& changed) override;
    void OnMasterClientSwitched(const net::Player& newMaster) override;
    void OnLeftRoom() override;
    void OnDisconnected(net::DisconnectCause cause) override;

private:
    void CreateTestRoom();
    // False (nothing written) when the room has no valid "m".
    bool ReadRoomSettings();
    void RefuseRoom(const std::string& why);
    void SpawnDirector();
    BotSpawner* GetBotSpawner() const;
    void ClampMaxPlayers();
    void SetTeam(std::int32_t team);
    void ShowTeamNotification(std::int32_t team);
    engine::Coroutine AssignTeamRoutine();
    // Holds the client's messages and records the scene, then has the scene loader load it once;
    // the queue runs again when no load starts.
    static void LoadMatchScene(const std::string& sceneName);
    // Set by a reload of the match scene in the room, taken by the next start.
    static inline bool restarting_ = false;

    static engine::Ref<GameManager>& Kept() { return KeptInstance<GameManager>(); }
    static void MarkPlayersChangedNow();
    static const bool kSessionHooks;

    bool matchScene_ = false;
    bool registered_ = false;
    bool playersChangedPending_ = false;
    engine::Ref<BotSpawner> activeBotSpawner_;
    bool teamAssigned_ = false;
    bool returnToMenuOnDisconnect_ = false;
};

}  // namespace VDR
