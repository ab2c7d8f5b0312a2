#pragma once
// What the room server's parts share: the records of sessions and rooms, and the server's state
// with its handlers. The connection level and dispatch are in RoomServer.cpp, the lobby and its
// room list in RoomLobby.cpp, create, join, password and leave in RoomMembership.cpp, and what a
// room's members send each other in RoomRelay.cpp.
#include <algorithm>
#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/net/server/RoomServer.h"
#include "platform/net/server/Sha256.h"
#include "platform/net/wire/Protocol.h"
#include "platform/net/wire/WireCodec.h"

namespace net::room {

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
// A probe rides in a datagram that leaves anyway with reliable data for the member; its answer
// leaves at once, in a datagram of its own (ENet has sent the acknowledgement of that data before
// the probe is read). A member sent no reliable data once its probe's time has come is probed
// alone when its slice of the period comes round, so that such probes never come in one burst.
constexpr uint32_t kProbeSlices = 10;
// A round trip is published again once it has moved this far (ms, or a tenth of it if more):
// finer changes would only make traffic, the hand-over needs a clear margin anyway.
constexpr int32_t kPingStepMs = 5;
// A member is in play while it streams views of its own at least this often: a game in a match
// streams its character and score counter many times a second, one still loading none.
constexpr double kInPlaySeconds = 5;
// A master that streams none of the room's views (its director among them) for this long while
// the room holds its own objects, where a member in play could, loses the role to the earliest
// one and is out of play for the rest of its stay: a game that runs the match streams them many
// times a second. Longer than the link's deadline, so a game that stalls is cut by the link first.
constexpr double kIdleMasterSeconds = 15;
// A room's members write at about the same moment, each on its own estimate of the server's
// clock: the streams of one round come within this of the round's first.
constexpr double kRoundSeconds = 0.005;
// A round whose first stream came less than this ago and fewer of whose members have streamed
// than in the round before waits for the rest one flush (once): one round split over two ticks
// would cost each member two datagrams.
constexpr double kRoundWaitSeconds = 0.001;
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

struct ObjectRec {
    int32_t owner = 0;  // creating actor; room objects follow the master client
    bool roomObject = false;
};

// An object a member streamed lately, as the room held it (or did not) at `version` of the server's
// objects: a stream names the same few views many times a second.
struct SeenView {
    int32_t viewId = 0;
    uint64_t version = 0;  // 0: nothing seen
    bool exists = false;
    ObjectRec rec;
};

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
    // Beside what every message of it touches: the views of its room it named last, since it joined.
    std::array<SeenView, 2> seen{};
    uint8_t seenNext = 0;
    double strikes = 0, lastStrike = 0;
    int rejectionsLogged = 0;
    double instTokens = 0, instRefill = 0;
    std::vector<std::string> limitsLogged;  // each limit a member ran into is logged once at least
    // The round trip as the server measures it: the probe on its way, and the estimate (ms).
    uint32_t probeNonce = 0;
    double probeSent = -1;     // -1: none on its way
    double probeDue = 0;       // when the next may go
    bool reliableOut = false;  // reliable data leaves for it this tick
    double pingMs = 0;
    int32_t pingShown = 0;  // as last published to its room
    // Whether it runs the room's play: its last stream of a view of its own (-1: none yet), and
    // whether it held the role and left the room's views unstreamed.
    double ownStreamAt = -1;
    bool idleAsMaster = false;
    bool inPlayShown = false;  // as last published to its room
    // What leaves for this client at the end of the tick, one packet per channel.
    PacketBuilder out[2];
    bool queued = false;
    bool held = false;         // its output waited one flush for the rest of its room's round
    uint64_t streamRound = 0;  // the last round of its room it streamed in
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

// A room's members by actor number, lowest first: a handful, walked for every message relayed, so
// held in one array rather than a tree.
class Members {
public:
    using Entry = std::pair<int32_t, Session*>;
    using const_iterator = std::vector<Entry>::const_iterator;
    const_iterator begin() const { return list_.begin(); }
    const_iterator end() const { return list_.end(); }
    size_t size() const { return list_.size(); }
    bool empty() const { return list_.empty(); }
    const_iterator find(int32_t nr) const {
        auto it = LowerBound(nr);
        return it != list_.end() && it->first == nr ? it : list_.end();
    }
    size_t count(int32_t nr) const { return find(nr) != end() ? 1 : 0; }
    Session* at(int32_t nr) const {
        auto it = find(nr);
        if (it == end()) throw std::out_of_range("no such actor");
        return it->second;
    }
    void Add(int32_t nr, Session* s) {
        auto it = LowerBound(nr);
        if (it != list_.end() && it->first == nr)
            list_[size_t(it - list_.begin())].second = s;
        else
            list_.insert(it, {nr, s});
    }
    void erase(int32_t nr) {
        if (auto it = find(nr); it != end()) list_.erase(it);
    }

private:
    const_iterator LowerBound(int32_t nr) const {
        return std::lower_bound(list_.begin(), list_.end(), nr,
                                [](const Entry& e, int32_t n) { return e.first < n; });
    }
    std::vector<Entry> list_;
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
    double masterActiveAt = 0;  // when the master got the role or last streamed the room's views
    int32_t nextActor = 1;
    uint64_t messages = 0;  // what its members have sent, for the operator's report
    Members actors;
    // Every change to it moves the server's objectsVersion on (the members' SeenView go by it).
    std::unordered_map<int32_t, ObjectRec> objects;
    std::list<Buffered> buffer;
    std::unordered_map<int32_t, size_t> bufferedBy;  // holder -> entries in `buffer`
    std::unordered_map<int32_t, size_t> objectsOf;   // actor -> its own (not room) objects
    std::unordered_map<std::string, double> bans;    // user id -> end time
    // Address -> end time: a banned player's own address, which a new connection (a new user id)
    // would come back from.
    std::unordered_map<uint32_t, double> addressBans;
    bool listed = false;  // last sent to the lobby as present
    // Its members' streams by round: the one going on (0: none yet), when its first came, and how
    // many members have streamed in it and in the round before.
    uint64_t round = 0;
    double roundStart = 0;
    uint32_t roundStreamers = 0, lastRoundStreamers = 0;
};

// Who controls a view (none: no such view), and whether it follows the master client.
struct ViewControl {
    std::optional<int32_t> controller;
    bool followsMaster = false;
};

inline bool IsSceneView(int32_t id) {
    return id > 0 && id < kSceneViewLimit;
}

}  // namespace net::room

namespace net {

struct RoomServer::Impl {
    using Session = room::Session;
    using Room = room::Room;
    using Buffered = room::Buffered;
    using Guesses = room::Guesses;

    ServerSettings settings;
    std::unique_ptr<ServerTransport> transport;
    Clock clock;
    Logger log;
    ServerStats stats;
    std::unordered_map<PeerId, Session> sessions;
    std::map<std::string, std::unique_ptr<Room>> rooms;
    std::vector<std::string> dirtyRooms;
    std::vector<std::pair<std::string, std::string>> removedRooms;  // name, game version
    double nextListTime = 0, nextProbeTime = 0, nextPlayCheck = 0;
    uint32_t probeSlice = 0;
    uint64_t nextUserId = 1000001;
    uint64_t roomOrder = 0;
    std::mt19937_64 rng{std::random_device{}()};
    std::vector<TransportEvent> events;
    Bytes scratch;
    StreamRelay stream;           // the stream being relayed, its entries' room kept
    uint64_t objectsVersion = 1;  // moved on by every change to any room's objects
    uint64_t rounds = 0;          // every room's rounds, numbered together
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

    // Every datagram in and every flush looks up its session, whose map nodes are scattered: a
    // pointer to each is kept by the low half of its peer id (the link's slot), checked against
    // the whole id. Nodes stay put until erased, and every erase forgets its pointer first.
    std::vector<Session*> bySlot;
    static size_t SlotOf(PeerId peer) { return peer & 0xffff; }
    Session* FindSession(PeerId peer) {
        const size_t i = SlotOf(peer);
        if (i < bySlot.size() && bySlot[i] && bySlot[i]->peer == peer) return bySlot[i];
        auto it = sessions.find(peer);
        if (it == sessions.end()) return nullptr;
        if (i >= bySlot.size()) bySlot.resize(i + 1);
        return bySlot[i] = &it->second;
    }
    void Forget(PeerId peer) {
        const size_t i = SlotOf(peer);
        if (i < bySlot.size() && bySlot[i] && bySlot[i]->peer == peer) bySlot[i] = nullptr;
    }

    void Log(const std::string& line) {
        if (log) log(line);
    }
    // A refusal, a cut-off, a rejection: kept at the log's warning level.
    void Warn(const std::string& line) { Log("warning: " + line); }

    void Send(Session& s, const Message& m) { SendTo(s, Channel::Reliable, Encode(m)); }

    template <class Pred>
    void EraseBuffered(Room& r, Pred pred) {
        r.buffer.remove_if([&](const Buffered& b) {
            if (!pred(b)) return false;
            if (auto it = r.bufferedBy.find(b.holder); it != r.bufferedBy.end() && --it->second == 0)
                r.bufferedBy.erase(it);
            return true;
        });
    }

    // Connection level and dispatch (RoomServer.cpp).
    void SendTo(Session& s, Channel ch, std::span<const uint8_t> bytes);
    void FlushPackets(Session& s);
    void FlushAllPackets(double now);
    bool WaitsForRound(const Session& s, double now) const;
    void Service(int timeoutMs);
    void OnConnected(PeerId peer);
    void OnDisconnected(PeerId peer, LinkCause cause);
    void Drop(Session& s, DisconnectCause cause, const std::string& why);
    bool Strike(Session& s, const std::string& why);
    std::string Who(const Session& s) const;
    void LogRejection(Session& s, const std::string& why);
    void Reject(Session& s, MsgType type, const std::string& why);
    void OnData(PeerId peer, Channel channel, const Bytes& data);
    // `now`: when the packet it came in was taken up (one clock read a packet).
    void OnMessage(Session& s, Channel channel, std::span<const uint8_t> data, double now);
    void Handle(Session& s, Channel channel, Message& m);
    void OnHello(Session& s, const HelloMsg& m);
    static std::string TokenKey(const std::string& token);
    std::string NewToken();
    std::string ResumeOrAssign(const std::string& token);
    bool ProbeDue(const Session& s, double now) const;
    void Probe(Session& s, double now);
    void OnProbeReply(Session& s, const ProbeReplyMsg& m);
    void Shutdown();

    // The lobby and its room list (RoomLobby.cpp).
    RoomListEntry ListEntry(const Room& r) const;
    void OnJoinLobby(Session& s);
    void MarkDirty(const Room& r);
    void SendRoomListChanges();

    // Create, join, password and leave (RoomMembership.cpp).
    PlayerRecord Record(const Session& s, const Room& r, bool withUserId) const;
    uint8_t CapPlayers(uint8_t requested) const;
    void ApplyRoomProps(Room& r, const Properties& changes, Properties& published);
    bool CheckProps(Session& s, MsgType type, const Properties& props);
    void Fail(Session& s, RoomOp op, int16_t code, const std::string& why);
    void OnCreateRoom(Session& s, const CreateRoomMsg& m);
    std::optional<std::pair<int16_t, std::string>> CanJoin(const Session& s, const Room& r) const;
    void OnJoinRoom(Session& s, const JoinRoomMsg& m);
    bool CheckPassword(Session& s, const Room& r, const std::string& password);
    void MakeRoomForGuesses(double now);
    void SendHeldRefusals(double now);
    void OnJoinRandom(Session& s, const JoinRandomMsg& m);
    void AddPlayer(Session& s, Room& r, bool created);
    void LeaveRoom(Session& s);
    void OnSetNickname(Session& s, const SetNicknameMsg& m);

    // What members send each other in a room, and its buffer (RoomRelay.cpp).
    bool RefuseOverQuota(Session& s, MsgType type, const std::string& limit);
    bool TakeInstantiation(Session& s);
    static std::string Limit(const char* what, double value, const char* unit = "");
    void PushBuffered(Room& r, Buffered b);
    void DropBuffered(Room& r, int32_t viewId);
    size_t BufferedBy(const Room& r, int32_t holder) const;
    void Broadcast(Room& r, const Message& m);
    void BroadcastExcept(Room& r, int32_t except, const Message& m, Channel ch = Channel::Reliable);
    void RelayExcept(Room& r, int32_t except, const Bytes& bytes, Channel ch);
    void SetMaster(Room& r, int32_t actor);
    bool InPlay(const Session& s, double now) const;
    Session* NextMaster(const Room& r, double now) const;
    void CheckPlay(Room& r, double now);
    bool FromFormerMaster(const Room& r, int32_t sender);
    bool RequireMaster(Session& s, MsgType type);
    room::ViewControl ControlOf(Session& s, const Room& r, int32_t viewId);
    void OnRoomMessage(Session& s, Channel, SetRoomPropsMsg& m);
    void OnRoomMessage(Session& s, Channel, SetPlayerPropsMsg& m);
    void OnRoomMessage(Session& s, Channel, SetMasterMsg& m);
    void OnRoomMessage(Session& s, Channel, CloseConnectionMsg& m);
    void OnRoomMessage(Session& s, Channel, InstantiateMsg& m);
    void OnRoomMessage(Session& s, Channel, DestroyMsg& m);
    void OnRoomMessage(Session& s, Channel, DestroyAllMsg& m);
    void OnRoomMessage(Session& s, Channel, RpcMsg& m);
    void RelayTo(Room& r, int32_t actor, const Bytes& bytes);
    void OnStream(Session& s, Channel channel, std::span<const uint8_t> data, double now);
    void CountRound(Room& r, Session& s, double now);
};

}  // namespace net
