#pragma once
// The vote to kick a player out of an online match, and the player's room bans.
//
// A requester asks the master client ("KV_MasterRequestRPC"). The master takes a request only
// from the player it names as requester, against another human player of the room, when no vote
// started within 20 s of its server clock, the room holds more than 2 players and the requester's
// last accepted request is 30 s of the master's game time behind; otherwise the requester is told
// ("KV_ErrorRPC": 0 too often, 1 too few players) or, for a forged request, nothing happens. The
// master then announces the vote ("KV_ClientRequestRPC", "KV_UpdateRPC"); every client but the
// target and the requester shows the kick-vote panel for the rest of the vote's 10 s. The master
// counts one answer per player id other than target and requester while the vote runs
// ("KV_ReplyRPC"), and after 10 s announces the result ("KV_ResultRPC"): kicked when more than
// half of the players counted at the start said yes, the requester's own vote included. A kick
// is the room server's: the master closes the target's connection with a 300 s ban of its user
// id in the room. The target stores the room ban and reason 3 before it is made to leave. A new
// master client finishes a running vote with the counts it last received. Who has answered goes
// with every count ("KV_UpdateRPC" carries the answered player ids), so a new master counts no
// voter twice, and a voter who leaves and comes back with its user id is the same voter.
//
// Calls the master sends are taken only from the master client; requests and answers are handled
// only on the master, from players of the room. Peers' names show escaped and cut on code points.
//
// The bans ("BANNED_ROOMS_DATA", RelationsData.h) are class-wide: loaded at start-up, they keep
// banned rooms out of the lobby's list and turn quick play into making a room.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "game/core/IUpdatable.h"
#include "game/localization/LocalizationDataRef.h"
#include "game/match/RelationsData.h"
#include "platform/multiplayer/NetworkBehaviour.h"
#include "platform/net/NetworkClient.h"

namespace VDR {

class RelationsManager : public multiplayer::NetworkBehaviour, public IUpdatable {
public:
    static constexpr float voteDuration = 10;
    static constexpr float kRequestInterval = 10;  // game time between two requests of one client
    static constexpr double kBanSeconds = RelationsData::kBanSeconds;
    static constexpr std::uint8_t kErrorTooOften = 0;
    static constexpr std::uint8_t kErrorNotEnoughPlayers = 1;
    static constexpr std::int32_t kReasonKickedByVote = 3;  // "DISCONNECT_REASON_ID"
    static constexpr int kKindTooOften = 21;                // notification kinds
    static constexpr int kKindMessage = 22;
    static constexpr int kMaxShownNameCodePoints = 24;

    // ---- scene texts ----
    LocalizationDataRef notEnoughPlayersLD, tooOftenLD, kickOutLD, yesLD, noLD, wasKickedLD, wasNotKickedLD;

    // ---- the vote ----
    bool voteActive = false;  // this client, as master client, times the vote
    std::int32_t voteTargetId = 0;
    std::int32_t voteRequesterId = 0;
    std::int32_t yesVotes = 0;
    std::int32_t noVotes = 0;
    std::int32_t votePlayerCount = 0;
    float lastRequestTime = 0;                      // game time of this client's last request
    bool requestSent = false;                       // the first request never waits
    double voteStartTime = 0;                       // server time; 0: no vote yet
    static constexpr std::size_t kMaxVoters = 255;  // a room's players; more is a malformed count
    std::set<std::int32_t> voters;  // player ids whose answer counted this vote, the requester's too
    std::string messageBuilder;

    // On the master: requester id -> game time of its last accepted request.
    static inline std::unordered_map<std::int32_t, float> requestCooldowns;

    // ---- the bans ----
    static inline RelationsDataListWrapper bannedRooms;
    static inline std::map<std::string, double, std::less<>> banIndex;  // room name -> end
    static inline bool banIndexBuilt = false;

    // The match's manager; none outside a match.
    static RelationsManager* Instance();
    // Asks the master for a vote to kick `targetId`; nothing without a manager.
    static void RequestVoteKick(std::int32_t targetId, std::int32_t requesterId);
    // This client's answer to the running vote: "KV_ReplyRPC" to the master; nothing without a manager.
    static void SendVoteReply(bool voteYes);

    // Reads the stored bans (start-up); an unreadable text leaves the list empty, logged.
    static void LoadBans();
    // Drops the bans that have ended, storing the list when one was dropped.
    static void PruneBans();
    static bool HasBans() { return !banIndex.empty(); }
    static bool IsRoomBanned(std::string_view roomName) {
        return !banIndex.empty() && banIndex.contains(roomName);
    }
    // A ban of the room for 300 s; a room banned already keeps its ban's end. Stored at once.
    static void AddBan(const std::string& roomName);
    static void RebuildBanIndex();
    static void SaveBans();

    // At most one request per 10 s of this client's game time leaves it.
    void SendVoteKickRequest(std::int32_t targetId, std::int32_t requesterId);
    void SetVoteActive(bool active);
    // On the master: the result to everybody and, when kicked, the target's close with its ban.
    void FinishVote();
    void Tick() override;

    // ---- remote calls ----
    void KV_MasterRequestRPC(std::int32_t targetId, std::int32_t requesterId, const net::MessageInfo& info);
    void KV_ErrorRPC(std::int32_t requesterId, std::uint8_t errorCode, const net::MessageInfo& info);
    void KV_ClientRequestRPC(std::int32_t targetId, std::int32_t requesterId, const net::MessageInfo& info);
    void KV_UpdateRPC(std::int32_t targetId, std::uint8_t playerCount, std::uint8_t yes, std::uint8_t no,
                      const net::ValueArray& answered, const net::MessageInfo& info);
    void KV_ReplyRPC(bool voteYes, const net::MessageInfo& info);
    void KV_ResultRPC(std::int32_t targetId, bool kicked, const net::MessageInfo& info);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnMasterClientSwitched(const net::Player& newMaster) override;

private:
    // The player id of a room member (its user id as a number); -1 when it has none.
    static std::int32_t PlayerIdOf(const net::Player& player);
    // The sending room member, or none (logged as `what` from a non-player).
    static const net::Player* Sender(const net::MessageInfo& info, const char* what);
    // Whether the call came from the master client; logged when not.
    static bool FromMaster(const net::MessageInfo& info, const char* call);
    void SendToAll(const char* call, auto... args);
    // The counts and who answered, to everybody.
    void SendCounts();
    void ShowMessage(int kind, const std::string& text);
    // The target's name as a message shows it, or none without its score counter.
    static bool TargetName(std::int32_t targetId, std::string& name);
    bool registered_ = false;
};

}  // namespace VDR
