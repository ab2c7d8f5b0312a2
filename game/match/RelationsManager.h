#pragma once
// Minimal form, to be completed by the scores and vote-kick subsystem: the player's stored room
// bans as the lobby reads them, and the request side of a kick vote as the score board asks for
// it. The master's handling of "KV_MasterRequestRPC" and the vote itself come with that
// subsystem; the clients' side of a running vote (its panel and counts, the reply) is here.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/NetworkClient.h"

#include "platform/multiplayer/NetworkBehaviour.h"

namespace VDR {

class RelationsManager : public multiplayer::NetworkBehaviour {
public:
    static constexpr float kRequestInterval = 10;

    float lastRequestTime = 0;  // game time of this client's last request
    bool requestSent = false;   // the first request never waits

    // The stored room bans ("BANNED_ROOMS_DATA"): a JSON array of {"room": name, "end": seconds
    // since 1 January 2020 UTC}. Drops the bans that have ended (storing the rest) and rebuilds
    // the lookup when the stored text changed; an entry that does not read is dropped, logged.
    static void PruneBans();
    static void LoadBans() { PruneBans(); }
    // A room ban of the player is in force (as of the last prune).
    static bool HasBans();
    static bool IsRoomBanned(std::string_view roomName);

    // The match's manager; none outside a match.
    static RelationsManager* Instance();
    // Asks the master for a vote to kick `targetId`; nothing without a manager.
    static void RequestVoteKick(std::int32_t targetId, std::int32_t requesterId);
    // At most one request per 10 s leaves this client.
    void SendVoteKickRequest(std::int32_t targetId, std::int32_t requesterId);

    // This client's answer to the running vote: "KV_ReplyRPC" to the master; nothing without a manager.
    static void SendVoteReply(bool kick);

    // From the master only (a forged sender changes nothing): a vote opens on this client with
    // the target's name and the seconds left, and its counts change.
    void KV_ClientRequestRPC(const std::string& targetName, float secondsLeft, const net::MessageInfo& info);
    void KV_UpdateRPC(std::int32_t votesFor, std::int32_t votesAgainst, const net::MessageInfo& info);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace VDR
