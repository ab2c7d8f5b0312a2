#include "platform/net/server/RoomServer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <list>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <unordered_map>

#include "platform/engine/system/Utf8.h"
#include "platform/net/server/Sha256.h"
#include "platform/net/wire/Protocol.h"
#include "platform/net/wire/WireCodec.h"

namespace net {

namespace {

// View ids: 1-999 scene views (fixed in scenes, controlled by the master client),
// 1000-99999 room objects, actor n owns n*100000 .. n*100000+99999.
constexpr int32_t kSceneViewLimit = 1000;
constexpr int32_t kViewsPerActor = 100000;
constexpr int32_t kMaxActorNr = 21000;  // keeps every view id inside int32
constexpr size_t kMaxLobbyKeys = 64;
constexpr const char* kPasswordPlaceholder = "*";
constexpr int kRejectionsLoggedPerClient = 5;
// Each member's round trip is measured this often, by a probe only a member that read it can
// answer, and published to its room: what the master's hand-over goes by.
constexpr double kProbeSeconds = 1;
// Probed a slice at a time, each slice in its own part of the period, so that the probes and
// their answers never come in one burst.
constexpr uint32_t kProbeSlices = 10;
// A round trip is published again once it has moved this far (ms, or a tenth of it if more):
// finer changes would only make traffic, the hand-over needs a clear margin anyway.
constexpr int32_t kPingStepMs = 5;
// A probe not answered in this long is given up, and the next one goes.
constexpr double kProbeGiveUpSeconds = 5;
// What a master sent before it heard the role had moved is on its way for up to this long after.
constexpr double kHandOverSeconds = 2;
// Wrong room passwords, per connection and per address: the n-th one's refusal is held 2^(n-1) s,
// the last of these locks both out, and a spell without one forgets them.
constexpr int kWrongPasswordsBeforeLockout = 5;
constexpr double kPasswordLockoutSeconds = 300;
constexpr double kWrongPasswordsForgottenSeconds = 600;

// What wrong passwords have cost a connection or an address so far.
struct Guesses {
    int wrong = 0;
    double lockedUntil = 0;  // no password is looked at before this
    double last = 0;         // the last wrong one
    void Forget(double now) {
        if (wrong > 0 && now - last > kWrongPasswordsForgottenSeconds) *this = {};
    }
};

struct Room;

struct Session {
    PeerId peer = 0;
    uint32_t address = 0;  // where its datagrams come from
    Guesses guesses;
    bool greeted = false;
    std::string userId, nickname, gameVersion;
    bool inLobby = false;
    Room* room = nullptr;
    int32_t actorNr = 0;
    Properties props;
    double tokens = 0, lastRefill = 0;
    double strikes = 0, lastStrike = 0;
    int rejectionsLogged = 0;
    double instTokens = 0, instRefill = 0;
    std::vector<std::string> limitsLogged;  // each limit a member ran into is logged once at least
    // The round trip as the server measures it: the probe on its way, and the estimate (ms).
    uint32_t probeNonce = 0;
    double probeSent = -1;  // -1: none on its way
    double pingMs = 0;
    int32_t pingShown = 0;  // as last published to its room
    // What leaves for this client at the end of the tick, one packet per channel.
    PacketBuilder out[2];
    bool queued = false;
};

struct ObjectRec {
    int32_t owner = 0;  // creating actor; room objects follow the master client
    bool roomObject = false;
};

// Held by its sender, or by the room (0) for a room object's instantiation, which outlives its
// maker; a member's entries go when it leaves.
constexpr int32_t kRoomHolder = 0;

struct Buffered {
    int32_t viewId = 0;
    bool instantiation = false;
    int32_t holder = kRoomHolder;
    Bytes bytes;  // the stamped message as relayed
};

struct Room {
    std::string name, gameVersion;
    uint64_t order = 0;
    uint8_t maxPlayers = 0;
    bool open = true, visible = true, publishUserId = false;
    Properties props;  // as published: the password is replaced by a placeholder
    std::vector<std::string> lobbyKeys;
    std::optional<PasswordHash> password;
    int32_t master = 0;
    int32_t formerMaster = 0;  // the master before the last hand-over, and when that was
    double handedOverAt = 0;
    int32_t nextActor = 1;
    uint64_t messages = 0;               // what its members have sent, for the operator's report
    std::map<int32_t, Session*> actors;  // ordered: lowest actor number first
    std::unordered_map<int32_t, ObjectRec> objects;
    std::list<Buffered> buffer;
    std::unordered_map<int32_t, size_t> bufferedBy;  // holder -> entries in `buffer`
    std::unordered_map<int32_t, size_t> objectsOf;   // actor -> its own (not room) objects
    std::unordered_map<std::string, double> bans;    // user id -> end time
    // Address -> end time: a banned player's own address, which a new connection (a new user id)
    // would come back from.
    std::unordered_map<uint32_t, double> addressBans;
    bool listed = false;  // last sent to the lobby as present
};

double SteadySeconds() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

bool IsSceneView(int32_t id) {
    return id > 0 && id < kSceneViewLimit;
}

std::string RandomRoomName(std::mt19937_64& rng) {
    static const char* kHex = "0123456789abcdef";
    std::string s(16, '0');
    auto v = rng();
    for (auto& c : s) {
        c = kHex[v & 15];
        v >>= 4;
    }
    return s;
}

}  // namespace

struct RoomServer::Impl {
    ServerSettings settings;
    std::unique_ptr<ServerTransport> transport;
    Clock clock;
    Logger log;
    ServerStats stats;
    std::unordered_map<PeerId, Session> sessions;
    std::map<std::string, std::unique_ptr<Room>> rooms;
    std::vector<std::string> dirtyRooms;
    std::vector<std::pair<std::string, std::string>> removedRooms;  // name, game version
    double nextListTime = 0, nextProbeTime = 0;
    uint32_t probeSlice = 0;
    uint64_t nextUserId = 1000001;
    uint64_t roomOrder = 0;
    std::mt19937_64 rng{std::random_device{}()};
    std::vector<TransportEvent> events;
    Bytes scratch;
    std::vector<std::span<const uint8_t>> parts;
    std::vector<PeerId> queuedPeers;                      // sessions with something in `out`
    std::unordered_map<std::string, std::string> tokens;  // token hash -> user id
    std::unordered_map<uint32_t, Guesses> guessesByAddress;
    struct HeldRefusal {
        PeerId peer;
        double at;
        std::string why;
    };
    std::vector<HeldRefusal> heldRefusals;  // wrong passwords' refusals, sent when due

    double Now() const { return clock(); }

    void Log(const std::string& line) {
        if (log) log(line);
    }
    // A refusal, a cut-off, a rejection: kept at the log's warning level.
    void Warn(const std::string& line) { Log("warning: " + line); }

    // Everything for one client goes through its packets, in the order it was made.
    void SendTo(Session& s, Channel ch, std::span<const uint8_t> bytes) {
        s.out[size_t(ch)].Add(bytes, [&](auto packet) { transport->Send(s.peer, ch, packet); });
        if (!s.queued) {
            s.queued = true;
            queuedPeers.push_back(s.peer);
        }
    }
    void FlushPackets(Session& s) {
        for (size_t ch = 0; ch < 2; ++ch)
            s.out[ch].Flush([&](auto packet) { transport->Send(s.peer, Channel(ch), packet); });
        s.queued = false;
    }
    void FlushAllPackets() {
        for (PeerId peer : queuedPeers)
            if (auto it = sessions.find(peer); it != sessions.end()) FlushPackets(it->second);
        queuedPeers.clear();
    }
    void Send(Session& s, const Message& m) { SendTo(s, Channel::Reliable, Encode(m)); }

    // ---- connection level -------------------------------------------------------------

    void Service(int timeoutMs) {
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
        const double now = Now();
        if (now >= nextListTime) {
            nextListTime = now + settings.roomListInterval;
            SendRoomListChanges();
        }
        SendHeldRefusals(now);
        if (now >= nextProbeTime) {
            nextProbeTime = now + kProbeSeconds / kProbeSlices;
            probeSlice = (probeSlice + 1) % kProbeSlices;
            for (auto& [peer, session] : sessions)
                if (peer % kProbeSlices == probeSlice) Probe(session, now);
            if (probeSlice == 0)
                for (auto it = guessesByAddress.begin(); it != guessesByAddress.end();) {
                    it->second.Forget(now);
                    it = it->second.wrong == 0 ? guessesByAddress.erase(it) : std::next(it);
                }
        }
        FlushAllPackets();
        transport->Flush();
    }

    void OnConnected(PeerId peer) {
        Session s;
        s.peer = peer;
        s.address = transport->PeerAddress(peer);
        s.tokens = 2 * settings.maxMessagesPerSecond;
        s.instTokens = 2 * settings.maxInstantiationsPerSecond;
        s.lastRefill = s.lastStrike = s.instRefill = Now();
        sessions[peer] = s;
        if (sessions.size() > settings.maxClients)
            Drop(sessions[peer], DisconnectCause::ServerFull, "server full");
    }

    void OnDisconnected(PeerId peer, LinkCause cause) {
        auto it = sessions.find(peer);
        if (it == sessions.end()) return;
        LeaveRoom(it->second);
        // A link the transport cut off (over its buffer cap, or silent past the deadline) is said
        // so, greeted or not: that is what an operator looks for.
        if (cause == LinkCause::OverCapacity || cause == LinkCause::TimedOut)
            Warn("client " + Who(it->second) + " cut off by the link: " + LinkCauseName(cause));
        else if (it->second.greeted)
            Log("client " + it->second.userId + " disconnected");
        sessions.erase(it);
    }

    // Ends a session on the server's own initiative, telling the client why first.
    void Drop(Session& s, DisconnectCause cause, const std::string& why) {
        const PeerId peer = s.peer;
        Send(s, GoodbyeMsg{cause, why});
        LeaveRoom(s);
        FlushPackets(s);
        transport->DisconnectPeer(peer);
        sessions.erase(peer);
    }

    // Malformed and over-limit input costs a strike; strikes wear off with time.
    bool Strike(Session& s, const std::string& why) {
        const double now = Now();
        s.strikes = std::max(0.0, s.strikes - (now - s.lastStrike) * settings.strikeDecayPerSecond) + 1;
        s.lastStrike = now;
        LogRejection(s, why);
        if (s.strikes > settings.maxStrikes) {
            ++stats.kickedForAbuse;
            Warn("client " + Who(s) + " disconnected: too many malformed or over-limit messages");
            Drop(s, DisconnectCause::TooManyBadMessages, "too many malformed or over-limit messages");
            return false;
        }
        return true;
    }

    std::string Who(const Session& s) const {
        return s.greeted ? s.userId : "peer#" + std::to_string(s.peer);
    }

    void LogRejection(Session& s, const std::string& why) {
        if (s.rejectionsLogged < kRejectionsLoggedPerClient)
            Warn("rejected from " + Who(s) + ": " + why);
        else if (s.rejectionsLogged == kRejectionsLoggedPerClient)
            Warn("further rejections from " + Who(s) + " are not logged");
        ++s.rejectionsLogged;
    }

    // A member over one of its quotas: refused, told, and counted toward its strikes. The log
    // names the member and the limit the first time it meets each one. False when the strike
    // cut the member off (the session is gone).
    bool RefuseOverQuota(Session& s, MsgType type, const std::string& limit) {
        ++stats.overLimit;
        if (std::find(s.limitsLogged.begin(), s.limitsLogged.end(), limit) == s.limitsLogged.end()) {
            s.limitsLogged.push_back(limit);
            Warn("refused from " + Who(s) + (s.room ? " in room " + s.room->name : std::string()) + ": " +
                 MsgTypeName(uint8_t(type)) + " " + limit);
        }
        Send(s, RejectedMsg{uint8_t(type), limit});
        return Strike(s, std::string(MsgTypeName(uint8_t(type))) + " " + limit);
    }

    bool TakeInstantiation(Session& s) {
        const double now = Now();
        const double rate = settings.maxInstantiationsPerSecond;
        s.instTokens = std::min(2 * rate, s.instTokens + (now - s.instRefill) * rate);
        s.instRefill = now;
        if (s.instTokens < 1) return false;
        s.instTokens -= 1;
        return true;
    }

    static std::string Limit(const char* what, double value, const char* unit = "") {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        return std::string("over the member's ") + what + " (" + text + unit + ")";
    }

    // ---- the room's buffer ------------------------------------------------------------

    void PushBuffered(Room& r, Buffered b) {
        ++r.bufferedBy[b.holder];
        r.buffer.push_back(std::move(b));
    }
    template <class Pred>
    void EraseBuffered(Room& r, Pred pred) {
        r.buffer.remove_if([&](const Buffered& b) {
            if (!pred(b)) return false;
            if (auto it = r.bufferedBy.find(b.holder); it != r.bufferedBy.end() && --it->second == 0)
                r.bufferedBy.erase(it);
            return true;
        });
    }
    void DropBuffered(Room& r, int32_t viewId) {
        EraseBuffered(r, [&](const Buffered& b) { return b.viewId == viewId; });
    }
    size_t BufferedBy(const Room& r, int32_t holder) const {
        auto it = r.bufferedBy.find(holder);
        return it == r.bufferedBy.end() ? 0 : it->second;
    }

    // A well-formed message the sender may not send; the client is told, not punished,
    // since a master switch in flight makes such races normal.
    void Reject(Session& s, MsgType type, const std::string& why) {
        ++stats.rejected;
        LogRejection(s, std::string(MsgTypeName(uint8_t(type))) + ": " + why);
        Send(s, RejectedMsg{uint8_t(type), why});
    }

    void OnData(PeerId peer, Channel channel, const Bytes& data) {
        auto it = sessions.find(peer);
        if (it == sessions.end()) return;
        Session& s = it->second;
        const double now = Now();
        s.tokens = std::min(2 * settings.maxMessagesPerSecond,
                            s.tokens + (now - s.lastRefill) * settings.maxMessagesPerSecond);
        s.lastRefill = now;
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
            it = sessions.find(peer);
            if (it == sessions.end()) break;
            OnMessage(it->second, channel, part);
        }
    }

    void OnMessage(Session& s, Channel channel, std::span<const uint8_t> data) {
        ++stats.received;
        if (s.room) ++s.room->messages;
        if (s.tokens < 1) {
            ++stats.overLimit;
            Strike(s, "message rate over the limit");
            return;
        }
        s.tokens -= 1;
        DecodeResult res = Decode(data);
        if (!res.ok()) {
            ++stats.malformed;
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

    void Handle(Session& s, Channel channel, Message& m) {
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
                    Send(s, PongMsg{msg.clientTime, Now()});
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
                                     std::is_same_v<T, StreamMsg> || std::is_same_v<T, SetRoomPropsMsg> ||
                                     std::is_same_v<T, SetPlayerPropsMsg> ||
                                     std::is_same_v<T, SetMasterMsg> ||
                                     std::is_same_v<T, CloseConnectionMsg>) {
                    if (!s.room) return Reject(s, TypeOf(m), "not in a room");
                    OnRoomMessage(s, channel, msg);
                } else if constexpr (std::is_same_v<T, ProbeReplyMsg>) {
                    OnProbeReply(s, msg);
                } else if constexpr (std::is_same_v<T, HelloMsg>) {
                    Reject(s, MsgType::Hello, "already greeted");
                } else {
                    ++stats.malformed;
                    Strike(s, std::string(MsgTypeName(uint8_t(TypeOf(m)))) + " is not a client message");
                }
            },
            m);
    }

    void OnHello(Session& s, const HelloMsg& m) {
        if (!settings.appVersion.empty() && m.appVersion != settings.appVersion) {
            Warn("client peer#" + std::to_string(s.peer) + " refused: app version " + m.appVersion);
            Drop(s, DisconnectCause::AppVersionMismatch,
                 "app version " + m.appVersion + " is not served here (" + settings.appVersion + ")");
            return;
        }
        s.greeted = true;
        s.userId = ResumeOrAssign(m.resumeToken);
        const std::string token = NewToken();
        if (tokens.size() >= 4 * settings.maxClients)
            tokens.clear();  // bounded; old tokens just stop resuming
        tokens[TokenKey(token)] = s.userId;
        s.nickname = engine::RemoveUnprintable(m.nickname);
        s.gameVersion = m.gameVersion;
        Log("client " + s.userId + " connected (game version " + m.gameVersion + ")");
        Send(s, WelcomeMsg{s.userId, Now(), settings.region, token});
    }

    // Identity survives a reconnect only for the holder of the server's token, and never
    // while that user id is connected elsewhere. Tokens are kept as hashes.
    static std::string TokenKey(const std::string& token) {
        const auto d = Sha256::Hash(token);
        return std::string(d.begin(), d.end());
    }
    std::string NewToken() {
        static const char* kHex = "0123456789abcdef";
        std::string t;
        for (int i = 0; i < 4; ++i) {
            uint64_t v = rng();
            for (int k = 0; k < 16; ++k, v >>= 4) t += kHex[v & 15];
        }
        return t;
    }
    std::string ResumeOrAssign(const std::string& token) {
        if (!token.empty()) {
            auto it = tokens.find(TokenKey(token));
            if (it != tokens.end()) {
                const std::string id = it->second;
                tokens.erase(it);
                const bool inUse = std::any_of(sessions.begin(), sessions.end(),
                                               [&](const auto& kv) { return kv.second.userId == id; });
                if (!inUse) return id;
            }
        }
        return std::to_string(nextUserId++);
    }

    // ---- round trips --------------------------------------------------------------------

    void Probe(Session& s, double now) {
        if (!s.greeted || (s.probeSent >= 0 && now - s.probeSent < kProbeGiveUpSeconds)) return;
        s.probeNonce = uint32_t(rng());
        s.probeSent = now;
        Send(s, ProbeMsg{s.probeNonce});
    }

    void OnProbeReply(Session& s, const ProbeReplyMsg& m) {
        if (s.probeSent < 0 || m.nonce != s.probeNonce) return;  // not the probe on its way
        const double ms = std::max(1.0, (Now() - s.probeSent) * 1000);
        s.probeSent = -1;
        s.pingMs = s.pingMs == 0 ? ms : s.pingMs + (ms - s.pingMs) / 4;
        const auto shown = int32_t(std::lround(std::min(s.pingMs, 60000.0)));
        if (s.pingShown != 0 && std::abs(shown - s.pingShown) < std::max(kPingStepMs, s.pingShown / 10))
            return;
        s.pingShown = shown;
        if (s.room) Broadcast(*s.room, PlayerUpdatedMsg{s.actorNr, std::nullopt, {}, shown});
    }

    // ---- lobby ------------------------------------------------------------------------

    RoomListEntry ListEntry(const Room& r) const {
        RoomListEntry e;
        e.name = r.name;
        e.open = r.open;
        e.visible = r.visible;
        e.playerCount = uint8_t(std::min<size_t>(r.actors.size(), 255));
        e.maxPlayers = r.maxPlayers;
        for (const auto& key : r.lobbyKeys)
            if (auto it = r.props.find(key); it != r.props.end()) e.props[key] = it->second;
        return e;
    }

    void OnJoinLobby(Session& s) {
        if (s.room) return Reject(s, MsgType::JoinLobby, "in a room");
        s.inLobby = true;
        Send(s, JoinedLobbyMsg{});
        RoomListMsg list;
        list.full = true;
        for (const auto& [name, r] : rooms)
            if (r->visible && r->gameVersion == s.gameVersion) list.rooms.push_back(ListEntry(*r));
        Send(s, list);
    }

    void MarkDirty(const Room& r) {
        if (std::find(dirtyRooms.begin(), dirtyRooms.end(), r.name) == dirtyRooms.end())
            dirtyRooms.push_back(r.name);
    }

    void SendRoomListChanges() {
        if (dirtyRooms.empty() && removedRooms.empty()) return;
        std::map<std::string, RoomListMsg> byVersion;
        for (const auto& [name, version] : removedRooms) {
            RoomListEntry e;
            e.name = name;
            e.removed = true;
            byVersion[version].rooms.push_back(e);
        }
        for (const auto& name : dirtyRooms) {
            auto it = rooms.find(name);
            if (it == rooms.end()) continue;
            Room& r = *it->second;
            if (!r.visible && !r.listed) continue;
            RoomListEntry e = ListEntry(r);
            e.removed = !r.visible;
            r.listed = r.visible;
            byVersion[r.gameVersion].rooms.push_back(std::move(e));
        }
        dirtyRooms.clear();
        removedRooms.clear();
        std::map<std::string, Bytes> encoded;
        for (auto& [version, msg] : byVersion) encoded[version] = Encode(msg);
        for (auto& [peer, s] : sessions)
            if (s.inLobby)
                if (auto it = encoded.find(s.gameVersion); it != encoded.end())
                    SendTo(s, Channel::Reliable, it->second);
    }

    // ---- rooms ------------------------------------------------------------------------

    PlayerRecord Record(const Session& s, const Room& r, bool withUserId) const {
        return PlayerRecord{s.actorNr, withUserId || r.publishUserId ? s.userId : std::string(), s.nickname,
                            s.props, s.pingShown};
    }

    // A requested player limit (0: none) never exceeds the server's cap.
    uint8_t CapPlayers(uint8_t requested) const {
        const uint8_t cap = settings.maxPlayersPerRoom;
        return cap != 0 && (requested == 0 || requested > cap) ? cap : requested;
    }

    // Password property: a non-empty string is hashed and published as a placeholder.
    void ApplyRoomProps(Room& r, const Properties& changes, Properties& published) {
        for (const auto& [key, value] : changes) {
            if (key == settings.passwordProperty) {
                const std::string* pw = value.TryGet<std::string>();
                if (pw && !pw->empty()) {
                    r.password = PasswordHash::Create(*pw);
                    r.props[key] = Value(kPasswordPlaceholder);
                } else {
                    r.password.reset();
                    if (value.IsNull())
                        r.props.erase(key);
                    else
                        r.props[key] = value;
                }
                published[key] = value.IsNull() ? Value() : r.props[key];
                continue;
            }
            MergeProperties(r.props, {{key, value}});
            published[key] = value;
        }
    }

    bool CheckProps(Session& s, MsgType type, const Properties& props) {
        if (props.size() > settings.maxPropertiesPerMessage) {
            Reject(s, type, "too many properties");
            return false;
        }
        return true;
    }

    void Fail(Session& s, RoomOp op, int16_t code, const std::string& why) {
        ++stats.rejected;
        Send(s, OpFailedMsg{op, code, why});
    }

    void OnCreateRoom(Session& s, const CreateRoomMsg& m) {
        if (s.room) return Fail(s, RoomOp::Create, kInvalidOperation, "already in a room");
        if (!CheckProps(s, MsgType::CreateRoom, m.props)) return;
        if (m.lobbyKeys.size() > kMaxLobbyKeys)
            return Fail(s, RoomOp::Create, kInvalidOperation, "too many lobby keys");
        if (rooms.size() >= settings.maxRooms)
            return Fail(s, RoomOp::Create, kServerFull, "no more rooms on this server");
        std::string name;
        if (m.name && !m.name->empty()) {
            name = *m.name;
            if (rooms.count(name))
                return Fail(s, RoomOp::Create, kGameIdAlreadyExists, "a room of that name exists");
        } else {
            do name = RandomRoomName(rng);
            while (rooms.count(name));
        }
        auto room = std::make_unique<Room>();
        Room& r = *room;
        r.name = name;
        r.gameVersion = s.gameVersion;
        r.order = roomOrder++;
        r.maxPlayers = CapPlayers(m.maxPlayers);
        r.open = m.open;
        r.visible = m.visible;
        r.publishUserId = m.publishUserId;
        r.lobbyKeys = m.lobbyKeys;
        Properties published;
        ApplyRoomProps(r, m.props, published);
        rooms[name] = std::move(room);
        s.inLobby = false;
        AddPlayer(s, r, true);
    }

    std::optional<std::pair<int16_t, std::string>> CanJoin(const Session& s, const Room& r) const {
        if (!r.open) return std::pair<int16_t, std::string>{kGameClosed, "the room is closed"};
        if (r.maxPlayers != 0 && r.actors.size() >= r.maxPlayers)
            return std::pair<int16_t, std::string>{kGameFull, "the room is full"};
        if (r.actors.size() >= size_t(kMaxActorNr) || r.nextActor >= kMaxActorNr)
            return std::pair<int16_t, std::string>{kGameFull, "the room is full"};
        double until = 0;
        if (auto it = r.bans.find(s.userId); it != r.bans.end()) until = it->second;
        if (auto it = r.addressBans.find(s.address); it != r.addressBans.end())
            until = std::max(until, it->second);
        if (until > Now())
            return std::pair<int16_t, std::string>{
                kBannedFromRoom,
                "banned from this room for " + std::to_string(int64_t(until - Now()) + 1) + " s"};
        return std::nullopt;
    }

    void OnJoinRoom(Session& s, const JoinRoomMsg& m) {
        if (s.room) return Fail(s, RoomOp::Join, kInvalidOperation, "already in a room");
        auto it = rooms.find(m.name);
        if (it == rooms.end() || it->second->gameVersion != s.gameVersion)
            return Fail(s, RoomOp::Join, kGameDoesNotExist, "no such room");
        Room& r = *it->second;
        if (auto refusal = CanJoin(s, r)) {
            Warn("join of " + s.userId + " to " + r.name + " refused: " + refusal->second);
            return Fail(s, RoomOp::Join, refusal->first, refusal->second);
        }
        if (r.password && !CheckPassword(s, r, m.password)) return;
        s.inLobby = false;
        AddPlayer(s, r, false);
    }

    // A password given for a room that has one. Wrong ones cost time: the refusal of each is held
    // back, longer with each wrong one in a row from the connection or its address, and past a few
    // they are locked out, whatever they give; a right one joins at once otherwise. Each refusal
    // says which it is.
    bool CheckPassword(Session& s, const Room& r, const std::string& password) {
        const double now = Now();
        const auto seconds = [](double t) { return std::to_string(int(std::ceil(t))) + " s"; };
        auto refuse = [&](const std::string& why, double at) {
            Warn("join of " + s.userId + " to " + r.name + " refused: " + why);
            if (at <= now)
                Fail(s, RoomOp::Join, kWrongPassword, why);
            else
                heldRefusals.push_back({s.peer, at, why});
            return false;
        };
        if (password.empty()) return refuse("the room needs a password", now);
        if (!guessesByAddress.count(s.address)) MakeRoomForGuesses(now);
        Guesses& mine = s.guesses;
        Guesses& here = guessesByAddress[s.address];
        mine.Forget(now), here.Forget(now);
        if (const double until = std::max(mine.lockedUntil, here.lockedUntil); now < until)
            return refuse("too many wrong passwords: locked out for " + seconds(until - now), now);
        if (r.password->Matches(password)) {
            mine = {};
            return true;
        }
        for (Guesses* g : {&mine, &here}) {
            ++g->wrong;
            g->last = now;
            if (g->wrong >= kWrongPasswordsBeforeLockout) g->lockedUntil = now + kPasswordLockoutSeconds;
        }
        const int wrong = std::max(mine.wrong, here.wrong);
        if (wrong >= kWrongPasswordsBeforeLockout)
            return refuse("wrong password, " + std::to_string(wrong) + " in a row: locked out for " +
                              seconds(kPasswordLockoutSeconds),
                          now);
        const double held = std::ldexp(1.0, wrong - 1);
        return refuse("wrong password (" + std::to_string(wrong) + " of " +
                          std::to_string(kWrongPasswordsBeforeLockout) +
                          " before a lockout), answered after " + seconds(held),
                      now + held);
    }

    // The table of addresses' guesses is bounded at 4 x the client places: the oldest unlocked
    // entries go first, a quarter at once so the work is shared among the guesses that fill it
    // again. A lockout is never forgotten before it ends, however many others guess.
    void MakeRoomForGuesses(double now) {
        const size_t cap = 4 * settings.maxClients;
        if (guessesByAddress.size() < cap) return;
        std::vector<std::pair<double, uint32_t>> unlocked;  // last wrong one, address
        for (const auto& [address, g] : guessesByAddress)
            if (g.lockedUntil <= now) unlocked.emplace_back(g.last, address);
        const size_t n = std::min(unlocked.size(), std::max(guessesByAddress.size() - cap + 1, cap / 4));
        std::nth_element(unlocked.begin(), unlocked.begin() + ptrdiff_t(n), unlocked.end());
        for (size_t i = 0; i < n; ++i) guessesByAddress.erase(unlocked[i].second);
    }

    void SendHeldRefusals(double now) {
        std::erase_if(heldRefusals, [&](const HeldRefusal& h) {
            if (h.at > now) return false;
            // One that has joined since, with the right password, needs no answer.
            if (auto it = sessions.find(h.peer); it != sessions.end() && !it->second.room)
                Fail(it->second, RoomOp::Join, kWrongPassword, h.why);
            return true;
        });
    }

    void OnJoinRandom(Session& s, const JoinRandomMsg& m) {
        if (s.room) return Fail(s, RoomOp::JoinRandom, kInvalidOperation, "already in a room");
        Room* best = nullptr;
        for (auto& [name, rp] : rooms) {
            Room& r = *rp;
            if (r.gameVersion != s.gameVersion || !r.visible || r.password || CanJoin(s, r)) continue;
            if (m.maxPlayers != 0 && r.maxPlayers != m.maxPlayers) continue;
            bool match = true;
            for (const auto& [key, want] : m.expected) {
                const bool published =
                    std::find(r.lobbyKeys.begin(), r.lobbyKeys.end(), key) != r.lobbyKeys.end();
                auto pit = r.props.find(key);
                if (!published || pit == r.props.end() || pit->second != want) {
                    match = false;
                    break;
                }
            }
            if (match && (!best || r.order < best->order)) best = &r;
        }
        if (!best) return Fail(s, RoomOp::JoinRandom, kNoRandomMatchFound, "no room matches");
        s.inLobby = false;
        AddPlayer(s, *best, false);
    }

    void AddPlayer(Session& s, Room& r, bool created) {
        s.room = &r;
        s.actorNr = r.nextActor++;
        s.props.clear();
        r.actors[s.actorNr] = &s;
        if (r.master == 0) r.master = s.actorNr;
        JoinedRoomMsg joined;
        joined.created = created;
        joined.name = r.name;
        joined.maxPlayers = r.maxPlayers;
        joined.open = r.open;
        joined.visible = r.visible;
        joined.publishUserId = r.publishUserId;
        joined.props = r.props;
        joined.lobbyKeys = r.lobbyKeys;
        joined.masterActor = r.master;
        joined.localActor = s.actorNr;
        for (const auto& [nr, other] : r.actors) joined.players.push_back(Record(*other, r, other == &s));
        Send(s, joined);
        // A late joiner gets every live object and buffered call, in the order they were made.
        for (const auto& b : r.buffer) SendTo(s, Channel::Reliable, b.bytes);
        BroadcastExcept(r, s.actorNr, PlayerJoinedMsg{Record(s, r, false)});
        Log("client " + s.userId + " joined room " + r.name + " as actor " + std::to_string(s.actorNr));
        MarkDirty(r);
    }

    void LeaveRoom(Session& s) {
        Room* rp = s.room;
        if (!rp) return;
        Room& r = *rp;
        const int32_t actor = s.actorNr;
        r.actors.erase(actor);
        s.room = nullptr;
        s.actorNr = 0;
        Log("client " + s.userId + " left room " + r.name);
        if (r.actors.empty()) {
            const std::string name = r.name;
            removedRooms.emplace_back(name, r.gameVersion);
            std::erase(dirtyRooms, name);
            rooms.erase(name);
            return;
        }
        // The leaver's own objects go with it, everywhere, with their buffered calls, and so does
        // every other entry it put in the buffer; the room's own objects stay.
        for (auto it = r.objects.begin(); it != r.objects.end();) {
            if (!it->second.roomObject && it->second.owner == actor) {
                DropBuffered(r, it->first);
                it = r.objects.erase(it);
            } else {
                ++it;
            }
        }
        EraseBuffered(r, [&](const Buffered& b) { return b.holder == actor; });
        r.objectsOf.erase(actor);
        Broadcast(r, PlayerLeftMsg{actor});
        if (r.master == actor) {
            SetMaster(r, r.actors.begin()->first);
            Broadcast(r, MasterChangedMsg{r.master});
            Log("room " + r.name + ": master is now actor " + std::to_string(r.master));
        }
        MarkDirty(r);
    }

    void Broadcast(Room& r, const Message& m) { RelayExcept(r, 0, Encode(m), Channel::Reliable); }
    void BroadcastExcept(Room& r, int32_t except, const Message& m, Channel ch = Channel::Reliable) {
        const Bytes bytes = Encode(m);
        RelayExcept(r, except, bytes, ch);
    }
    void RelayExcept(Room& r, int32_t except, const Bytes& bytes, Channel ch) {
        for (const auto& [nr, member] : r.actors)
            if (nr != except) {
                SendTo(*member, ch, bytes);
                ++stats.relayed;
            }
    }

    void OnSetNickname(Session& s, const SetNicknameMsg& m) {
        s.nickname = engine::RemoveUnprintable(m.nickname);
        if (s.room)
            BroadcastExcept(*s.room, s.actorNr, PlayerUpdatedMsg{s.actorNr, s.nickname, {}, std::nullopt});
    }

    // ---- in-room messages -------------------------------------------------------------

    void SetMaster(Room& r, int32_t actor) {
        r.formerMaster = r.master;
        r.handedOverAt = Now();
        r.master = actor;
    }
    // What a master sent before it heard the role had moved, still on its way: its streams of the
    // views that follow the master and what only a master may do. Dropped unsaid, since the new
    // master's own take their place; an honest client is never refused, nor struck, for a hand-over.
    bool FromFormerMaster(const Room& r, int32_t sender) {
        if (r.formerMaster != sender || Now() - r.handedOverAt > kHandOverSeconds) return false;
        ++stats.handedOver;
        return true;
    }

    bool RequireMaster(Session& s, MsgType type) {
        if (s.room->master == s.actorNr) return true;
        if (!FromFormerMaster(*s.room, s.actorNr)) Reject(s, type, "only the master client may do this");
        return false;
    }

    // Who controls a view now: room objects and scene views follow the master client.
    std::optional<int32_t> Controller(const Room& r, int32_t viewId) const {
        if (IsSceneView(viewId)) return r.master;
        auto it = r.objects.find(viewId);
        if (it == r.objects.end()) return std::nullopt;
        return it->second.roomObject ? r.master : it->second.owner;
    }

    void OnRoomMessage(Session& s, Channel, SetRoomPropsMsg& m) {
        Room& r = *s.room;
        if (!RequireMaster(s, MsgType::SetRoomProps) || !CheckProps(s, MsgType::SetRoomProps, m.props))
            return;
        RoomUpdatedMsg out;
        ApplyRoomProps(r, m.props, out.props);
        if (m.open) r.open = *m.open, out.open = m.open;
        if (m.visible) r.visible = *m.visible, out.visible = m.visible;
        if (m.maxPlayers) r.maxPlayers = CapPlayers(*m.maxPlayers), out.maxPlayers = r.maxPlayers;
        BroadcastExcept(r, s.actorNr, out);
        MarkDirty(r);
    }

    void OnRoomMessage(Session& s, Channel, SetPlayerPropsMsg& m) {
        if (m.actorNr != s.actorNr)
            return Reject(s, MsgType::SetPlayerProps, "a client may set only its own properties");
        if (!CheckProps(s, MsgType::SetPlayerProps, m.props)) return;
        MergeProperties(s.props, m.props);
        BroadcastExcept(*s.room, s.actorNr, PlayerUpdatedMsg{s.actorNr, std::nullopt, m.props, std::nullopt});
    }

    void OnRoomMessage(Session& s, Channel, SetMasterMsg& m) {
        Room& r = *s.room;
        if (!RequireMaster(s, MsgType::SetMaster)) return;
        if (!r.actors.count(m.actorNr)) return Reject(s, MsgType::SetMaster, "no such player");
        if (m.actorNr == r.master) return;
        SetMaster(r, m.actorNr);
        Broadcast(r, MasterChangedMsg{r.master});
        Log("room " + r.name + ": master handed to actor " + std::to_string(r.master));
    }

    void OnRoomMessage(Session& s, Channel, CloseConnectionMsg& m) {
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

    void OnRoomMessage(Session& s, Channel, InstantiateMsg& m) {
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
        if (!m.roomObject) ++r.objectsOf[s.actorNr];
        Bytes bytes = Encode(m);
        RelayExcept(r, s.actorNr, bytes, Channel::Reliable);
        PushBuffered(r, {m.viewId, true, m.roomObject ? kRoomHolder : s.actorNr, std::move(bytes)});
    }

    void OnRoomMessage(Session& s, Channel, DestroyMsg& m) {
        Room& r = *s.room;
        auto it = r.objects.find(m.viewId);
        if (it == r.objects.end()) return;  // already gone: a race, not a fault
        const int32_t controller = it->second.roomObject ? r.master : it->second.owner;
        if (controller != s.actorNr) {
            if (it->second.roomObject && FromFormerMaster(r, s.actorNr)) return;
            return Reject(s, MsgType::Destroy, "only the owner may destroy this object");
        }
        if (!it->second.roomObject)
            if (auto owned = r.objectsOf.find(it->second.owner);
                owned != r.objectsOf.end() && owned->second > 0)
                --owned->second;
        r.objects.erase(it);
        DropBuffered(r, m.viewId);
        m.sender = s.actorNr;
        BroadcastExcept(r, s.actorNr, m);
    }

    void OnRoomMessage(Session& s, Channel, DestroyAllMsg& m) {
        Room& r = *s.room;
        if (!RequireMaster(s, MsgType::DestroyAll)) return;
        r.objects.clear();
        r.objectsOf.clear();
        r.buffer.clear();
        r.bufferedBy.clear();
        m.sender = s.actorNr;
        BroadcastExcept(r, s.actorNr, m);
    }

    void OnRoomMessage(Session& s, Channel, RpcMsg& m) {
        Room& r = *s.room;
        if (!IsSceneView(m.viewId) && !r.objects.count(m.viewId)) return;  // its object is gone
        if (m.method.empty()) return Reject(s, MsgType::Rpc, "no method name");
        m.sender = s.actorNr;
        m.serverTime = Now();
        const bool buffered = IsBuffered(m.target);
        if (buffered && BufferedBy(r, s.actorNr) >= settings.maxBufferedPerMember)
            return (void)RefuseOverQuota(s, MsgType::Rpc,
                                         Limit("buffer share", double(settings.maxBufferedPerMember)));
        Bytes bytes = Encode(m);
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
        if (buffered) PushBuffered(r, {m.viewId, false, s.actorNr, std::move(bytes)});
    }

    void RelayTo(Room& r, int32_t actor, const Bytes& bytes) {
        if (auto it = r.actors.find(actor); it != r.actors.end()) {
            SendTo(*it->second, Channel::Reliable, bytes);
            ++stats.relayed;
        }
    }

    void OnRoomMessage(Session& s, Channel channel, StreamMsg& m) {
        Room& r = *s.room;
        m.sender = s.actorNr;
        m.serverTime = Now();
        // Only the view's controller may stream it; forged entries are dropped one by one, and so
        // are a former master's of the views that follow the master, unsaid.
        bool forged = false;
        std::erase_if(m.entries, [&](const StreamEntry& e) {
            const std::optional<int32_t> controller = Controller(r, e.viewId);
            if (controller == s.actorNr) return false;
            const bool followsMaster = controller && *controller == r.master &&
                                       (IsSceneView(e.viewId) || r.objects.at(e.viewId).roomObject);
            if (!followsMaster || !FromFormerMaster(r, s.actorNr)) forged = true;
            return true;
        });
        if (forged) {
            ++stats.rejected;
            LogRejection(s, "stream for views the sender does not control");
        }
        if (m.entries.empty()) return;
        m.reliable = channel == Channel::Reliable;
        EncodeInto(m, scratch);
        RelayExcept(r, s.actorNr, scratch, channel);
    }

    void Shutdown() {
        for (auto it = sessions.begin(); it != sessions.end();) {
            Send(it->second, GoodbyeMsg{DisconnectCause::ServerShutdown, "server shutting down"});
            FlushPackets(it->second);
            transport->DisconnectPeer(it->first);
            it = sessions.erase(it);
        }
        rooms.clear();
        queuedPeers.clear();
        transport->Flush();
    }
};

RoomServer::RoomServer(ServerSettings settings, std::unique_ptr<ServerTransport> transport, Clock clock,
                       Logger log)
    : impl_(std::make_unique<Impl>()) {
    impl_->settings = std::move(settings);
    impl_->transport = std::move(transport);
    impl_->clock = clock ? std::move(clock) : Clock(SteadySeconds);
    impl_->log = std::move(log);
}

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
const ServerStats& RoomServer::Stats() const {
    return impl_->stats;
}
size_t RoomServer::ClientCount() const {
    return impl_->sessions.size();
}
size_t RoomServer::RoomCount() const {
    return impl_->rooms.size();
}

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
