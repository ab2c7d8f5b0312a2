#pragma once
// Plain records of the multiplayer client: players, the current room, lobby entries, options.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/wire/BuildVersion.h"
#include "platform/net/wire/Protocol.h"
#include "platform/net/wire/Value.h"

namespace net {

enum class ClientState : uint8_t {
    Disconnected,
    Connecting,         // transport connecting or waiting for the server's welcome
    ConnectedToMaster,  // connected, in no room and no lobby
    InLobby,
    Joining,  // a create or join is on its way
    InRoom,
};
const char* ClientStateName(ClientState s);

struct Player {
    int32_t actorNr = 0;
    std::string userId;  // decimal text; empty offline and when the room does not publish user ids
    std::string nickname;
    Properties customProperties;
    bool isLocal = false;
    // The round trip the server measures on this player's link, in ms, as the server publishes it
    // (no member can say it of itself); 0 before the first measure, and offline.
    int pingMs = 0;
    // The server sees it run the room's play: it streams views of its own and, given the master
    // role, the room's. Only such a player is worth the role.
    bool inPlay = false;

    template <typename T>
    std::optional<T> Get(const std::string& key) const {
        return GetTyped<T>(customProperties, key);
    }
};

struct RoomOptions {
    uint8_t maxPlayers = 0;  // 0: no limit
    bool isVisible = true;
    bool isOpen = true;
    bool publishUserId = false;
    Properties customRoomProperties;
    std::vector<std::string> customRoomPropertiesForLobby;  // keys the lobby's room list shows
};

// A room as the lobby lists it.
struct RoomInfo {
    std::string name;
    bool isOpen = true;
    bool isVisible = true;
    bool removedFromList = false;
    int playerCount = 0;
    int maxPlayers = 0;
    Properties customProperties;  // only the keys published to the lobby

    template <typename T>
    std::optional<T> Get(const std::string& key) const {
        return GetTyped<T>(customProperties, key);
    }
};

// The room this client is in.
struct Room {
    std::string name;
    uint8_t maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    bool publishUserId = false;
    Properties customProperties;
    std::vector<std::string> propertiesListedInLobby;
    int32_t masterClientId = 0;
    std::map<int32_t, Player> players;  // by actor number, lowest first

    int PlayerCount() const { return int(players.size()); }
    const Player* GetPlayer(int32_t actorNr) const {
        auto it = players.find(actorNr);
        return it == players.end() ? nullptr : &it->second;
    }
    std::vector<const Player*> PlayerList() const {
        std::vector<const Player*> out;
        for (const auto& [nr, p] : players) out.push_back(&p);
        return out;
    }
    template <typename T>
    std::optional<T> Get(const std::string& key) const {
        return GetTyped<T>(customProperties, key);
    }
};

// Where a client looks for the room server unless told otherwise: the server's own default.
inline constexpr const char* kDefaultServerAddress = "127.0.0.1";
inline constexpr uint16_t kDefaultServerPort = 5055;

struct ClientSettings {
    std::string serverAddress = kDefaultServerAddress;
    uint16_t serverPort = kDefaultServerPort;
    std::string appVersion = "1";
    std::string gameVersion = BuildGameVersion();  // rooms are only seen by clients of the same game version
    std::string fixedRegion;  // the region preference; a self-hosted server has one region
    std::string nickname;
    int sendRate = 16;           // outgoing flushes per second (0: every Service call)
    int serializationRate = 12;  // state-stream writes per second
    double pingInterval = 1.0;
    double connectTimeout = 10.0;
    double operationTimeout = 10.0;  // a create or join without an answer fails after this
    std::function<double()> clock;   // seconds; a steady clock when empty
};

}  // namespace net
