// The room server's connection level: sessions, their greeting and round trips, what each
// message costs, and the dispatch of what arrives to the lobby, the rooms and the relay.
#include "platform/net/server/RoomServerImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/system/Utf8.h"

namespace net {

using namespace room;

// Everything for one client goes through its packets, in the order it was made.
void RoomServer::Impl::SendTo(Session& s, Channel ch, std::span<const uint8_t> bytes) {
    // Packets that Add completes go to the transport at once through the callback; what it keeps
    // back waits for FlushPackets.
    s.out[size_t(ch)].Add(bytes, [&](auto packet) { transport->Send(s.peer, ch, packet); });
    s.reliableOut = s.reliableOut || ch == Channel::Reliable;
    // The flag keeps a peer in queuedPeers at most once between flushes. Peer ids are queued
    // instead of session pointers, because a session may be erased before the queue is walked.
    if (!s.queued) {
        s.queued = true;
        queuedPeers.push_back(s.peer);
    }
}

// Sends what the session has gathered on both channels. A probe that is due rides along when
// reliable data goes out anyway, so it has to be made before the loop, which then flushes it with
// the rest.
void RoomServer::Impl::FlushPackets(Session& s) {
    if (s.reliableOut && ProbeDue(s, Now())) Probe(s, Now());
    s.reliableOut = false;
    for (size_t ch = 0; ch < 2; ++ch)
        s.out[ch].Flush([&](auto packet) { transport->Send(s.peer, Channel(ch), packet); });
    // Cleared last: while it is still set, the SendTo inside Probe does not push onto queuedPeers,
    // which FlushAllPackets may be iterating at that moment.
    s.queued = false;
}

// Walks the queue once and compacts it in place: peers whose session is gone fall out, flushed
// ones are dropped, and held ones move to the front for the next pass.
void RoomServer::Impl::FlushAllPackets(double now) {
    size_t kept = 0;
    for (PeerId peer : queuedPeers) {
        Session* s = FindSession(peer);
        if (!s) continue;
        if (WaitsForRound(*s, now)) {
            // A held peer keeps its queued flag, so later sends do not queue it twice. The held
            // mark makes WaitsForRound refuse a second wait, so a peer is put off for one pass at
            // most.
            s->held = true;
            queuedPeers[kept++] = peer;
            continue;
        }
        s->held = false;
        FlushPackets(*s);
    }
    queuedPeers.resize(kept);
}

// Puts a flush off while streams of the room's current round are still expected, so that they
// share packets. If 4 members streamed last round and 3 have so far in this one, it waits, until
// kRoundWaitSeconds have passed since the round began. In a room's first round lastRoundStreamers
// is 0, so nothing waits.
bool RoomServer::Impl::WaitsForRound(const Session& s, double now) const {
    const Room* r = s.room;
    return !s.held && r && r->round != 0 && now - r->roundStart < kRoundWaitSeconds &&
           r->roundStreamers < r->lastRoundStreamers;
}

// One pass of the server: incoming events first, then the timed work, then the flush, so that
// replies and timed messages made in this pass can leave together. The timers run only from here,
// so the owner has to keep calling it.
void RoomServer::Impl::Service(int timeoutMs) {
    events.clear();
    transport->Poll(events, timeoutMs);
    for (auto& ev : events) {
        switch (ev.kind) {
            case TransportEvent::Kind::Connected:
                OnConnected(ev.peer);
                break;
            case TransportEvent::Kind::Disconnected:
                OnDisconnected(ev.peer, ev.cause);
                break;
            case TransportEvent::Kind::Data:
                OnData(ev.peer, ev.channel, ev.data);
                break;
        }
    }
    // Read after Poll, which may have blocked for up to timeoutMs, so the timers below see the
    // present time.
    const double now = Now();
    if (now >= nextListTime) {
        // Counted from now and not from the missed deadline, so a late pass sends one list update
        // instead of a burst to catch up.
        nextListTime = now + settings.roomListInterval;
        SendRoomListChanges();
    }
    SendHeldRefusals(now);
    // Sessions are split by peer id into kProbeSlices groups, and one group is looked at per turn,
    // which spreads the probes over kProbeSeconds. The half-slice allowance matters: a probe due
    // just after this turn would otherwise wait for its group to come round again, a whole
    // kProbeSeconds later.
    if (now >= nextProbeTime) {
        nextProbeTime = now + kProbeSeconds / kProbeSlices;
        probeSlice = (probeSlice + 1) % kProbeSlices;
        for (auto& [peer, session] : sessions)
            if (peer % kProbeSlices == probeSlice &&
                ProbeDue(session, now + kProbeSeconds / kProbeSlices / 2))
                Probe(session, now);
        // Once per full cycle of slices, records whose wrong count is back at zero are erased, so
        // that the map does not keep an entry for every address that ever had one.
        if (probeSlice == 0)
            for (auto it = guessesByAddress.begin(); it != guessesByAddress.end();) {
                it->second.Forget(now);
                it = it->second.wrong == 0 ? guessesByAddress.erase(it) : std::next(it);
            }
    }
    if (now >= nextPlayCheck) {
        nextPlayCheck = now + 1;
        for (auto& [name, room] : rooms) CheckPlay(*room, now);
    }
    FlushAllPackets(now);
    transport->Flush();
}

// Both token buckets start full, at two seconds' worth of their rate, so a new client can send its
// opening burst.
void RoomServer::Impl::OnConnected(PeerId peer) {
    Session s;
    s.peer = peer;
    s.address = transport->PeerAddress(peer);
    s.tokens = 2 * settings.maxMessagesPerSecond;
    s.instTokens = 2 * settings.maxInstantiationsPerSecond;
    s.lastRefill = s.lastStrike = s.instRefill = Now();
    sessions[peer] = s;
    // The session is stored before the count is checked, because Drop needs it in place to send
    // the goodbye and then erase it. With maxClients at 100, the 101st connection is turned away;
    // connections not yet greeted count too.
    if (sessions.size() > settings.maxClients)
        Drop(sessions[peer], DisconnectCause::ServerFull, "server full");
}

void RoomServer::Impl::OnDisconnected(PeerId peer, LinkCause cause) {
    // Drop erases the session itself, so a disconnect event that arrives for it afterwards finds
    // nothing here and is ignored.
    auto it = sessions.find(peer);
    if (it == sessions.end()) return;
    // Must come before the erase: the room's actors point at the session, and the pointer would be
    // left dangling.
    LeaveRoom(it->second);
    // A link the transport cut off (over its buffer cap, or silent past the deadline) is said
    // so, greeted or not: that is what an operator looks for.
    if (cause == LinkCause::OverCapacity || cause == LinkCause::TimedOut)
        Warn("client " + Who(it->second) + " cut off by the link: " + LinkCauseName(cause));
    else if (it->second.greeted)
        Log("client " + it->second.userId + " disconnected");
    Forget(peer);
    sessions.erase(it);
}

// Ends a session on the server's own initiative, telling the client why first.
void RoomServer::Impl::Drop(Session& s, DisconnectCause cause, const std::string& why) {
    // The id is copied because the session dies at the end of this method; callers must not touch
    // s afterwards. The goodbye is flushed here, before the disconnect, since FlushAllPackets
    // would no longer find the session.
    const PeerId peer = s.peer;
    Send(s, GoodbyeMsg{cause, why});
    LeaveRoom(s);
    FlushPackets(s);
    transport->DisconnectPeer(peer);
    Forget(peer);
    sessions.erase(peer);
}

// Malformed and over-limit input costs a strike; strikes wear off with time.
bool RoomServer::Impl::Strike(Session& s, const std::string& why) {
    const double now = Now();
    // The decay since the last strike is applied first, never below zero, and then this strike is
    // added. With a decay of 0.1 per second, 3 strikes and 10 quiet seconds give 2, and the new
    // one makes it 3 again.
    s.strikes = std::max(0.0, s.strikes - (now - s.lastStrike) * settings.strikeDecayPerSecond) + 1;
    s.lastStrike = now;
    LogRejection(s, why);
    if (s.strikes > settings.maxStrikes) {
        ++stats.kickedForAbuse;
        Warn("client " + Who(s) + " disconnected: too many malformed or over-limit messages");
        Drop(s, DisconnectCause::TooManyBadMessages, "too many malformed or over-limit messages");
        // False tells the caller that s no longer exists.
        return false;
    }
    return true;
}

std::string RoomServer::Impl::Who(const Session& s) const {
    return s.greeted ? s.userId : "peer#" + std::to_string(s.peer);
}

// Logs the first kRejectionsLoggedPerClient refusals, then a single notice, then nothing. The
// counter goes on rising past the limit, which is why the notice appears only once per session.
void RoomServer::Impl::LogRejection(Session& s, const std::string& why) {
    if (s.rejectionsLogged < kRejectionsLoggedPerClient)
        Warn("rejected from " + Who(s) + ": " + why);
    else if (s.rejectionsLogged == kRejectionsLoggedPerClient)
        Warn("further rejections from " + Who(s) + " are not logged");
    ++s.rejectionsLogged;
}

// A well-formed message the sender may not send; the client is told, not punished,
// since a master switch in flight makes such races normal.
void RoomServer::Impl::Reject(Session& s, MsgType type, const std::string& why) {
    ++stats.rejected;
    LogRejection(s, std::string(MsgTypeName(uint8_t(type))) + ": " + why);
    Send(s, RejectedMsg{uint8_t(type), why});
}

void RoomServer::Impl::OnData(PeerId peer, Channel channel, const Bytes& data) {
    Session* found = FindSession(peer);
    if (!found) return;
    Session& s = *found;
    const double now = Now();
    // Refilled once per packet but spent once per message in OnMessage, so packing many messages
    // together does not get round the rate. The cap is two seconds' worth: at 50 messages a
    // second, a client silent for 10 seconds has 100 tokens, not 500.
    s.tokens = std::min(2 * settings.maxMessagesPerSecond,
                        s.tokens + (now - s.lastRefill) * settings.maxMessagesPerSecond);
    s.lastRefill = now;
    // The size limit applies to the whole packet, before it is split; an oversized one counts as a
    // single received message and takes no token.
    if (data.size() > settings.maxMessageBytes) {
        ++stats.received;
        ++stats.overLimit;
        Strike(s, "message of " + std::to_string(data.size()) + " bytes over the limit");
        return;
    }
    if (std::string err = SplitPacket(data, parts); !err.empty()) {
        ++stats.received;
        ++stats.malformed;
        Strike(s, "malformed: " + err);
        return;
    }
    // Handling a part may end the session; the rest of the packet then goes with it.
    for (auto part : parts) {
        Session* still = FindSession(peer);
        if (!still) break;
        OnMessage(*still, channel, part, now);
    }
}

void RoomServer::Impl::OnMessage(Session& s, Channel channel, std::span<const uint8_t> data, double now) {
    ++stats.received;
    // Counted before the rate check, so the room's total includes messages refused below.
    if (s.room) ++s.room->messages;
    if (s.tokens < 1) {
        ++stats.overLimit;
        Strike(s, "message rate over the limit");
        return;
    }
    s.tokens -= 1;
    // OnStream uses s.room unchecked, so only a greeted member of a room gets there. A stream from
    // anyone else is decoded as usual, and Handle answers it.
    if (s.greeted && s.room && IsStream(data)) return OnStream(s, channel, data, now);
    DecodeResult res = Decode(data);
    if (!res.ok()) {
        ++stats.malformed;
        // The first byte carries the protocol version. A client that has not greeted and speaks
        // another version is told so and dropped at once, instead of collecting strikes for
        // messages that could never decode. The length test also keeps data[0] from being read on
        // empty input.
        if (!s.greeted && data.size() >= 2 && data[0] != kProtocolVersion) {
            Warn("client " + Who(s) + " refused: " + res.error);
            Drop(s, DisconnectCause::ProtocolMismatch, res.error);
            return;
        }
        Strike(s, "malformed: " + res.error);
        return;
    }
    Handle(s, channel, *res.message);
}

// Until the greeting only Hello is accepted; anything else costs a strike. After it, the message
// type selects its branch at compile time, and types that no client should send end in the last
// one.
void RoomServer::Impl::Handle(Session& s, Channel channel, Message& m) {
    if (!s.greeted) {
        if (auto* hello = std::get_if<HelloMsg>(&m)) return OnHello(s, *hello);
        ++stats.malformed;
        Strike(s, std::string(MsgTypeName(uint8_t(TypeOf(m)))) + " before Hello");
        return;
    }
    std::visit(
        [&](auto& msg) {
            using T = std::decay_t<decltype(msg)>;
            if constexpr (std::is_same_v<T, PingMsg>) {
                // Unreliable, as the probe: a lost one only skips a clock sample, a reliable one
                // would cost the client a datagram to acknowledge it once a second, and could be
                // held behind a lost reliable message, which spoils the sample anyway.
                SendTo(s, Channel::Unreliable, Encode(PongMsg{msg.clientTime, Now()}));
            } else if constexpr (std::is_same_v<T, JoinLobbyMsg>) {
                OnJoinLobby(s);
            } else if constexpr (std::is_same_v<T, LeaveLobbyMsg>) {
                s.inLobby = false;
            } else if constexpr (std::is_same_v<T, CreateRoomMsg>) {
                OnCreateRoom(s, msg);
            } else if constexpr (std::is_same_v<T, JoinRoomMsg>) {
                OnJoinRoom(s, msg);
            } else if constexpr (std::is_same_v<T, JoinRandomMsg>) {
                OnJoinRandom(s, msg);
            } else if constexpr (std::is_same_v<T, LeaveRoomMsg>) {
                LeaveRoom(s);
            } else if constexpr (std::is_same_v<T, SetNicknameMsg>) {
                OnSetNickname(s, msg);
            } else if constexpr (std::is_same_v<T, InstantiateMsg> || std::is_same_v<T, DestroyMsg> ||
                                 std::is_same_v<T, DestroyAllMsg> || std::is_same_v<T, RpcMsg> ||
                                 std::is_same_v<T, SetRoomPropsMsg> || std::is_same_v<T, SetPlayerPropsMsg> ||
                                 std::is_same_v<T, SetMasterMsg> || std::is_same_v<T, CloseConnectionMsg>) {
                // The OnRoomMessage overloads dereference s.room without a check and rely on this
                // one.
                if (!s.room) return Reject(s, TypeOf(m), "not in a room");
                OnRoomMessage(s, channel, msg);
            } else if constexpr (std::is_same_v<T, StreamMsg>) {
                // A stream in a room went to OnStream undecoded.
                Reject(s, TypeOf(m), "not in a room");
            } else if constexpr (std::is_same_v<T, ProbeReplyMsg>) {
                OnProbeReply(s, msg);
            } else if constexpr (std::is_same_v<T, HelloMsg>) {
                // Running OnHello again would replace the session's user id and token halfway
                // through, so a repeat is refused, without a strike.
                Reject(s, MsgType::Hello, "already greeted");
            } else {
                ++stats.malformed;
                Strike(s, std::string(MsgTypeName(uint8_t(TypeOf(m)))) + " is not a client message");
            }
        },
        m);
}

void RoomServer::Impl::OnHello(Session& s, const HelloMsg& m) {
    // An empty appVersion in the settings turns this check off.
    if (!settings.appVersion.empty() && m.appVersion != settings.appVersion) {
        Warn("client peer#" + std::to_string(s.peer) + " refused: app version " + m.appVersion);
        Drop(s, DisconnectCause::AppVersionMismatch,
             "app version " + m.appVersion + " is not served here (" + settings.appVersion + ")");
        return;
    }
    s.greeted = true;
    s.userId = ResumeOrAssign(m.resumeToken);
    const std::string token = NewToken();
    // Cleared before the new token is stored, so the client being greeted keeps its own.
    if (tokens.size() >= 4 * settings.maxClients) tokens.clear();  // bounded; old tokens just stop resuming
    tokens[TokenKey(token)] = s.userId;
    s.nickname = engine::RemoveUnprintable(m.nickname);
    s.gameVersion = m.gameVersion;
    Log("client " + s.userId + " connected (game version " + m.gameVersion + ")");
    Send(s, WelcomeMsg{s.userId, Now(), settings.region, token});
}

// Identity survives a reconnect only for the holder of the server's token, and never
// while that user id is connected elsewhere. Tokens are kept as hashes.
std::string RoomServer::Impl::TokenKey(const std::string& token) {
    // The key is the raw digest held in a string, not printable text.
    const auto d = Sha256::Hash(token);
    return std::string(d.begin(), d.end());
}

// Four draws of sixteen hex digits give 64 characters. Each draw is written lowest digit first, so
// one ending in 0x3a starts with "a3".
std::string RoomServer::Impl::NewToken() {
    static const char* kHex = "0123456789abcdef";
    std::string t;
    for (int i = 0; i < 4; ++i) {
        uint64_t v = rng();
        for (int k = 0; k < 16; ++k, v >>= 4) t += kHex[v & 15];
    }
    return t;
}

std::string RoomServer::Impl::ResumeOrAssign(const std::string& token) {
    if (!token.empty()) {
        auto it = tokens.find(TokenKey(token));
        if (it != tokens.end()) {
            // Copied because the erase destroys the entry. A token is spent once presented, even
            // if its user id turns out to be in use and a fresh id is given instead; OnHello then
            // issues a new token either way.
            const std::string id = it->second;
            tokens.erase(it);
            const bool inUse = std::any_of(sessions.begin(), sessions.end(),
                                           [&](const auto& kv) { return kv.second.userId == id; });
            if (!inUse) return id;
        }
    }
    return std::to_string(nextUserId++);
}

// Due at `now`: its time has come, or the probe on its way is given up.
bool RoomServer::Impl::ProbeDue(const Session& s, double now) const {
    // A negative probeSent means no probe is on its way, and probeDue decides; otherwise only the
    // give-up time counts. Clients that have not greeted are never probed.
    return s.greeted && (s.probeSent < 0 ? now >= s.probeDue : now - s.probeSent >= kProbeGiveUpSeconds);
}

// Unreliable both ways: lost, it is given up and another goes; neither end acknowledges it.
void RoomServer::Impl::Probe(Session& s, double now) {
    // A fresh nonce for each probe lets OnProbeReply tell a late answer to an abandoned probe from
    // the answer to this one.
    s.probeNonce = uint32_t(rng());
    s.probeSent = now;
    s.probeDue = now + kProbeSeconds;
    SendTo(s, Channel::Unreliable, Encode(ProbeMsg{s.probeNonce}));
}

void RoomServer::Impl::OnProbeReply(Session& s, const ProbeReplyMsg& m) {
    if (s.probeSent < 0 || m.nonce != s.probeNonce) return;  // not the probe on its way
    // The floor of 1 ms keeps pingMs from becoming 0, which stands for no sample yet.
    const double ms = std::max(1.0, (Now() - s.probeSent) * 1000);
    s.probeSent = -1;
    // The first sample is taken whole; later ones move the average a quarter of the way, so 80
    // followed by a sample of 120 gives 90.
    s.pingMs = s.pingMs == 0 ? ms : s.pingMs + (ms - s.pingMs) / 4;
    const auto shown = int32_t(std::lround(std::min(s.pingMs, 60000.0)));
    // Small changes are not broadcast: the value must move by at least kPingStepMs and by a tenth
    // of what was last shown. With 200 shown, 215 stays unsaid because a tenth is 20. The first
    // value is always told.
    if (s.pingShown != 0 && std::abs(shown - s.pingShown) < std::max(kPingStepMs, s.pingShown / 10)) return;
    s.pingShown = shown;
    if (s.room) Broadcast(*s.room, PlayerUpdatedMsg{s.actorNr, std::nullopt, {}, shown, std::nullopt});
}

// Members are not taken out of their rooms one by one, since the rooms are cleared as a whole
// straight after. Each goodbye is flushed before its peer is disconnected, and the last transport
// flush stands in for the one Service would have made.
void RoomServer::Impl::Shutdown() {
    for (auto it = sessions.begin(); it != sessions.end();) {
        Send(it->second, GoodbyeMsg{DisconnectCause::ServerShutdown, "server shutting down"});
        FlushPackets(it->second);
        transport->DisconnectPeer(it->first);
        Forget(it->first);
        it = sessions.erase(it);
    }
    rooms.clear();
    queuedPeers.clear();
    transport->Flush();
}

RoomServer::RoomServer(ServerSettings settings, std::unique_ptr<ServerTransport> transport, Clock clock,
                       Logger log)
    : impl_(std::make_unique<Impl>()) {
    impl_->settings = std::move(settings);
    impl_->transport = std::move(transport);
    // Without a clock from the caller, time comes from SteadySeconds.
    impl_->clock = clock ? std::move(clock) : Clock(SteadySeconds);
    impl_->log = std::move(log);
}

// Defined here, where Impl is a complete type, as the unique_ptr needs in order to delete it.
RoomServer::~RoomServer() = default;

void RoomServer::Service(int timeoutMs) {
    impl_->Service(timeoutMs);
}
void RoomServer::Shutdown() {
    impl_->Shutdown();
}
TransportStats RoomServer::LinkStats() const {
    return impl_->transport->Stats();
}

uint16_t RoomServer::Port() const {
    return impl_->transport->Port();
}
double RoomServer::Now() const {
    return impl_->Now();
}
// A reference to the live counters, which go on changing with each Service call; copy it to
// compare two moments.
const ServerStats& RoomServer::Stats() const {
    return impl_->stats;
}
// Includes connections that have not greeted yet.
size_t RoomServer::ClientCount() const {
    return impl_->sessions.size();
}
size_t RoomServer::RoomCount() const {
    return impl_->rooms.size();
}

// Builds a copy, so the report stays valid after the rooms and sessions it describes are gone.
std::vector<RoomReport> RoomServer::Rooms() const {
    std::vector<RoomReport> out;
    out.reserve(impl_->rooms.size());
    for (const auto& [name, room] : impl_->rooms) {
        RoomReport r{room->name, room->gameVersion, room->maxPlayers, room->master, room->messages, {}};
        for (const auto& [actor, session] : room->actors)
            r.players.push_back({actor, session->userId, session->nickname});
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace net
