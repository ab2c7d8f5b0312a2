/*
 * Runs the kick vote through remote calls and keeps the player's room bans. A request goes to the
 * master client, which checks it, opens the vote, counts answers and, once Tick sees the time is
 * up, lets SetVoteActive call FinishVote to announce the result and close the target's connection.
 * Clients copy the target, start time and counts from the master's calls into the same fields the
 * master uses, which is what lets a new master carry on. The bans are class-wide and separate from
 * any vote: bannedRooms is the stored list in order, banIndex the lookup that must be rebuilt when
 * the list changes.
 */
#include "game/match/RelationsManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/core/MatchHud.h"
#include "game/core/SceneUi.h"
#include "game/core/Session.h"
#include "game/core/Singleton.h"
#include "game/core/UpdateManager.h"
#include "game/match/ScoreCounter.h"
#include "game/network/NetworkLauncher.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/system/Utf8.h"
#include "platform/engine/ui/RichText.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkMethods.h"
#include "platform/multiplayer/NetworkView.h"

namespace VDR {

namespace {

net::NetworkClient& Client() {
    return multiplayer::Network::Client();
}

// Clamps instead of wrapping: 300 is sent as 255, where a plain cast would give 44.
std::uint8_t Byte(std::int32_t n) {
    return static_cast<std::uint8_t>(std::clamp(n, 0, 255));
}

void Dropped(const std::string& what) {
    engine::Debug::LogWarning("vote-kick: dropped " + what);
}

void Refused(std::int32_t requesterId, const std::string& why) {
    engine::Debug::Log("vote-kick: refused the request of player " + std::to_string(requesterId) + ": " +
                       why);
}

std::string Actor(const net::MessageInfo& info) {
    return "actor " + std::to_string(info.senderActor);
}

// These members are static and outlive any one manager, so a reset has to clear them here. The
// stored text of the bans is not touched.
const bool kStateReset = engine::Runtime::OnReset([] {
    RelationsManager::requestCooldowns.clear();
    RelationsManager::bannedRooms.brl.clear();
    RelationsManager::banIndex.clear();
    RelationsManager::banIndexBuilt = false;
});

}  // namespace

// ---- the manager ----

RelationsManager* RelationsManager::Instance() {
    return KeptInstance<RelationsManager>().TryGet();
}

void RelationsManager::Awake() {
    KeptInstance<RelationsManager>() = this;
}

// OnDisable gives up the instance slot, so enabling has to claim it again.
void RelationsManager::OnEnable() {
    NetworkBehaviour::OnEnable();
    KeptInstance<RelationsManager>() = this;
}

// The flag is cleared directly because SetVoteActive(false) would run FinishVote, which on the
// master announces a result and may kick. voteStartTime stays, so the pause between votes still
// holds if the manager is enabled again.
void RelationsManager::OnDisable() {
    NetworkBehaviour::OnDisable();
    // A disabled manager times nothing: its vote ends here without a result.
    voteActive = false;
    if (registered_) UpdateManager::UnregisterUpdate(this);
    registered_ = false;
    // Another manager may have taken the slot meanwhile; its claim must not be cleared.
    if (KeptInstance<RelationsManager>() == this) KeptInstance<RelationsManager>().Reset();
}

void RelationsManager::OnDestroy() {
    if (registered_) UpdateManager::UnregisterUpdate(this);
    registered_ = false;
    if (KeptInstance<RelationsManager>() == this) KeptInstance<RelationsManager>().Reset();
}

// The local player's id comes from the client, the others' from their room record. Callers that
// compare ids treat a negative one as no id.
std::int32_t RelationsManager::PlayerIdOf(const net::Player& player) {
    const std::string& id = player.isLocal ? Client().UserId() : player.userId;
    return GameUtils::ParseIntCached(id);
}

// Null when there is no current room or the actor is not in it; the warning is logged here, so
// callers just return.
const net::Player* RelationsManager::Sender(const net::MessageInfo& info, const char* what) {
    const net::Room* room = Client().CurrentRoom();
    const net::Player* p = room ? room->GetPlayer(info.senderActor) : nullptr;
    if (!p) Dropped(std::string(what) + " from " + Actor(info) + ", no player of the room");
    return p;
}

// Compares with the master at the time of handling, not of sending: a call from a former master
// that is handled after the switch is dropped.
bool RelationsManager::FromMaster(const net::MessageInfo& info, const char* call) {
    const net::Room* room = Client().CurrentRoom();
    if (room && info.senderActor == room->masterClientId) return true;
    Dropped(std::string("\"") + call + "\" from " + Actor(info) + ", not the master client");
    return false;
}

// Without a bound view the call is dropped silently. The template is defined in this source file,
// so it can be used from here alone. Arguments follow the order and types of the receiving KV_
// method, which is why counts pass through Byte first.
void RelationsManager::SendToAll(const char* call, auto... args) {
    multiplayer::NetworkView* view = networkView();
    if (view && view->bound()) view->RPC(call, net::RpcTarget::All, args...);
}

void RelationsManager::ShowMessage(int kind, const std::string& text) {
    MatchHud::ShowNotification(kind, 0, text, "", "", engine::Color::white, engine::Color::white, false);
}

// The name is shortened before it is escaped; the other way round the cut could split an escape
// sequence. `name` is left alone when the result is false.
bool RelationsManager::TargetName(std::int32_t targetId, std::string& name) {
    const ScoreCounter* counter = ScoreCounter::FindByPlayerId(targetId);
    if (!counter) return false;
    name = engine::EscapeRichText(engine::ShownName(counter->playerName, kMaxShownNameCodePoints));
    return true;
}

// ---- asking and answering ----

void RelationsManager::RequestVoteKick(std::int32_t targetId, std::int32_t requesterId) {
    if (RelationsManager* m = Instance()) m->SendVoteKickRequest(targetId, requesterId);
}

void RelationsManager::SendVoteKickRequest(std::int32_t targetId, std::int32_t requesterId) {
    const float now = engine::Time::time();
    // requestSent is needed because lastRequestTime starts at 0: a first request at game time 4
    // would otherwise look like one made 4 s after another and be refused.
    if (requestSent && now - lastRequestTime < kRequestInterval) {
        ShowMessage(kKindTooOften, tooOftenLD.Text());
        return;
    }
    multiplayer::NetworkView* view = networkView();
    if (!view || !view->bound()) return;
    // Noted after the view check, so an attempt that could not be sent does not start the wait.
    lastRequestTime = now;
    requestSent = true;
    view->RPC("KV_MasterRequestRPC", net::RpcTarget::MasterClient, targetId, requesterId);
}

// Does not check whether a vote runs or whether this player may answer; KV_ReplyRPC decides that
// on the master.
void RelationsManager::SendVoteReply(bool voteYes) {
    RelationsManager* m = Instance();
    multiplayer::NetworkView* view = m ? m->networkView() : nullptr;
    if (view && view->bound()) view->RPC("KV_ReplyRPC", net::RpcTarget::MasterClient, voteYes);
}

// ---- the master's side ----

void RelationsManager::KV_MasterRequestRPC(std::int32_t targetId, std::int32_t requesterId,
                                           const net::MessageInfo& info) {
    net::NetworkClient& c = Client();
    if (!c.IsMasterClient()) return;
    const net::Player* sender = Sender(info, "a request");
    if (!sender) return;
    // The requester is who sent it, whatever the call claims.
    const std::int32_t senderId = PlayerIdOf(*sender);
    // This failure and an unknown target are logged on the master without a reply, while the later
    // refusals send the requester an error code.
    if (senderId < 0 || senderId != requesterId) {
        Dropped("a request of " + Actor(info) + " naming player " + std::to_string(requesterId) +
                " as its requester");
        return;
    }
    const net::Room& room = *c.CurrentRoom();
    // The sender's own entry is skipped, so a player cannot start a vote against itself.
    const bool targetIsOtherPlayer = std::any_of(
        room.players.begin(), room.players.end(),
        [&](const auto& e) { return e.first != sender->actorNr && PlayerIdOf(e.second) == targetId; });
    if (!targetIsOtherPlayer) {
        Dropped("the request of player " + std::to_string(requesterId) + ": player " +
                std::to_string(targetId) + " is no other player of the room");
        return;
    }
    const double now = c.ServerTime();
    // The span runs from the start of the last vote: one begun at 100 ends at 110, and a new
    // request is refused at 119 and passes at 120. Server time is used because a new master took
    // voteStartTime from another client's announcement, and game clocks differ between clients.
    if (voteActive || (voteStartTime > 0 && now - voteStartTime < 2 * voteDuration)) {
        Refused(requesterId, "a vote started less than 20 s ago");
        SendToAll("KV_ErrorRPC", requesterId, kErrorTooOften);
        return;
    }
    // Set after the test for a running vote, so a refused request cannot change the count that
    // vote is judged by.
    votePlayerCount = room.PlayerCount();
    // With two players the requester's single yes could never be more than half, since the target
    // does not answer.
    if (votePlayerCount <= 2) {
        Refused(requesterId, "the room holds " + std::to_string(votePlayerCount) + " players");
        SendToAll("KV_ErrorRPC", requesterId, kErrorNotEnoughPlayers);
        return;
    }
    const float gameNow = engine::Time::time();
    // Times accepted requests, so refused ones do not lengthen the wait: after one accepted at 50,
    // this check refuses at 79 and passes at 80. The times are this master's game time and are not
    // passed on to a new master.
    if (auto it = requestCooldowns.find(requesterId);
        it != requestCooldowns.end() && gameNow - it->second < 3 * voteDuration) {
        Refused(requesterId, "its last accepted request was less than 30 s ago");
        SendToAll("KV_ErrorRPC", requesterId, kErrorTooOften);
        return;
    }
    requestCooldowns[requesterId] = gameNow;
    voteStartTime = now;
    voteTargetId = targetId;
    voteRequesterId = requesterId;
    // The requester's own yes is counted here, which is why KV_ReplyRPC turns its answer away.
    yesVotes = 1;
    noVotes = 0;
    voters = {sender->actorNr};
    engine::Debug::Log("vote-kick: player " + std::to_string(requesterId) + " asks to kick player " +
                       std::to_string(targetId) + ", " + std::to_string(votePlayerCount) + " players");
    SetVoteActive(true);
    // The announcement goes before the counts: it sets the target and opens the panel that
    // KV_UpdateRPC then fills.
    SendToAll("KV_ClientRequestRPC", targetId, requesterId);
    SendToAll("KV_UpdateRPC", voteTargetId, Byte(votePlayerCount), Byte(yesVotes), Byte(noVotes));
}

void RelationsManager::KV_ReplyRPC(bool voteYes, const net::MessageInfo& info) {
    if (!Client().IsMasterClient()) return;
    const net::Player* sender = Sender(info, "an answer");
    if (!sender) return;
    const std::int32_t id = PlayerIdOf(*sender);
    if (!voteActive) {
        Dropped("the answer of player " + std::to_string(id) + ": no vote runs");
        return;
    }
    // Tested before the answer is recorded, so neither of the two enters the count through a
    // reply.
    if (id == voteTargetId || id == voteRequesterId) {
        Dropped("the answer of player " + std::to_string(id) +
                ": the target and the requester do not answer");
        return;
    }
    // insert both tests and records: the first answer stands, and a later one cannot change it.
    if (!voters.insert(sender->actorNr).second) {
        Dropped("a second answer of player " + std::to_string(id));
        return;
    }
    (voteYes ? yesVotes : noVotes) += 1;
    // Sent after each counted answer, which also keeps the other clients' copies current in case
    // one of them becomes master.
    SendToAll("KV_UpdateRPC", voteTargetId, Byte(votePlayerCount), Byte(yesVotes), Byte(noVotes));
}

// While time is left this passes true, which SetVoteActive ignores as no change. The first tick at
// 10 s or later passes false and ends the vote.
void RelationsManager::Tick() {
    if (Client().IsMasterClient() && voteActive)
        SetVoteActive(Client().ServerTime() - voteStartTime < voteDuration);
}

// The early return makes FinishVote run once per vote, on the change from active to inactive.
// voteActive is already false by then, so a late answer is dropped as having no vote. registered_
// keeps registering and unregistering paired.
void RelationsManager::SetVoteActive(bool active) {
    if (active == voteActive) return;
    voteActive = active;
    if (active) {
        if (!registered_) UpdateManager::RegisterUpdate(this);
        registered_ = true;
        return;
    }
    FinishVote();
    if (registered_) UpdateManager::UnregisterUpdate(this);
    registered_ = false;
}

void RelationsManager::FinishVote() {
    net::NetworkClient& c = Client();
    // A client that has just lost the master role also gets here, through OnMasterClientSwitched,
    // and must leave the result to the new master.
    if (!c.IsMasterClient()) return;
    // More than half of the players counted at the start, the requester's own vote included.
    const auto threshold = static_cast<std::int32_t>(std::floor(static_cast<float>(votePlayerCount) * 0.5f));
    // Both 4 and 5 players give a threshold of 2, so 3 yes votes are needed. The count is the one
    // from the start: players who left or stayed silent weigh like a no.
    const bool kicked = yesVotes > threshold;
    engine::Debug::Log("vote-kick: player " + std::to_string(voteTargetId) + (kicked ? " kicked" : " stays") +
                       ", " + std::to_string(yesVotes) + " of " + std::to_string(votePlayerCount) +
                       " said yes");
    // The result goes out before the close, so the target stores its ban before it is made to go.
    SendToAll("KV_ResultRPC", voteTargetId, kicked);
    if (!kicked || !c.CurrentRoom()) return;
    // The target is looked up again because it may have left during the vote; then nothing matches
    // and the announced result is all that happens.
    for (const net::Player* p : c.CurrentRoom()->PlayerList())
        if (PlayerIdOf(*p) == voteTargetId) {
            c.CloseConnection(p->actorNr, kBanSeconds);
            break;
        }
}

// A vote started at 200 and taken over at 206 runs 4 s more, since voteStartTime came with the
// announcement. On a former master the condition is false, which stops its timing without a
// result.
void RelationsManager::OnMasterClientSwitched(const net::Player& /*newMaster*/) {
    net::NetworkClient& c = Client();
    // A new master finishes a running vote with the counts it last received.
    SetVoteActive(c.IsMasterClient() && voteStartTime > 0 && c.ServerTime() - voteStartTime < voteDuration);
}

// ---- what every client is told ----

void RelationsManager::KV_ErrorRPC(std::int32_t requesterId, std::uint8_t errorCode,
                                   const net::MessageInfo& info) {
    // The error is sent to everybody, so each client compares the requester's id with its own. An
    // unknown code shows nothing.
    if (!FromMaster(info, "KV_ErrorRPC") || Session::LocalPlayerId() != requesterId) return;
    if (errorCode == kErrorNotEnoughPlayers)
        ShowMessage(kKindMessage, notEnoughPlayersLD.Text());
    else if (errorCode == kErrorTooOften)
        ShowMessage(kKindTooOften, tooOftenLD.Text());
}

void RelationsManager::KV_ClientRequestRPC(std::int32_t targetId, std::int32_t requesterId,
                                           const net::MessageInfo& info) {
    if (!FromMaster(info, "KV_ClientRequestRPC")) return;
    // The vote is recorded before the target and the requester return below, as either of them may
    // become master and need it. The start is the time of sending, so the clients agree on it
    // whatever the delay.
    voteStartTime = info.sentServerTime;
    voteTargetId = targetId;
    voteRequesterId = requesterId;
    const std::int32_t me = Session::LocalPlayerId();
    if (me == targetId || me == requesterId) return;
    const ScoreCounter* counter = ScoreCounter::FindByPlayerId(targetId);
    if (!counter) return;
    // Sent at 100 and handled at 100.4, the panel stays 9.6 s. If this client's server clock lags
    // behind the send time, the result exceeds 10 and is capped below.
    const double left = voteDuration - (Client().ServerTime() - info.sentServerTime);
    // A vote already over (or a send time that is no time) opens nothing.
    if (!std::isfinite(left) || left <= 0) return;
    SceneUi::ShowKickVoteRequest(counter->playerName,
                                 static_cast<float>(std::min<double>(left, voteDuration)));
    // Matches the master's starting count, the requester's yes, until KV_UpdateRPC brings newer
    // numbers.
    SceneUi::UpdateKickVoteCounts(1, 0);
}

void RelationsManager::KV_UpdateRPC(std::int32_t targetId, std::uint8_t playerCount, std::uint8_t yes,
                                    std::uint8_t no, const net::MessageInfo& info) {
    if (!FromMaster(info, "KV_UpdateRPC")) return;
    voteTargetId = targetId;
    votePlayerCount = playerCount;
    yesVotes = yes;
    noVotes = no;
    // The target stores the counts like everyone else but is shown neither them nor the message.
    if (Session::LocalPlayerId() == targetId) return;
    SceneUi::UpdateKickVoteCounts(yes, no);
    std::string name;
    if (!TargetName(targetId, name)) return;
    messageBuilder.clear();
    messageBuilder.append(kickOutLD.Text()).append(" ").append(name).append("? ");
    messageBuilder.append(yesLD.Text()).append(": ").append(std::to_string(yes)).append(", ");
    messageBuilder.append(noLD.Text()).append(": ").append(std::to_string(no));
    ShowMessage(kKindMessage, messageBuilder);
}

void RelationsManager::KV_ResultRPC(std::int32_t targetId, bool kicked, const net::MessageInfo& info) {
    if (!FromMaster(info, "KV_ResultRPC")) return;
    if (Session::LocalPlayerId() == targetId) {
        if (!kicked) return;
        // The room's name is needed for the ban, so this has to happen while the client is still
        // in the room; without one the reason is stored all the same.
        if (const net::Room* room = Client().CurrentRoom()) AddBan(room->name);
        engine::Prefs::SetInt(GameConstants::DISCONNECT_REASON_ID, kReasonKickedByVote);
        // AddBan has saved already, but the reason was set after that and needs its own save.
        engine::Prefs::Save();
        return;
    }
    std::string name;
    if (!TargetName(targetId, name)) return;
    ShowMessage(kKindMessage, name + " " + (kicked ? wasKickedLD : wasNotKickedLD).Text());
}

// ---- the bans ----

void RelationsManager::LoadBans() {
    // A missing entry passes this test and ends at the empty text below, without a log line.
    if (const auto kind = engine::Prefs::KindOf(GameConstants::BANNED_ROOMS_DATA);
        kind != engine::Prefs::Kind::None && kind != engine::Prefs::Kind::String) {
        RelationsDataListWrapper::Problem("stored as a number, not as the text of a list; no room bans kept");
        return;
    }
    const std::string text = engine::Prefs::GetString(GameConstants::BANNED_ROOMS_DATA);
    if (text.empty()) return;
    bool rewrite = false;
    bannedRooms = RelationsDataListWrapper::Read(text, rewrite);
    // With the flag false, the PruneBans call below does its full pass even when no ban has ended,
    // and then sets the flag.
    banIndexBuilt = false;
    RebuildBanIndex();
    // The old form and dropped entries are written back in the new form, once.
    if (rewrite) SaveBans();
    if (!bannedRooms.brl.empty()) PruneBans();
}

// IsRoomBanned looks at the name alone, not at the end, so a ban that has run out still counts
// until this has been called. A ban ending exactly now is kept.
void RelationsManager::PruneBans() {
    auto& list = bannedRooms.brl;
    if (list.empty()) return;
    const double now = NetworkLauncher::SecondsSince2020();
    const std::size_t before = list.size();
    std::erase_if(list, [now](const RelationsData& d) { return d.bt < now; });
    const bool removed = list.size() != before;
    // With nothing removed and the index already built, the rebuild and the write to the
    // preferences are skipped.
    if (!removed && banIndexBuilt) return;
    RebuildBanIndex();
    banIndexBuilt = true;
    if (removed) SaveBans();
}

void RelationsManager::RebuildBanIndex() {
    banIndex.clear();
    // emplace keeps the first entry of a name, the same choice Read makes for duplicates.
    for (const RelationsData& d : bannedRooms.brl) banIndex.emplace(d.rid, d.bt);
}

void RelationsManager::AddBan(const std::string& roomName) {
    if (!banIndex.contains(roomName)) {
        auto& list = bannedRooms.brl;
        // Ended bans give way before a live one does. The limit must hold on the stored list too,
        // because Read refuses a longer one whole and all bans would be lost. New bans go to the
        // back, so the front is the oldest.
        if (list.size() >= RelationsDataListWrapper::kMaxBans) PruneBans();
        if (list.size() >= RelationsDataListWrapper::kMaxBans) list.erase(list.begin());  // the oldest goes
        RelationsData d;
        d.Initialize(roomName);
        list.push_back(std::move(d));
    }
    RebuildBanIndex();
    SaveBans();
}

void RelationsManager::SaveBans() {
    engine::Prefs::SetString(GameConstants::BANNED_ROOMS_DATA, bannedRooms.ToJson());
    engine::Prefs::Save();
}

VDR_COMPONENT(RelationsManager, notEnoughPlayersLD, tooOftenLD, kickOutLD, yesLD, noLD, wasKickedLD,
              wasNotKickedLD);
// The RPC calls above name these methods by string, so renaming one means changing those strings
// as well.
VDR_NETWORK_METHODS(RelationsManager, KV_MasterRequestRPC, KV_ErrorRPC, KV_ClientRequestRPC, KV_UpdateRPC,
                    KV_ReplyRPC, KV_ResultRPC);

}  // namespace VDR
