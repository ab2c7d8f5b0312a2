#pragma once
// Messages between the multiplayer client and the room server. A message is one datagram:
// [protocol version][message type] then its fields, each a tagged value, in a fixed order.
// Decoding never throws: a malformed datagram gives an error text naming what is wrong.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/net/wire/Value.h"

namespace net {

inline constexpr uint8_t kProtocolVersion = 2;

// Limits the decoder enforces on its own, whatever the server's settings.
inline constexpr size_t kMaxNameBytes = 128;   // room names, template names, user ids
inline constexpr size_t kMaxMethodBytes = 64;  // remote call names
inline constexpr size_t kMaxNicknameBytes = 128;
inline constexpr size_t kMaxVersionBytes = 64;
inline constexpr size_t kMaxReasonBytes = 512;

enum class MsgType : uint8_t {
    // client to server
    Hello = 1,
    Ping = 2,
    JoinLobby = 3,
    LeaveLobby = 4,
    CreateRoom = 5,
    JoinRoom = 6,
    JoinRandom = 7,
    LeaveRoom = 8,
    SetRoomProps = 9,
    SetPlayerProps = 10,
    SetNickname = 11,
    SetMaster = 12,
    CloseConnection = 13,
    ProbeReply = 14,
    // both ways (the server stamps sender and time)
    Instantiate = 32,
    Destroy = 33,
    DestroyAll = 34,
    Rpc = 35,
    Stream = 36,
    // server to client
    Welcome = 64,
    Pong = 65,
    JoinedLobby = 66,
    RoomList = 67,
    JoinedRoom = 68,
    OpFailed = 69,
    PlayerJoined = 70,
    PlayerLeft = 71,
    MasterChanged = 72,
    RoomUpdated = 73,
    PlayerUpdated = 74,
    Rejected = 75,
    Goodbye = 76,
    Probe = 77,
};

// Who a remote call goes to. The buffered forms are also kept for players who join later.
enum class RpcTarget : uint8_t {
    All = 0,
    Others = 1,
    MasterClient = 2,
    Player = 3,
    AllViaServer = 4,
    AllBuffered = 5,
    OthersBuffered = 6,
    AllBufferedViaServer = 7,
};
bool IsBuffered(RpcTarget t);

// Why the server ends a connection (sent in Goodbye) or why a client was disconnected.
enum class DisconnectCause : uint8_t {
    None = 0,
    ClientRequest = 1,
    ConnectFailed = 2,
    Timeout = 3,
    ServerShutdown = 4,
    KickedByMaster = 5,
    ProtocolMismatch = 6,
    AppVersionMismatch = 7,
    TooManyBadMessages = 8,
    ServerFull = 9,
    Banned = 10,
};
const char* DisconnectCauseName(DisconnectCause c);

// Return codes of failed room operations (shown to the player by the game).
enum ErrorCode : int16_t {
    kOk = 0,
    kInvalidOperation = -2,
    kNotConnected = -3,
    kWrongPassword = 32700,
    kBannedFromRoom = 32701,
    kGameIdAlreadyExists = 32766,
    kGameFull = 32765,
    kGameClosed = 32764,
    kGameDoesNotExist = 32758,
    kNoRandomMatchFound = 32760,
    kServerFull = 32762,
};

// In words, for a player or an operator.
const char* ErrorCodeName(int16_t code);

enum class RoomOp : uint8_t { Create = 0, Join = 1, JoinRandom = 2 };

struct PlayerRecord {
    int32_t actorNr = 0;
    std::string userId;  // empty when the room does not publish user ids (own id always known)
    std::string nickname;
    Properties props;
    int32_t pingMs = 0;   // the round trip the server measures on the player's link (0: not yet)
    bool inPlay = false;  // the server sees it run the room's play (RoomServerImpl.h)
};

struct RoomListEntry {
    std::string name;
    bool open = true;
    bool visible = true;
    bool removed = false;
    uint8_t playerCount = 0;
    uint8_t maxPlayers = 0;
    Properties props;  // only the keys the room publishes to the lobby
};

struct HelloMsg {
    std::string appVersion, gameVersion, nickname;
    std::string resumeToken;  // from an earlier Welcome: asks for the same user id again
};
struct PingMsg {
    double clientTime = 0;
};
struct JoinLobbyMsg {};
struct LeaveLobbyMsg {};
struct CreateRoomMsg {
    std::optional<std::string> name;
    uint8_t maxPlayers = 0;  // 0: no limit of the room's own
    bool visible = true, open = true, publishUserId = false;
    Properties props;
    std::vector<std::string> lobbyKeys;
};
struct JoinRoomMsg {
    std::string name, password;
};
struct JoinRandomMsg {
    Properties expected;
    uint8_t maxPlayers = 0;  // 0: any
};
struct LeaveRoomMsg {
    bool becomeInactive = false;
};
// Room settings travel with the properties; each optional setting is sent only when set.
struct SetRoomPropsMsg {
    Properties props;  // a null value removes the key
    std::optional<bool> open, visible;
    std::optional<uint8_t> maxPlayers;
};
struct SetPlayerPropsMsg {
    int32_t actorNr = 0;  // whose properties; the server allows only the sender's own
    Properties props;
};
struct SetNicknameMsg {
    std::string nickname;
};
struct SetMasterMsg {
    int32_t actorNr = 0;
};
// The server's probe of a client's round trip, answered at once with its nonce: only a client that
// has read the probe can answer it, so no client can seem nearer than it is.
struct ProbeMsg {
    uint32_t nonce = 0;
};
struct ProbeReplyMsg {
    uint32_t nonce = 0;
};
struct CloseConnectionMsg {
    int32_t actorNr = 0;
    double banSeconds = 0;  // > 0: the user id may not join this room again for that long
};
// sender and serverTime are what the client claims on the way in; the server overwrites them.
struct InstantiateMsg {
    int32_t sender = 0;
    double serverTime = 0;
    int32_t viewId = 0;
    bool roomObject = false;
    uint8_t group = 0;
    std::string templateName;
    engine::Vector3 position;
    engine::Quaternion rotation;
    ValueArray data;
};
struct DestroyMsg {
    int32_t sender = 0;
    int32_t viewId = 0;
};
struct DestroyAllMsg {
    int32_t sender = 0;
};
struct RpcMsg {
    int32_t sender = 0;
    double serverTime = 0;
    int32_t viewId = 0;
    RpcTarget target = RpcTarget::All;
    int32_t targetActor = 0;  // for RpcTarget::Player
    std::string method;
    ValueArray args;
};
struct StreamEntry {
    int32_t viewId = 0;
    ValueArray values;
};
struct StreamMsg {
    int32_t sender = 0;
    double serverTime = 0;
    bool reliable = false;
    std::vector<StreamEntry> entries;
};
struct WelcomeMsg {
    std::string userId;
    double serverTime = 0;
    std::string region;
    std::string resumeToken;  // secret; presented in a later Hello it restores this user id
};
struct PongMsg {
    double clientTime = 0, serverTime = 0;
};
struct JoinedLobbyMsg {};
struct RoomListMsg {
    bool full = false;  // true: replaces the whole list; false: changed entries only
    std::vector<RoomListEntry> rooms;
};
struct JoinedRoomMsg {
    bool created = false;
    std::string name;
    uint8_t maxPlayers = 0;
    bool open = true, visible = true, publishUserId = false;
    Properties props;
    std::vector<std::string> lobbyKeys;
    int32_t masterActor = 0;
    int32_t localActor = 0;
    std::vector<PlayerRecord> players;
};
struct OpFailedMsg {
    RoomOp op = RoomOp::Join;
    int16_t code = 0;
    std::string message;
};
struct PlayerJoinedMsg {
    PlayerRecord player;
};
struct PlayerLeftMsg {
    int32_t actorNr = 0;
};
struct MasterChangedMsg {
    int32_t actorNr = 0;
};
struct RoomUpdatedMsg {
    Properties props;  // changed keys; null: removed
    std::optional<bool> open, visible;
    std::optional<uint8_t> maxPlayers;
};
struct PlayerUpdatedMsg {
    int32_t actorNr = 0;
    std::optional<std::string> nickname;
    Properties props;
    std::optional<int32_t> pingMs;  // set by the server only
    std::optional<bool> inPlay;     // set by the server only
};
struct RejectedMsg {
    uint8_t msgType = 0;
    std::string reason;
};
struct GoodbyeMsg {
    DisconnectCause cause = DisconnectCause::None;
    std::string message;
};

using Message =
    std::variant<HelloMsg, PingMsg, JoinLobbyMsg, LeaveLobbyMsg, CreateRoomMsg, JoinRoomMsg, JoinRandomMsg,
                 LeaveRoomMsg, SetRoomPropsMsg, SetPlayerPropsMsg, SetNicknameMsg, SetMasterMsg,
                 CloseConnectionMsg, InstantiateMsg, DestroyMsg, DestroyAllMsg, RpcMsg, StreamMsg, WelcomeMsg,
                 PongMsg, JoinedLobbyMsg, RoomListMsg, JoinedRoomMsg, OpFailedMsg, PlayerJoinedMsg,
                 PlayerLeftMsg, MasterChangedMsg, RoomUpdatedMsg, PlayerUpdatedMsg, RejectedMsg, GoodbyeMsg,
                 ProbeReplyMsg, ProbeMsg>;

MsgType TypeOf(const Message& m);
const char* MsgTypeName(uint8_t type);

Bytes Encode(const Message& m);
void EncodeInto(const Message& m, Bytes& out);

struct DecodeResult {
    std::optional<Message> message;
    std::string error;  // set when message is empty
    uint8_t type = 0;   // the type byte, when it could be read
    bool ok() const { return message.has_value(); }
};
DecodeResult Decode(std::span<const uint8_t> datagram);

// A stream as the room server relays it: read and checked as Decode reads and checks a StreamMsg,
// but each entry left as the bytes it came in (its view id and values), so that relaying it builds
// no values and copies each entry once.
struct StreamRelay {
    struct Entry {
        int32_t viewId = 0;
        std::span<const uint8_t> bytes;  // within the message read
    };
    int32_t sender = 0;
    double serverTime = 0;
    bool reliable = false;
    std::vector<Entry> entries;
};
// Whether a message is a stream of this protocol version: what DecodeStream takes.
bool IsStream(std::span<const uint8_t> message);
// Empty when the stream holds, else the error Decode gives for it.
std::string DecodeStream(std::span<const uint8_t> message, StreamRelay& out);
// What Encode gives for the StreamMsg of the same fields and entries.
void EncodeStream(const StreamRelay& m, Bytes& out);

// Several messages for one peer on one channel may travel as one packet, a bundle:
// [kBundleTag][VarUInt length][message] ... Each part is a whole message; bundles do not nest.
// Sending a recipient's messages of one tick together spares a transport command, an
// acknowledgement and most per-message overhead for each of them.
inline constexpr uint8_t kBundleTag = 0xB5;
// A bundle is closed before it grows past this, so that it fits one datagram of the UDP link
// (1,200 bytes with the link's own headers).
inline constexpr size_t kBundleBytes = 1150;

// Collects the messages for one peer and channel; `send` takes each finished packet.
class PacketBuilder {
public:
    // When the message would take the packet past kBundleBytes, what is there goes first.
    template <typename Send>
    void Add(std::span<const uint8_t> message, Send&& send) {
        if (!Fits(message.size())) Flush(send);
        Append(message);
    }
    template <typename Send>
    void Flush(Send&& send) {
        if (parts_ == 0) return;
        send(Packet());
        Clear();
    }

private:
    bool Fits(size_t messageBytes) const {
        // tag + a length of up to five bytes per part
        return parts_ == 0 || bytes_.size() + 5 + messageBytes <= kBundleBytes;
    }
    void Append(std::span<const uint8_t> message);
    // The message itself when there is only one.
    std::span<const uint8_t> Packet() const {
        return parts_ == 1 ? std::span(bytes_).subspan(firstAt_) : bytes_;
    }
    void Clear() {
        bytes_.clear();
        parts_ = 0;
    }

    Bytes bytes_;
    size_t parts_ = 0, firstAt_ = 0;
};

// The messages a packet carries (the packet itself when it is not a bundle). A malformed
// bundle gives an error text and no parts at all.
std::string SplitPacket(std::span<const uint8_t> packet, std::vector<std::span<const uint8_t>>& parts);

}  // namespace net
