/*
 * Drives a match from scene load to restart. Start gets or makes a room, reads its properties into
 * Session, and on the master client clears the old match, spawns the director and starts the bots.
 * Tick then runs the bots and sends out the deferred players-changed event. RestartMatch and
 * ReloadSceneRPC both end in LoadMatchScene, which marks the next Start as a restart through a
 * static flag, since the manager itself goes with its scene. Other code reaches the manager
 * through hooks in Session, installed during static initialization.
 */
#include "game/session/GameManager.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "game/actor/ActorData.h"
#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/core/UpdateManager.h"
#include "game/data/DataServices.h"
#include "game/data/DifficultyDataContainer.h"
#include "game/data/GameModeDataContainer.h"
#include "game/localization/LocalizationManager.h"
#include "game/match/BotSpawner.h"
#include "game/match/Director.h"
#include "game/match/PlayerSpawner.h"
#include "game/match/ScoreCounter.h"
#include "game/network/MasterClientManager.h"
#include "game/network/NetworkLauncher.h"
#include "game/scene/VisualEffectsContainer.h"
#include "game/session/SceneLoader.h"
#include "game/session/Timer.h"
#include "game/ui/ObjectFinder.h"
#include "game/ui/framework/UIManagerGame.h"
#include "game/ui/hud/HealthBarsManager.h"
#include "game/ui/hud/NotificationsManager.h"
#include "game/ui/hud/Radar.h"
#include "game/ui/hud/ScoreBarManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/system/Debug.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkMethods.h"
#include "platform/multiplayer/NetworkView.h"
#include "platform/net/NetworkClient.h"

namespace VDR {

namespace {

net::NetworkClient& Client() {
    return multiplayer::Network::Client();
}

std::string Key(std::string_view k) {
    return std::string(k);
}

void LogError(const std::string& what) {
    engine::Debug::LogAlways(engine::LogType::Error, "game manager: " + what);
}

// The mode with exactly that id; none for an id the table does not hold.
const GameModeData* KnownMode(std::int32_t id) {
    // The id is compared again because the lookup may answer with a different mode than the one
    // asked for.
    const GameModeData* mode = GameModeDataContainer::GetGameModeData(id);
    return mode && mode->id == id ? mode : nullptr;
}

// The multiplayer user id as a number; 0 when empty or not a decimal int32.
std::int32_t ParseUserId(const std::string& userId) {
    if (userId.empty()) return 0;
    std::int32_t id = 0;
    // from_chars stops at the first character that does not fit, so the end is checked as well:
    // "12a" parses 12 but leaves "a", and gives 0. An int32 overflow sets ec and also gives 0;
    // "-5" is accepted.
    const auto [end, ec] = std::from_chars(userId.data(), userId.data() + userId.size(), id);
    if (ec != std::errc() || end != userId.data() + userId.size()) {
        LogError("the user id '" + userId.substr(0, 32) + "' is not a decimal number; player id 0");
        return 0;
    }
    return id;
}

std::string ActiveSceneName() {
    return engine::SceneManager::GetActiveScene().name();
}

// The finder is asked first; the search through live objects covers scenes without a finder or
// whose finder has no UI manager.
UIManager* CurrentUIManager() {
    if (ObjectFinder::Instance())
        if (UIManager* ui = ObjectFinder::GetUIManager()) return ui;
    return engine::FindObjectOfType<UIManager>();
}

}  // namespace

// ---- static state ----

namespace {

bool ReadKnockouts() {
    bool on = false;
    // Inside a room the room decides alone: a missing property means off, and knockoutsTest is not
    // consulted.
    if (const net::Room* room = Client().CurrentRoom()) {
        if (auto k = room->Get<bool>(Key(NetworkLauncher::ROOM_PROPS_KNOCKOUTS))) on = *k;
    } else if (GameManager* m = GameManager::GetInstance()) {
        on = m->knockoutsTest;
    }
    return on;
}

}  // namespace

void GameManager::MarkPlayersChangedNow() {
    // Just sets a flag for Tick to consume, which is how many calls in one frame collapse into one
    // event. Without a live manager the call does nothing.
    if (GameManager* m = GetInstance()) m->playersChangedPending_ = true;
}

// The initializer runs for its side effects; the bool exists so that there is something to
// initialize. The hooks that need a manager look it up at call time, so they can be installed
// before one exists and give nothing when there is none.
const bool GameManager::kSessionHooks = [] {
    Session::ReadKnockouts.Set(&ReadKnockouts);
    Session::MarkPlayersChanged.Set(&GameManager::MarkPlayersChangedNow);
    Session::DisconnectToMenu.Set(&GameManager::DisconnectToMenu);
    Session::BalanceTeams.Set([](int threshold, bool ignoreBots) {
        if (GameManager* m = GetInstance()) m->BalanceTeams(threshold, ignoreBots);
    });
    Session::MatchRoot.Set([]() -> engine::Transform* {
        GameManager* m = GetInstance();
        return m ? m->transform() : nullptr;
    });
    return true;
}();

void GameManager::DisconnectToMenu() {
    GameManager* m = Kept().TryGet();
    if (!m) return;
    // Set before Disconnect, so the flag is already in place whenever the disconnect callback
    // arrives.
    m->returnToMenuOnDisconnect_ = true;
    Client().Disconnect();
}

// ---- lifecycle ----

void GameManager::Awake() {
    Kept() = this;
    // With no mode active (a copy that missed the set-up), the mode registry falls back to the room's.
    DataServices::roomGameModeId = []() -> std::optional<int> {
        const net::Room* room = Client().CurrentRoom();
        if (!room) return std::nullopt;
        const auto mode = NetworkLauncher::ReadRoomProperties(room->customProperties).modeId;
        return mode ? std::optional<int>(*mode) : std::nullopt;
    };
    // A test mode id of 0 or more makes this a match scene's manager; Start returns at once for
    // the default of -1.
    matchScene_ = gameModeDataTest >= 0;
    if (matchScene_ && (playersCountTest < 1 || playersCountTest > 255)) {
        LogError("playersCountTest " + std::to_string(playersCountTest) +
                 " is outside 1..255; the test room takes " +
                 std::to_string(std::clamp(playersCountTest, 1, 255)));
        playersCountTest = std::clamp(playersCountTest, 1, 255);
    }
}

void GameManager::OnEnable() {
    NetworkBehaviour::OnEnable();
    UpdateManager::RegisterUpdate(this);
    registered_ = true;
}

void GameManager::OnDisable() {
    NetworkBehaviour::OnDisable();
    // registered_ keeps the update registration balanced: OnDestroy after OnDisable finds it false
    // and does not unregister a second time.
    if (registered_) UpdateManager::UnregisterUpdate(this);
    registered_ = false;
    StopAllCoroutines();
}

void GameManager::OnDestroy() {
    if (registered_) UpdateManager::UnregisterUpdate(this);
    registered_ = false;
}

// ---- match start ----

namespace {
// No member of the room came into it before this client.
bool EarliestMember(const net::NetworkClient& client) {
    // Compares actor numbers, which grow in order of joining: with members 2 and 5, client 2 is
    // the earliest and client 5 is not. Without a room nobody came before.
    const net::Room* room = client.CurrentRoom();
    if (!room) return true;
    for (const auto& [nr, player] : room->players)
        if (nr < client.LocalActorNr()) return false;
    return true;
}
// restarting_ is static and would outlive a runtime reset, making the first match of the next run
// look like a restart.
const bool kRestartReset = engine::Runtime::OnReset([] { GameManager::ForgetRestart(); });
}  // namespace

void GameManager::Start() {
    if (!matchScene_) return;
    net::NetworkClient& client = Client();
    // The room's messages waited while this scene loaded: nothing another game made was lost to it.
    const bool heldThroughLoad = !client.IsMessageQueueRunning() && client.LoadedLevel() == ActiveSceneName();
    // The message queue's state was read above because both the test room and the calls below can
    // change it.
    if (!client.InRoom()) CreateTestRoom();
    if (!client.InRoom()) {
        // The queue may still be held from the scene load; it must run again even on this failed
        // path, or the client would stop handling messages.
        client.SetMessageQueueRunning(true);
        LogError("no room to play in (client " + std::string(net::ClientStateName(client.State())) + ")");
        return;
    }
    // Undoes the hiding that RestartMatch does before it reloads.
    client.SetRoomVisible(true);
    client.SetMessageQueueRunning(true);
    // On failure the room has already been refused and a disconnect requested, so nothing more may
    // be set up.
    if (!ReadRoomSettings()) return;

    const bool offline = client.OfflineMode();
    if (offline) {
        SpawnDirector();
    } else {
        // A new match in a room that played one: the old match's objects go, and the others load
        // the new one. The first match of the room its maker comes into, loaded holding the room's
        // messages, needs neither: whoever joined meanwhile loaded it too, and clearing it took
        // their score counters away and had them start the match twice.
        const bool restart = std::exchange(restarting_, false);
        // All three must hold: this start is not a reload, the queue was held throughout the load,
        // and nobody joined earlier. If any fails, the master treats the room as having played
        // before and clears it.
        const bool firstMatch = !restart && heldThroughLoad && EarliestMember(client);
        if (client.IsMasterClient() && !firstMatch) {
            client.DestroyAll();
            if (multiplayer::NetworkView* view = networkView())
                view->RPC(kReloadSceneRpc, net::RpcTarget::Others, ActiveSceneName());
            else
                LogError("no network view; the others are not asked to reload");
        }
        // Comes after DestroyAll, which would otherwise remove the director just made.
        if (client.IsMasterClient()) SpawnDirector();
        if (MasterClientManager* m = masterClientManager.TryGet()) m->StartPingSampling();
    }
    // Offline play uses player id 0, replacing the id that ReadRoomSettings took from the user id.
    Session::SetLocalPlayerId(offline ? 0 : ParseUserId(client.UserId()));
    if (UIManager* ui = CurrentUIManager()) ui->ShowScreen(kMatchScreen);
    if (Timer* timer = Timer::Instance()) timer->StartRespawnCooldown(kStartRespawnCooldown);
    if (PlayerSpawner* spawner = PlayerSpawner::Instance()) spawner->PrepareLocalPlayer();
    const net::Room* room = client.CurrentRoom();
    // Bots are run by the master client alone, and not in the campaign room. GetBotSpawner may
    // give none, which leaves Tick without bots to run.
    if (client.IsMasterClient() && room && room->name != GameConstants::CAMPAIGN_ROOM_NAME) {
        activeBotSpawner_ = GetBotSpawner();
        if (BotSpawner* bots = activeBotSpawner_.TryGet()) bots->Initialize(true);
    }
}

void GameManager::CreateTestRoom() {
    net::NetworkClient& client = Client();
    // Must come before CreateRoom, so that the room is made locally without a server.
    client.SetOfflineMode(true);
    const GameModeData* mode = KnownMode(gameModeDataTest);
    if (!mode) LogError("gameModeDataTest " + std::to_string(gameModeDataTest) + " is no game mode");
    // An unknown id makes mode 0 active for now, but the room still carries the configured id, so
    // ReadRoomSettings refuses it afterwards.
    GameModeDataContainer::SetActiveGameMode(mode ? mode : GameModeDataContainer::GetGameModeData(0));
    const SceneData* scene = SceneLoader::GetSceneDataByName(ActiveSceneName());
    if (!scene) LogError("the scene table has no '" + ActiveSceneName() + "'; the test room's \"s\" is 0");
    net::RoomOptions options;
    options.isVisible = true;
    // The clamp matters because of the cast to a byte: 256 would wrap to 0, which counts as no
    // limit.
    options.maxPlayers = static_cast<std::uint8_t>(std::clamp(playersCountTest, 1, 255));
    options.customRoomPropertiesForLobby = NetworkLauncher::LobbyKeys();
    // The value types are part of the contract: readers ask for an exact type, such as a byte for
    // the scene id and a bool for the bots, so a plain int here would not match.
    net::Properties& p = options.customRoomProperties;
    p[Key(NetworkLauncher::ROOM_PROPS_TAG)] = net::Value(std::uint8_t{0});
    p[Key(NetworkLauncher::ROOM_PROPS_VERSION)] = net::Value(std::int16_t{0});
    p[Key(NetworkLauncher::ROOM_PROPS_PASSWORD)] = net::Value(std::string());
    p[Key(NetworkLauncher::ROOM_PROPS_ROOM_ID)] = net::Value(std::int16_t{0});
    p[Key(NetworkLauncher::ROOM_PROPS_SCENE_ID)] =
        net::Value(static_cast<std::uint8_t>(scene ? std::clamp(scene->id, 0, 255) : 0));
    p[Key(NetworkLauncher::ROOM_PROPS_MODE_ID)] =
        net::Value(static_cast<std::uint8_t>(std::clamp(gameModeDataTest, 0, 255)));
    p[Key(NetworkLauncher::ROOM_PROPS_DIFFICULTY)] =
        net::Value(static_cast<std::uint8_t>(std::clamp(difficultyTest, 0, 255)));
    p[Key(NetworkLauncher::ROOM_PROPS_MAX_SCORE)] = net::Value(maxScoreTest);
    p[Key(NetworkLauncher::ROOM_PROPS_LEVEL_CAP_ID)] = net::Value(levelsGradeTest);
    p[Key(NetworkLauncher::ROOM_PROPS_BOTS)] = net::Value(spawnBotsTest);
    p[Key(NetworkLauncher::ROOM_PROPS_KNOCKOUTS)] = net::Value(knockoutsTest);
    if (!client.CreateRoom(std::nullopt, options)) LogError("the offline test room was not made");
}

bool GameManager::ReadRoomSettings() {
    // Dereferenced without a test: the caller must have checked that the client is in a room.
    const net::Room& room = *Client().CurrentRoom();
    const NetworkLauncher::RoomProperties props = NetworkLauncher::ReadRoomProperties(room.customProperties);
    // A missing mode and an unknown one both end in refusal, before anything is written to
    // Session.
    const GameModeData* mode = props.modeId ? KnownMode(*props.modeId) : nullptr;
    if (!mode) {
        RefuseRoom(props.modeId ? "its game mode " + std::to_string(int(*props.modeId)) + " is unknown"
                                : "it has no game mode \"m\" (a byte)");
        return false;
    }
    Session::SetKnockoutsEnabled(props.knockouts);

    // Difficulty 1 stands when the property is missing or outside the table. With 4 entries, 3 is
    // accepted and 4 is logged and replaced by 1; without a table the count is 0 and any value is
    // replaced.
    std::uint8_t difficulty = 1;
    if (props.difficulty) {
        const DifficultyDataContainer* table = DifficultyDataContainer::Instance();
        const std::size_t count = table ? table->difficulties.size() : 0;
        if (*props.difficulty < count)
            difficulty = *props.difficulty;
        else
            LogError("the room's difficulty " + std::to_string(int(*props.difficulty)) +
                     " is outside the difficulty table; difficulty 1");
    }
    Session::SetDifficulty(difficulty);
    Session::SetLevelRange(GameUtils::LevelBracketRange(props.levelCapId.value_or(0)));
    GameModeDataContainer::SetActiveGameMode(mode);
    // Needs the level range set just above, from which the difficulty picks the level.
    Session::SetRoomNPCLevel(GameUtils::LevelForDifficulty(Session::LevelRange(), difficulty));
    Session::SetLocalPlayerId(ParseUserId(Client().UserId()));
    // In an individual mode each player is a team of one, so the player id doubles as the team id;
    // this is why the player id is set first. Other modes start at team 0, and the coroutine below
    // then settles the team modes.
    Session::SetLocalTeamId(mode->individualBasedGameMode ? Session::LocalPlayerId() : 0);
    if (mode->teamBasedGameMode) StartCoroutine(AssignTeamRoutine());
    return true;
}

void GameManager::RefuseRoom(const std::string& why) {
    const net::Room* room = Client().CurrentRoom();
    LogError("the room '" + (room ? room->name.substr(0, 64) : std::string()) + "' cannot be played: " + why +
             "; back to the menu");
    // The flag goes first, so that the disconnect requested here leads back to the menu.
    returnToMenuOnDisconnect_ = true;
    Client().Disconnect();
}

void GameManager::SpawnDirector() {
    // Leaves an existing director alone, so a second call does not make another. A mode without a
    // director template is valid and gets none.
    if (Director::Instance()) return;
    const GameModeData* mode = GameModeDataContainer::GetActiveGameMode();
    if (!mode || mode->directorTemplate.empty()) return;
    if (!multiplayer::Network::InstantiateRoomObject(mode->directorTemplate, engine::Vector3::zero,
                                                     engine::Quaternion::identity, {}, 0))
        LogError("the director '" + mode->directorTemplate + "' was not made");
}

BotSpawner* GameManager::GetBotSpawner() const {
    const net::Room* room = Client().CurrentRoom();
    if (!room) return nullptr;
    const auto bots = room->Get<bool>(Key(NetworkLauncher::ROOM_PROPS_BOTS));
    // A missing property counts as bots off.
    if (!bots || !*bots) return nullptr;
    const GameModeData* mode = GameModeDataContainer::GetActiveGameMode();
    if (!mode) return nullptr;
    // The team test comes first, so a mode with both flags set gets the two-team spawner; a mode
    // with neither gets the one-team spawner.
    if (mode->teamBasedGameMode) return botSpawnerTwoTeams.TryGet();
    if (mode->individualBasedGameMode) return botSpawnerDeathmatch.TryGet();
    return botSpawnerOneTeam.TryGet();
}

void GameManager::ClampMaxPlayers() {
    net::NetworkClient& client = Client();
    const net::Room* room = client.CurrentRoom();
    if (!room) return;
    const NetworkLauncher::RoomProperties props = NetworkLauncher::ReadRoomProperties(room->customProperties);
    const SceneData* scene = props.sceneId ? SceneLoader::GetSceneDataById(*props.sceneId) : nullptr;
    const GameModeData* mode = props.modeId ? GameModeDataContainer::GetGameModeData(*props.modeId) : nullptr;
    if (!scene || !mode) return;
    // The smaller of the mode's and the scene's limits applies: with 8 and 6 in a room for 10, the
    // room drops to 6. A room already at 6 or below is left as it is, so the limit is lowered and
    // not raised.
    const auto limit =
        static_cast<std::uint8_t>(std::min(mode->maxPlayers, scene->maxPlayersMultiplayer) & 0xff);
    // 0 would mean no limit at all: never a lowering.
    if (limit > 0 && limit < room->maxPlayers) client.SetRoomMaxPlayers(limit);
}

// ---- teams ----

engine::Coroutine GameManager::AssignTeamRoutine() {
    // Waits a frame, so the team is chosen after the rest of Start has run, including the
    // preparation of the local player. The mode is read again afterwards, as it may have changed
    // in between.
    co_await engine::NextFrame{};
    const GameModeData* mode = GameModeDataContainer::GetActiveGameMode();
    if (mode && mode->teamBasedGameMode)
        BalanceTeams(1, true);
    else
        SetTeam(0);
}

// With a threshold of 2, a red player in a 3 to 1 match moves to blue, giving 2 to 2, while at 3
// to 2 the player stays. On the first assignment the player's own counter is left out, so with a
// threshold of 1 and one other red player the newcomer goes to blue.
void GameManager::BalanceTeams(int threshold, bool ignoreBots) {
    int red = 0, blue = 0;
    ScoreCounter* own = PlayerSpawner::LocalScoreCounter();
    for (const engine::Ref<ScoreCounter>& ref : ScoreCounter::activeCounters) {
        // The list can hold references to counters that are gone; those are skipped.
        const ScoreCounter* c = ref.TryGet();
        if (!c || (ignoreBots && c->isBot)) continue;
        if (!teamAssigned_ && c == own) continue;
        if (c->teamId == GameConstants::TEAM_RED_TEAM_ID) ++red;
        if (c->teamId == GameConstants::TEAM_BLUE_TEAM_ID) ++blue;
    }
    // A local team that is neither red nor blue matches no branch, so nobody is moved. The second
    // branch mirrors the first.
    if (Session::LocalTeamId() == GameConstants::TEAM_RED_TEAM_ID) {
        if (red - blue >= threshold)
            SetTeam(GameConstants::TEAM_BLUE_TEAM_ID);
        else if (!teamAssigned_)
            SetTeam(GameConstants::TEAM_RED_TEAM_ID);
    } else if (Session::LocalTeamId() == GameConstants::TEAM_BLUE_TEAM_ID) {
        if (blue - red >= threshold)
            SetTeam(GameConstants::TEAM_RED_TEAM_ID);
        else if (!teamAssigned_)
            SetTeam(GameConstants::TEAM_BLUE_TEAM_ID);
    }
    // On a first assignment the notification comes from here, because SetTeam tests teamAssigned_
    // before setting it and so shows none itself.
    if (teamAssigned_) ShowTeamNotification(Session::LocalTeamId());
}

// The team is written to Session, the player's score counter and the actor data before the
// displays are refreshed, since they would otherwise redraw with the old team.
void GameManager::SetTeam(std::int32_t team) {
    Session::SetLocalTeamId(team);
    if (ScoreCounter* own = PlayerSpawner::LocalScoreCounter()) own->teamId = team;
    ActorData::SetTeamOfPlayer(Session::LocalPlayerId(), team);
    MarkPlayersChanged();
    ScoreBarManager::UpdatePrimaryTeamId(team);
    Radar::RefreshColors();
    HealthBarsManager::RefreshAllBars();
    if (Director* director = Director::Instance()) director->RefreshScoreBars();
    if (UIManagerGame* ui = UIManagerGame::Instance()) ui->DisableTeamSwitch(team);
    if (teamAssigned_) ShowTeamNotification(team);
    // Publishes the team as a player property, which is how the other clients in the room learn of
    // it.
    Client().SetLocalPlayerProperties({{Key(GameConstants::PLAYER_PROPS_TEAM_ID), net::Value(team)}});
    // Set last, so that everything above can still tell a first assignment from a switch.
    teamAssigned_ = true;
}

void GameManager::ShowTeamNotification(std::int32_t team) {
    // Any team other than red is shown as blue, so this is meant for the two-team modes. Without a
    // translation the key itself is shown.
    const bool red = team == GameConstants::TEAM_RED_TEAM_ID;
    const char* key = red ? "ui_team_red" : "ui_team_blue";
    const std::string text = LocalizationManager::Translate(key).value_or(key);
    const VisualEffectsContainer* fx = VisualEffectsContainer::GetInstance();
    const auto& sprite = red ? fx->redTeamIcon : fx->blueTeamIcon;
    NotificationsManager::Show(kTeamNotification, 0, text, "", sprite ? sprite->name : "",
                               red ? fx->redTeamColor : fx->blueTeamColor, engine::Color::clear, false);
}

// ---- restarts and reloads ----

void GameManager::LoadMatchScene(const std::string& sceneName) {
    net::NetworkClient& client = Client();
    // Static, because the next Start runs on the new scene's manager, which takes the flag and
    // clears it.
    restarting_ = true;
    client.LoadLevel(sceneName);
    SceneLoader::LoadScene(sceneName, GameModeDataContainer::GetActiveGameMode());
    // A load that never begins brings no Start to release the message queue, so it is released
    // here.
    if (!SceneLoader::isLoading()) {
        LogError("the scene '" + sceneName + "' did not start loading: " + SceneLoader::lastLoadError());
        client.SetMessageQueueRunning(true);
    }
}

void GameManager::RestartMatch() {
    net::NetworkClient& client = Client();
    if (!client.IsMasterClient()) return;
    // Keeps the room out of the lobby list while the scene reloads; Start shows it again.
    client.SetRoomVisible(false);
    LoadMatchScene(ActiveSceneName());
}

void GameManager::ReloadSceneRPC(const std::string& sceneName, const net::MessageInfo& info) {
    engine::Debug::Log("ReloadSceneRPC recieved");
    const net::Room* room = Client().CurrentRoom();
    if (!room) return;
    // Only the current master may move the room to a scene. A call from a client that has since
    // lost that role is ignored too.
    if (info.senderActor != room->masterClientId) {
        LogError("ReloadSceneRPC from player " + std::to_string(info.senderActor) +
                 ", not the master client; ignored");
        return;
    }
    // An empty name means the scene that is active now.
    const std::string name = sceneName.empty() ? ActiveSceneName() : sceneName;
    const SceneData* scene = SceneLoader::GetSceneDataByName(name);
    // The named scene must be in the scene table and match the id stored in the room. A room
    // without that property, or with it in another type, fails the test as well.
    const auto roomScene = room->Get<std::uint8_t>(Key(NetworkLauncher::ROOM_PROPS_SCENE_ID));
    if (!scene || !roomScene || scene->id != *roomScene) {
        LogError("ReloadSceneRPC for the scene '" + name.substr(0, 64) +
                 "', which is not the room's match scene; ignored");
        return;
    }
    LoadMatchScene(name);
}

// ---- per frame ----

void GameManager::Tick() {
    if (playersChangedPending_) {
        // Cleared before the event is raised, so a handler that marks a change again gets another
        // event on the next tick instead of losing it.
        playersChangedPending_ = false;
        EventsManager::RaisePlayersChanged();
    }
    // Bots need a live director and a match that is not over; the director is tested first because
    // the game-over question is asked about it.
    if (BotSpawner* bots = activeBotSpawner_.TryGet();
        bots && Director::Instance() && !Director::IsGameOver())
        bots->Tick();
}

// A new scene setting has to be added to this list as well as to the class, or it is not
// registered with the component.
VDR_COMPONENT(GameManager, botSpawnerDeathmatch, botSpawnerTwoTeams, botSpawnerOneTeam, maxScoreTest,
              playersCountTest, difficultyTest, spawnBotsTest, knockoutsTest, levelsGradeTest,
              gameModeDataTest, masterClientManager);
// 32767 is the largest value of the field's 16-bit type.
VDR_FIELD_RANGE(GameManager, maxScoreTest, 0, 32767);
VDR_FIELD_RANGE(GameManager, playersCountTest, 1, 255);
VDR_FIELD_RANGE(GameManager, difficultyTest, 0, 255);
// -1 stays allowed because it marks a manager without a match; the upper bound fits the byte in
// which the room stores the mode.
VDR_FIELD_RANGE(GameManager, gameModeDataTest, -1, 255);
VDR_FIELD_RANGE(GameManager, levelsGradeTest, 0, 255);
// Start sends this call by the name in kReloadSceneRpc, so renaming the method means changing that
// constant too.
VDR_NETWORK_METHODS(GameManager, ReloadSceneRPC);

}  // namespace VDR
