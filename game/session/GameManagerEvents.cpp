// The game manager's reactions to the room while the match runs.
#include <string>

#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/data/GameModeDataContainer.h"
#include "game/match/BotSpawner.h"
#include "game/match/ScoreCounter.h"
#include "game/network/MasterClientManager.h"
#include "game/session/GameManager.h"
#include "game/session/SceneLoader.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Prefs.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkView.h"
#include "platform/net/NetworkClient.h"

namespace VDR {

namespace {

net::NetworkClient& Client() {
    return multiplayer::Network::Client();
}

// The published team when it is an int32 the active mode allows (0 or 1 in team modes).
std::optional<std::int32_t> PublishedTeam(const net::Player& player, const net::Properties& changed) {
    // A change set without the team key is ordinary, since the update may concern other
    // properties. It yields no team and nothing is logged, unlike the two rejections below.
    auto it = changed.find(std::string(GameConstants::PLAYER_PROPS_TEAM_ID));
    if (it == changed.end()) return std::nullopt;
    const std::int32_t* team = it->second.TryGet<std::int32_t>();
    if (!team) {
        engine::Debug::LogAlways(engine::LogType::Error,
                                 "game manager: player " + std::to_string(player.actorNr) +
                                     " published a \"t\" of type " + net::ValueTypeName(it->second.type()) +
                                     "; ignored");
        return std::nullopt;
    }
    // The range check needs an active mode that is team based; without one, any int32 passes. A
    // published 2 is logged and dropped in a team mode, but returned unchanged in a mode without
    // teams.
    const GameModeData* mode = GameModeDataContainer::GetActiveGameMode();
    if (mode && mode->teamBasedGameMode && *team != GameConstants::TEAM_RED_TEAM_ID &&
        *team != GameConstants::TEAM_BLUE_TEAM_ID) {
        engine::Debug::LogAlways(engine::LogType::Error,
                                 "game manager: player " + std::to_string(player.actorNr) +
                                     " published team " + std::to_string(*team) + "; ignored");
        return std::nullopt;
    }
    return *team;
}

}  // namespace

// Copies a newly published team onto the score counter whose network view belongs to the player.
// The change event is raised even when the team was absent or rejected, or when no counter
// matched, because listeners may depend on the other properties.
void GameManager::OnPlayerPropertiesUpdate(const net::Player& player, const net::Properties& changed) {
    if (!isMatchScene()) return;
    const std::optional<std::int32_t> team = PublishedTeam(player, changed);
    for (const engine::Ref<ScoreCounter>& ref : ScoreCounter::allCounters) {
        ScoreCounter* c = ref.TryGet();
        // Bots are passed over before ownership is compared, so a bot whose view is owned by this
        // player's actor cannot take the player's team.
        if (!c || c->isBot) continue;
        const multiplayer::NetworkView* view = c->networkView();
        if (!view || view->ownerActorNr() != player.actorNr) continue;
        if (team) c->teamId = *team;
        break;
    }
    EventsManager::RaisePlayersChanged();
}

// Acts on the local client's role after the switch and ignores the player passed in. A client that
// is not the master only stops its hand-over; the new master takes on the bots, the ping sampling
// and the player limit.
void GameManager::OnMasterClientSwitched(const net::Player&) {
    if (!isMatchScene()) return;
    net::NetworkClient& client = Client();
    MasterClientManager* pings = masterClientManager.TryGet();
    if (!client.IsMasterClient()) {
        if (pings) pings->StopHandOver();
        return;
    }
    const net::Room* room = client.CurrentRoom();
    // A campaign room, or no room at all, skips the bot set-up only. Ping sampling and the player
    // limit still follow.
    if (room && room->name != GameConstants::CAMPAIGN_ROOM_NAME) {
        activeBotSpawner_ = GetBotSpawner();
        if (BotSpawner* bots = activeBotSpawner_.TryGet()) bots->Initialize(false);
    }
    if (pings) pings->StartPingSampling();
    ClampMaxPlayers();
}

void GameManager::OnLeftRoom() {
    if (!isMatchScene()) return;
    // Set before Disconnect, because OnDisconnected reads this flag to decide whether the menu is
    // loaded, however soon that callback comes.
    returnToMenuOnDisconnect_ = true;
    Client().Disconnect();
}

void GameManager::OnDisconnected(net::DisconnectCause cause) {
    // One the room removed (a vote's kick) goes back to the menu as one who left.
    const bool removed = isMatchScene() && cause == net::DisconnectCause::KickedByMaster;
    // A connection that drops for another reason, with the flag still false, loads nothing here
    // and leaves the current scene in place.
    if (!returnToMenuOnDisconnect_ && !removed) return;
    SceneLoader::LoadScene(SceneLoader::GetMenuSceneName(), nullptr);
}

void GameManager::OnApplicationPause(bool paused) {
    if (!paused || !isMatchScene()) return;
    net::NetworkClient& client = Client();
    // Only an online master leaves the match when the application pauses. Other clients, and a
    // match in offline mode, stay as they are.
    if (!client.IsMasterClient() || client.OfflineMode()) return;
    // Stored and flushed before disconnecting, as a paused application may be ended by the system
    // without running again. GameStarter::Start writes the value back to 0.
    engine::Prefs::SetInt(GameConstants::DISCONNECT_REASON_ID, 1);
    engine::Prefs::Save();
    returnToMenuOnDisconnect_ = true;
    client.Disconnect();
}

}  // namespace VDR
