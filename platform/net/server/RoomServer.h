#pragma once
// The room server of the multiplayer service. It owns the truth about identity: it assigns
// user ids and actor numbers, stamps every relayed message with the real sender, and refuses
// what only the master client may do from anyone else. Single-threaded: call Service() in a loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/transport/Transport.h"

namespace net {

struct ServerSettings {
    std::string region = "local";  // the one region a self-hosted server offers
    std::string appVersion;        // clients must send this app version; empty accepts any
    size_t maxClients = 4000;
    size_t maxRooms = 2000;
    size_t maxMessageBytes = 8192;      // larger datagrams are dropped and counted
    double maxMessagesPerSecond = 120;  // per client; bursts up to twice this
    size_t maxBufferedPerRoom = 2000;   // buffered entries the room holds itself (its room objects)
    size_t maxObjectsPerRoom = 1000;    // networked objects alive in a room at once
    // One member's share: its buffered instantiations and calls, the objects it holds, and how
    // fast it makes them (bursts up to twice the rate). A player's character, score counter,
    // projectiles and effects stay well inside them; the room's own objects are the master's.
    size_t maxBufferedPerMember = 300;
    size_t maxObjectsPerMember = 96;
    double maxInstantiationsPerSecond = 30;
    double maxStrikes = 20;  // malformed or over-limit messages before a disconnect
    double strikeDecayPerSecond = 1;
    size_t maxPropertiesPerMessage = 64;
    double maxBanSeconds = 24 * 3600;
    double roomListInterval = 0.5;       // how often lobby members get room-list changes
    std::string passwordProperty = "p";  // the room property holding the join password
    uint8_t maxPlayersPerRoom = 16;      // a room's player limit is lowered to this (0: no cap)
};

struct ServerStats {
    uint64_t received = 0;
    uint64_t malformed = 0;
    uint64_t overLimit = 0;
    uint64_t rejected = 0;    // well-formed but refused (not master, forged owner, unknown view...)
    uint64_t handedOver = 0;  // of a master's, sent before it heard the role had moved: dropped unsaid
    uint64_t kickedForAbuse = 0;
    uint64_t relayed = 0;
};

// One room as the operator's report shows it.
struct RoomReport {
    struct Player {
        int32_t actorNr;
        std::string userId, nickname;
    };
    std::string name, gameVersion;
    uint8_t maxPlayers;
    int32_t master;     // its actor number
    uint64_t messages;  // received from its members so far
    std::vector<Player> players;
};

class RoomServer {
public:
    using Clock = std::function<double()>;
    using Logger = std::function<void(std::string_view)>;

    RoomServer(ServerSettings settings, std::unique_ptr<ServerTransport> transport, Clock clock = {},
               Logger log = {});
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Handles what arrived (waiting up to timeoutMs for it) and runs the periodic work.
    void Service(int timeoutMs = 0);
    // Tells every client the server is going away and closes the connections.
    void Shutdown();

    uint16_t Port() const;
    double Now() const;
    const ServerStats& Stats() const;
    TransportStats LinkStats() const;
    size_t ClientCount() const;
    size_t RoomCount() const;
    // Every room, in name order, with its players in actor order.
    std::vector<RoomReport> Rooms() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace net
