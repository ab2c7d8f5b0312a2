#pragma once
// Minimal form, to be completed by the scores and vote-kick subsystem: the start-up's call that
// loads the stored room bans, and the request side of a kick vote as the score board asks for it.
// The master's handling of "KV_MasterRequestRPC" and the vote itself come with that subsystem.
#include <cstdint>

#include "platform/multiplayer/NetworkBehaviour.h"

namespace VDR {

class RelationsManager : public multiplayer::NetworkBehaviour {
public:
    static constexpr float kRequestInterval = 10;

    float lastRequestTime = 0;  // game time of this client's last request
    bool requestSent = false;   // the first request never waits

    // Reads the stored ban list and drops expired bans (the list and its format are the
    // vote-kick subsystem's).
    static void LoadBans() {}

    // The match's manager; none outside a match.
    static RelationsManager* Instance();
    // Asks the master for a vote to kick `targetId`; nothing without a manager.
    static void RequestVoteKick(std::int32_t targetId, std::int32_t requesterId);
    // At most one request per 10 s leaves this client.
    void SendVoteKickRequest(std::int32_t targetId, std::int32_t requesterId);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace VDR
