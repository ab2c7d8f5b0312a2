// What a room's members send one another: checked against the sender's rights and quotas, stamped
// with it, relayed, and kept in the room's buffer for late joiners where it must be.
#include "platform/net/server/RoomServerImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace net {

using namespace room;

// A member over one of its quotas: refused, told, and counted toward its strikes. The log
// names the member and the limit the first time it meets each one. False when the strike
// cut the member off (the session is gone).
bool RoomServer::Impl::RefuseOverQuota(Session& s, MsgType type, const std::string& limit) {
    ++stats.overLimit;
    if (std::find(s.limitsLogged.begin(), s.limitsLogged.end(), limit) == s.limitsLogged.end()) {
        s.limitsLogged.push_back(limit);
        Warn("refused from " + Who(s) + (s.room ? " in room " + s.room->name : std::string()) + ": " +
             MsgTypeName(uint8_t(type)) + " " + limit);
    }
    Send(s, RejectedMsg{uint8_t(type), limit});
    return Strike(s, std::string(MsgTypeName(uint8_t(type))) + " " + limit);
}

bool RoomServer::Impl::TakeInstantiation(Session& s) {
    const double now = Now();
    const double rate = settings.maxInstantiationsPerSecond;
    s.instTokens = std::min(2 * rate, s.instTokens + (now - s.instRefill) * rate);
    s.instRefill = now;
    if (s.instTokens < 1) return false;
    s.instTokens -= 1;
    return true;
}

std::string RoomServer::Impl::Limit(const char* what, double value, const char* unit) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return std::string("over the member's ") + what + " (" + text + unit + ")";
}

void RoomServer::Impl::PushBuffered(Room& r, Buffered b) {
    ++r.bufferedBy[b.holder];
    r.buffer.push_back(std::move(b));
}

void RoomServer::Impl::DropBuffered(Room& r, int32_t viewId) {
    EraseBuffered(r, [&](const Buffered& b) { return b.viewId == viewId; });
}

size_t RoomServer::Impl::BufferedBy(const Room& r, int32_t holder) const {
    auto it = r.bufferedBy.find(holder);
    return it == r.bufferedBy.end() ? 0 : it->second;
}

void RoomServer::Impl::Broadcast(Room& r, const Message& m) {
    RelayExcept(r, 0, Encode(m), Channel::Reliable);
}

void RoomServer::Impl::BroadcastExcept(Room& r, int32_t except, const Message& m, Channel ch) {
    const Bytes bytes = Encode(m);
    RelayExcept(r, except, bytes, ch);
}

void RoomServer::Impl::RelayExcept(Room& r, int32_t except, const Bytes& bytes, Channel ch) {
    for (const auto& [nr, member] : r.actors)
        if (nr != except) {
            SendTo(*member, ch, bytes);
            ++stats.relayed;
        }
}

void RoomServer::Impl::SetMaster(Room& r, int32_t actor) {
    r.formerMaster = r.master;
    r.handedOverAt = r.masterActiveAt = Now();
    r.master = actor;
}

bool RoomServer::Impl::InPlay(const Session& s, double now) const {
    return !s.idleAsMaster && s.ownStreamAt >= 0 && now - s.ownStreamAt <= kInPlaySeconds;
}

// The earliest member in play other than the master, as the service hands the role on; none when
// nobody else plays. The new master's own hand-over then goes by the round trips.
Session* RoomServer::Impl::NextMaster(const Room& r, double now) const {
    for (const auto& [nr, member] : r.actors)
        if (nr != r.master && InPlay(*member, now)) return member;
    return nullptr;
}

// Once a second: who runs the room's play, as its members are told, and a master that runs none
// of it gives the role up to one that does.
void RoomServer::Impl::CheckPlay(Room& r, double now) {
    const bool idle =
        now - r.masterActiveAt > kIdleMasterSeconds &&
        std::any_of(r.objects.begin(), r.objects.end(), [](const auto& o) { return o.second.roomObject; });
    if (Session* next = idle ? NextMaster(r, now) : nullptr) {
        const int32_t former = r.master;
        r.actors.at(former)->idleAsMaster = true;
        SetMaster(r, next->actorNr);
        Broadcast(r, MasterChangedMsg{r.master});
        Log("room " + r.name + ": master moved from actor " + std::to_string(former) +
            ", which streamed none of the room's objects for " + std::to_string(int(kIdleMasterSeconds)) +
            " s, to actor " + std::to_string(r.master));
    }
    for (const auto& [nr, member] : r.actors) {
        const bool inPlay = InPlay(*member, now);
        if (inPlay == member->inPlayShown) continue;
        member->inPlayShown = inPlay;
        Broadcast(r, PlayerUpdatedMsg{nr, std::nullopt, {}, std::nullopt, inPlay});
    }
}

// What a master sent before it heard the role had moved, still on its way: its streams of the
// views that follow the master and what only a master may do. Dropped unsaid, since the new
// master's own take their place; an honest client is never refused, nor struck, for a hand-over.
bool RoomServer::Impl::FromFormerMaster(const Room& r, int32_t sender) {
    if (r.formerMaster != sender || Now() - r.handedOverAt > kHandOverSeconds) return false;
    ++stats.handedOver;
    return true;
}

bool RoomServer::Impl::RequireMaster(Session& s, MsgType type) {
    if (s.room->master == s.actorNr) return true;
    if (!FromFormerMaster(*s.room, s.actorNr)) Reject(s, type, "only the master client may do this");
    return false;
}

namespace {
ViewControl ControlOfObject(const Room& r, const ObjectRec* o) {
    if (!o) return {};
    return o->roomObject ? ViewControl{r.master, true} : ViewControl{o->owner, false};
}
}  // namespace

// Who controls a view a member names: room objects and scene views follow the master client. A
// member streams and calls on the same few views many times a second: their records are kept with
// it until the room's objects change.
ViewControl RoomServer::Impl::ControlOf(Session& s, const Room& r, int32_t viewId) {
    if (IsSceneView(viewId)) return {r.master, true};
    for (const SeenView& v : s.seen)
        if (v.version == objectsVersion && v.viewId == viewId)
            return ControlOfObject(r, v.exists ? &v.rec : nullptr);
    auto it = r.objects.find(viewId);
    SeenView& v = s.seen[s.seenNext];
    s.seenNext = uint8_t((s.seenNext + 1) % s.seen.size());
    v = {viewId, objectsVersion, it != r.objects.end(), it != r.objects.end() ? it->second : ObjectRec{}};
    return ControlOfObject(r, v.exists ? &v.rec : nullptr);
}

void RoomServer::Impl::OnRoomMessage(Session& s, Channel, SetRoomPropsMsg& m) {
    Room& r = *s.room;
    if (!RequireMaster(s, MsgType::SetRoomProps) || !CheckProps(s, MsgType::SetRoomProps, m.props)) return;
    RoomUpdatedMsg out;
    ApplyRoomProps(r, m.props, out.props);
    if (m.open) r.open = *m.open, out.open = m.open;
    if (m.visible) r.visible = *m.visible, out.visible = m.visible;
    if (m.maxPlayers) r.maxPlayers = CapPlayers(*m.maxPlayers), out.maxPlayers = r.maxPlayers;
    BroadcastExcept(r, s.actorNr, out);
    MarkDirty(r);
}

void RoomServer::Impl::OnRoomMessage(Session& s, Channel, SetPlayerPropsMsg& m) {
    if (m.actorNr != s.actorNr)
        return Reject(s, MsgType::SetPlayerProps, "a client may set only its own properties");
    if (!CheckProps(s, MsgType::SetPlayerProps, m.props)) return;
    MergeProperties(s.props, m.props);
    BroadcastExcept(*s.room, s.actorNr,
                    PlayerUpdatedMsg{s.actorNr, std::nullopt, m.props, std::nullopt, std::nullopt});
}

void RoomServer::Impl::OnRoomMessage(Session& s, Channel, SetMasterMsg& m) {
    Room& r = *s.room;
    if (!RequireMaster(s, MsgType::SetMaster)) return;
    if (!r.actors.count(m.actorNr)) return Reject(s, MsgType::SetMaster, "no such player");
    if (m.actorNr == r.master) return;
    SetMaster(r, m.actorNr);
    Broadcast(r, MasterChangedMsg{r.master});
    Log("room " + r.name + ": master handed to actor " + std::to_string(r.master));
}

void RoomServer::Impl::OnRoomMessage(Session& s, Channel, CloseConnectionMsg& m) {
    Room& r = *s.room;
    if (!RequireMaster(s, MsgType::CloseConnection)) return;
    auto it = r.actors.find(m.actorNr);
    if (it == r.actors.end() || m.actorNr == s.actorNr)
        return Reject(s, MsgType::CloseConnection, "no such other player");
    Session& target = *it->second;
    if (m.banSeconds > 0) {
        const double now = Now(), length = std::min(m.banSeconds, settings.maxBanSeconds);
        r.bans[target.userId] = now + length;
        // Its address too, unless another member shares it: banning that would ban them.
        const bool shared = std::any_of(r.actors.begin(), r.actors.end(), [&](const auto& a) {
            return a.second != &target && a.second->address == target.address;
        });
        if (!shared) {
            std::erase_if(r.addressBans, [&](const auto& b) { return b.second <= now; });
            r.addressBans[target.address] = now + length;
        }
        Log("room " + r.name + ": user " + target.userId + " banned for " +
            std::to_string(int64_t(std::ceil(length))) + " s" +
            (shared ? " (its address is shared with another member, so only the user id is)" : ""));
    }
    Log("room " + r.name + ": master closed the connection of " + target.userId);
    Drop(target, DisconnectCause::KickedByMaster, "removed from the room by the master client");
}

void RoomServer::Impl::OnRoomMessage(Session& s, Channel, InstantiateMsg& m) {
    Room& r = *s.room;
    m.sender = s.actorNr;
    m.serverTime = Now();
    if (m.roomObject && !RequireMaster(s, MsgType::Instantiate)) return;
    const int32_t lo = m.roomObject ? kSceneViewLimit : s.actorNr * kViewsPerActor;
    const int32_t hi = m.roomObject ? kViewsPerActor : lo + kViewsPerActor;
    if (m.viewId < lo || m.viewId >= hi)
        return Reject(s, MsgType::Instantiate, "view id outside the sender's range");
    if (r.objects.count(m.viewId)) return Reject(s, MsgType::Instantiate, "view id in use");
    if (m.templateName.empty()) return Reject(s, MsgType::Instantiate, "no template name");
    if (m.roomObject) {
        // The master's room objects: bounded by the room's own share.
        if (BufferedBy(r, kRoomHolder) >= settings.maxBufferedPerRoom)
            return Reject(s, MsgType::Instantiate, "the room holds too many buffered messages");
    } else {
        const auto it = r.objectsOf.find(s.actorNr);
        if (it != r.objectsOf.end() && it->second >= settings.maxObjectsPerMember)
            return (void)RefuseOverQuota(s, MsgType::Instantiate,
                                         Limit("object limit", double(settings.maxObjectsPerMember)));
        if (BufferedBy(r, s.actorNr) >= settings.maxBufferedPerMember)
            return (void)RefuseOverQuota(s, MsgType::Instantiate,
                                         Limit("buffer share", double(settings.maxBufferedPerMember)));
        if (!TakeInstantiation(s))
            return (void)RefuseOverQuota(
                s, MsgType::Instantiate,
                Limit("instantiation rate", settings.maxInstantiationsPerSecond, "/s"));
    }
    if (r.objects.size() >= settings.maxObjectsPerRoom)
        return Reject(s, MsgType::Instantiate, "the room holds too many objects");
    r.objects[m.viewId] = ObjectRec{s.actorNr, m.roomObject};
    ++objectsVersion;
    if (m.roomObject) r.masterActiveAt = m.serverTime;
    if (!m.roomObject) ++r.objectsOf[s.actorNr];
    Bytes bytes = Encode(m);
    RelayExcept(r, s.actorNr, bytes, Channel::Reliable);
    PushBuffered(r, {m.viewId, true, m.roomObject ? kRoomHolder : s.actorNr, std::move(bytes)});
}

void RoomServer::Impl::OnRoomMessage(Session& s, Channel, DestroyMsg& m) {
    Room& r = *s.room;
    auto it = r.objects.find(m.viewId);
    if (it == r.objects.end()) return;  // already gone: a race, not a fault
    const int32_t controller = it->second.roomObject ? r.master : it->second.owner;
    if (controller != s.actorNr) {
        if (it->second.roomObject && FromFormerMaster(r, s.actorNr)) return;
        return Reject(s, MsgType::Destroy, "only the owner may destroy this object");
    }
    if (!it->second.roomObject)
        if (auto owned = r.objectsOf.find(it->second.owner); owned != r.objectsOf.end() && owned->second > 0)
            --owned->second;
    r.objects.erase(it);
    ++objectsVersion;
    DropBuffered(r, m.viewId);
    m.sender = s.actorNr;
    BroadcastExcept(r, s.actorNr, m);
}

void RoomServer::Impl::OnRoomMessage(Session& s, Channel, DestroyAllMsg& m) {
    Room& r = *s.room;
    if (!RequireMaster(s, MsgType::DestroyAll)) return;
    r.objects.clear();
    ++objectsVersion;
    r.objectsOf.clear();
    r.buffer.clear();
    r.bufferedBy.clear();
    m.sender = s.actorNr;
    BroadcastExcept(r, s.actorNr, m);
}

void RoomServer::Impl::OnRoomMessage(Session& s, Channel, RpcMsg& m) {
    Room& r = *s.room;
    if (!ControlOf(s, r, m.viewId).controller) return;  // its object is gone
    if (m.method.empty()) return Reject(s, MsgType::Rpc, "no method name");
    m.sender = s.actorNr;
    m.serverTime = Now();
    const bool buffered = IsBuffered(m.target);
    if (buffered && BufferedBy(r, s.actorNr) >= settings.maxBufferedPerMember)
        return (void)RefuseOverQuota(s, MsgType::Rpc,
                                     Limit("buffer share", double(settings.maxBufferedPerMember)));
    Bytes& bytes = scratch;  // kept from call to call: a call relayed costs no allocation
    EncodeInto(m, bytes);
    switch (m.target) {
        case RpcTarget::All:
        case RpcTarget::Others:
        case RpcTarget::AllBuffered:
        case RpcTarget::OthersBuffered:
            RelayExcept(r, s.actorNr, bytes, Channel::Reliable);
            break;
        case RpcTarget::AllViaServer:
        case RpcTarget::AllBufferedViaServer:
            RelayExcept(r, 0, bytes, Channel::Reliable);
            break;
        case RpcTarget::MasterClient:
            // The master runs its own call at once; anyone else's goes to the real master.
            if (r.master != s.actorNr) RelayTo(r, r.master, bytes);
            break;
        case RpcTarget::Player:
            if (!r.actors.count(m.targetActor)) return Reject(s, MsgType::Rpc, "no such target player");
            if (m.targetActor != s.actorNr) RelayTo(r, m.targetActor, bytes);
            break;
    }
    if (buffered) PushBuffered(r, {m.viewId, false, s.actorNr, bytes});
}

void RoomServer::Impl::RelayTo(Room& r, int32_t actor, const Bytes& bytes) {
    if (auto it = r.actors.find(actor); it != r.actors.end()) {
        SendTo(*it->second, Channel::Reliable, bytes);
        ++stats.relayed;
    }
}

void RoomServer::Impl::CountRound(Room& r, Session& s, double now) {
    if (r.round == 0 || now - r.roundStart > kRoundSeconds) {
        r.lastRoundStreamers = r.round == 0 ? 0 : r.roundStreamers;
        r.round = ++rounds;
        r.roundStart = now;
        r.roundStreamers = 0;
    }
    if (s.streamRound != r.round) {
        s.streamRound = r.round;
        ++r.roundStreamers;
    }
}

// Streams are most of what members send: read and checked without building their values, and
// relayed with each entry's bytes as they came.
void RoomServer::Impl::OnStream(Session& s, Channel channel, std::span<const uint8_t> data, double now) {
    if (std::string err = DecodeStream(data, stream); !err.empty()) {
        ++stats.malformed;
        Strike(s, "malformed: " + err);
        return;
    }
    Room& r = *s.room;
    stream.sender = s.actorNr;
    stream.serverTime = now;
    // Only the view's controller may stream it; forged entries are dropped one by one, and so
    // are a former master's of the views that follow the master, unsaid.
    bool forged = false;
    std::erase_if(stream.entries, [&](const StreamRelay::Entry& e) {
        const ViewControl view = ControlOf(s, r, e.viewId);
        if (view.controller == s.actorNr) {
            (view.followsMaster ? r.masterActiveAt : s.ownStreamAt) = stream.serverTime;
            return false;
        }
        const bool followsMaster = view.controller && *view.controller == r.master && view.followsMaster;
        if (!followsMaster || !FromFormerMaster(r, s.actorNr)) forged = true;
        return true;
    });
    if (forged) {
        ++stats.rejected;
        LogRejection(s, "stream for views the sender does not control");
    }
    if (stream.entries.empty()) return;
    CountRound(r, s, now);
    stream.reliable = channel == Channel::Reliable;
    EncodeStream(stream, scratch);
    RelayExcept(r, s.actorNr, scratch, channel);
}

}  // namespace net
