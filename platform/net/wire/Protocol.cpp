/*
 * Turns a Message into bytes and back. The bytes are a version, a type and a body whose fields
 * carry type tags but no names, so Out's writers and In's readers must name the same fields in the
 * same order. Encoding picks the writer by the variant's alternative, and Decode checks the header
 * and picks the reader by the type byte. Streams have a second path, DecodeStream and
 * EncodeStream, which carries the entries as views of the received bytes instead of decoding their
 * values. PacketBuilder and SplitPacket work a layer above, putting several encoded messages into
 * one packet and taking them out again.
 */
#include "platform/net/wire/Protocol.h"

#include "platform/net/wire/WireCodec.h"

namespace net {

// A target not listed here counts as unbuffered, so a new buffered one has to be added by hand.
bool IsBuffered(RpcTarget t) {
    return t == RpcTarget::AllBuffered || t == RpcTarget::OthersBuffered ||
           t == RpcTarget::AllBufferedViaServer;
}

// Takes the raw number and not an enum, so a code without a case still gets an answer, "refused".
// The texts are literals and need no freeing.
const char* ErrorCodeName(int16_t code) {
    switch (code) {
        case kOk:
            return "done";
        case kInvalidOperation:
            return "not possible now";
        case kNotConnected:
            return "not connected";
        case kWrongPassword:
            return "the password is wrong or missing";
        case kBannedFromRoom:
            return "banned from the room";
        case kGameIdAlreadyExists:
            return "a room of that name exists";
        case kGameFull:
            return "the room is full";
        case kGameClosed:
            return "the room is closed";
        case kGameDoesNotExist:
            return "no such room";
        case kNoRandomMatchFound:
            return "no room matches";
        case kServerFull:
            return "the server holds as many rooms as it may";
    }
    return "refused";
}

const char* DisconnectCauseName(DisconnectCause c) {
    switch (c) {
        case DisconnectCause::None:
            return "none";
        case DisconnectCause::ClientRequest:
            return "client request";
        case DisconnectCause::ConnectFailed:
            return "connect failed";
        case DisconnectCause::Timeout:
            return "timeout";
        case DisconnectCause::ServerShutdown:
            return "server shutdown";
        case DisconnectCause::KickedByMaster:
            return "kicked by the master client";
        case DisconnectCause::ProtocolMismatch:
            return "protocol version mismatch";
        case DisconnectCause::AppVersionMismatch:
            return "app version mismatch";
        case DisconnectCause::TooManyBadMessages:
            return "too many malformed or over-limit messages";
        case DisconnectCause::ServerFull:
            return "server full";
        case DisconnectCause::Banned:
            return "banned";
    }
    // Reached by a value that has no case above; without it such a value would run off the end of
    // the function.
    return "unknown";
}

// Looks the type up by the variant's index, so the table must stand in the order of Message's
// alternatives. The assertion below compares the counts alone: two swapped entries would still
// compile, and each message would go out under the other's type.
MsgType TypeOf(const Message& m) {
    static constexpr MsgType kTypes[] = {
        MsgType::Hello,           MsgType::Ping,          MsgType::JoinLobby,
        MsgType::LeaveLobby,      MsgType::CreateRoom,    MsgType::JoinRoom,
        MsgType::JoinRandom,      MsgType::LeaveRoom,     MsgType::SetRoomProps,
        MsgType::SetPlayerProps,  MsgType::SetNickname,   MsgType::SetMaster,
        MsgType::CloseConnection, MsgType::Instantiate,   MsgType::Destroy,
        MsgType::DestroyAll,      MsgType::Rpc,           MsgType::Stream,
        MsgType::Welcome,         MsgType::Pong,          MsgType::JoinedLobby,
        MsgType::RoomList,        MsgType::JoinedRoom,    MsgType::OpFailed,
        MsgType::PlayerJoined,    MsgType::PlayerLeft,    MsgType::MasterChanged,
        MsgType::RoomUpdated,     MsgType::PlayerUpdated, MsgType::Rejected,
        MsgType::Goodbye,         MsgType::ProbeReply,    MsgType::Probe,
    };
    static_assert(std::size(kTypes) == std::variant_size_v<Message>);
    return kTypes[m.index()];
}

// Takes the byte as it came off the wire, since the decoders put this name before their errors. A
// byte that matches no case gives "unknown".
const char* MsgTypeName(uint8_t type) {
    switch (MsgType(type)) {
        case MsgType::Hello:
            return "Hello";
        case MsgType::Ping:
            return "Ping";
        case MsgType::JoinLobby:
            return "JoinLobby";
        case MsgType::LeaveLobby:
            return "LeaveLobby";
        case MsgType::CreateRoom:
            return "CreateRoom";
        case MsgType::JoinRoom:
            return "JoinRoom";
        case MsgType::JoinRandom:
            return "JoinRandom";
        case MsgType::LeaveRoom:
            return "LeaveRoom";
        case MsgType::SetRoomProps:
            return "SetRoomProps";
        case MsgType::SetPlayerProps:
            return "SetPlayerProps";
        case MsgType::SetNickname:
            return "SetNickname";
        case MsgType::SetMaster:
            return "SetMaster";
        case MsgType::CloseConnection:
            return "CloseConnection";
        case MsgType::Instantiate:
            return "Instantiate";
        case MsgType::Destroy:
            return "Destroy";
        case MsgType::DestroyAll:
            return "DestroyAll";
        case MsgType::Rpc:
            return "Rpc";
        case MsgType::Stream:
            return "Stream";
        case MsgType::Welcome:
            return "Welcome";
        case MsgType::Pong:
            return "Pong";
        case MsgType::JoinedLobby:
            return "JoinedLobby";
        case MsgType::RoomList:
            return "RoomList";
        case MsgType::JoinedRoom:
            return "JoinedRoom";
        case MsgType::OpFailed:
            return "OpFailed";
        case MsgType::PlayerJoined:
            return "PlayerJoined";
        case MsgType::PlayerLeft:
            return "PlayerLeft";
        case MsgType::MasterChanged:
            return "MasterChanged";
        case MsgType::RoomUpdated:
            return "RoomUpdated";
        case MsgType::PlayerUpdated:
            return "PlayerUpdated";
        case MsgType::Rejected:
            return "Rejected";
        case MsgType::Goodbye:
            return "Goodbye";
        case MsgType::ProbeReply:
            return "ProbeReply";
        case MsgType::Probe:
            return "Probe";
    }
    return "unknown";
}

namespace {

// Field writers: every field is a tagged value.
struct Out {
    // Appends to the buffer it was made over, which belongs to the caller.
    WireWriter w;
    // The tag goes first and the raw value behind it: Bool(true) is the Bool tag and then 1.
    void Bool(bool v) { w.U8(uint8_t(ValueType::Bool)), w.U8(v ? 1 : 0); }
    void Byte(uint8_t v) { w.U8(uint8_t(ValueType::Byte)), w.U8(v); }
    // Signed numbers go out as their unsigned bit pattern, so -1 is written as 0xFFFF.
    void I16(int16_t v) { w.U8(uint8_t(ValueType::Int16)), w.U16(uint16_t(v)); }
    void I32(int32_t v) { w.U8(uint8_t(ValueType::Int32)), w.U32(uint32_t(v)); }
    void F64(double v) { w.U8(uint8_t(ValueType::Double)), w.F64(v); }
    void Str(const std::string& v) { w.U8(uint8_t(ValueType::String)), w.RawString(v); }
    void Null() { w.U8(uint8_t(ValueType::Null)); }
    void Val(const Value& v) { w.WriteValue(v); }
    // The tag and the count come once, then the elements, each through WriteValue. An empty array
    // is still written, as its tag and a count of 0, so the fields behind it keep their places.
    void Array(const ValueArray& v) {
        w.U8(uint8_t(ValueType::Array));
        w.VarUInt(uint32_t(v.size()));
        for (const auto& e : v) w.WriteValue(e);
    }
    // Keys are written as tagged strings too, each directly before its value, and the count is of
    // pairs, not of items: two properties give a count of 2 and four items.
    void Props(const Properties& p) {
        w.U8(uint8_t(ValueType::Map));
        w.VarUInt(uint32_t(p.size()));
        for (const auto& [k, v] : p) {
            Str(k);
            w.WriteValue(v);
        }
    }
    // Uses the same Array form as above, with String elements; the reading side takes it with
    // ReadStringArray, which also limits the length of each string.
    void StrArray(const std::vector<std::string>& v) {
        w.U8(uint8_t(ValueType::Array));
        w.VarUInt(uint32_t(v.size()));
        for (const auto& s : v) Str(s);
    }
    // An unset field is not left out but written as Null, because fields are known by their place
    // alone. It also keeps "unset" apart from false, 0 or an empty string.
    void OptBool(const std::optional<bool>& v) { v ? Bool(*v) : Null(); }
    void OptByte(const std::optional<uint8_t>& v) { v ? Byte(*v) : Null(); }
    void OptStr(const std::optional<std::string>& v) { v ? Str(*v) : Null(); }
    void OptI32(const std::optional<int32_t>& v) { v ? I32(*v) : Null(); }
    // Shared by JoinedRoom and PlayerJoined, and read back by In::Player; a change of field or
    // order here must be made there too.
    void Player(const PlayerRecord& p) {
        I32(p.actorNr);
        Str(p.userId);
        Str(p.nickname);
        Props(p.props);
        I32(p.pingMs);
        Bool(p.inPlay);
    }

    // One overload for each alternative of Message: EncodeInto's visit does not compile if one is
    // missing. Each has a reading twin in In, and nothing but the tags would show up a difference
    // between the two. Two neighbouring strings swapped on one side would be read without an
    // error.
    void Body(const HelloMsg& m) {
        Str(m.appVersion), Str(m.gameVersion), Str(m.nickname), Str(m.resumeToken);
    }
    void Body(const PingMsg& m) { F64(m.clientTime); }
    // No fields, so the whole message is its two header bytes; a third byte makes DecodeBody fail
    // it as trailing.
    void Body(const JoinLobbyMsg&) {}
    void Body(const LeaveLobbyMsg&) {}
    void Body(const CreateRoomMsg& m) {
        OptStr(m.name);
        Byte(m.maxPlayers), Bool(m.visible), Bool(m.open), Bool(m.publishUserId);
        Props(m.props);
        StrArray(m.lobbyKeys);
    }
    void Body(const JoinRoomMsg& m) { Str(m.name), Str(m.password); }
    void Body(const JoinRandomMsg& m) { Props(m.expected), Byte(m.maxPlayers); }
    void Body(const LeaveRoomMsg& m) { Bool(m.becomeInactive); }
    void Body(const SetRoomPropsMsg& m) {
        Props(m.props), OptBool(m.open), OptBool(m.visible), OptByte(m.maxPlayers);
    }
    void Body(const SetPlayerPropsMsg& m) { I32(m.actorNr), Props(m.props); }
    void Body(const SetNicknameMsg& m) { Str(m.nickname); }
    void Body(const SetMasterMsg& m) { I32(m.actorNr); }
    void Body(const CloseConnectionMsg& m) { I32(m.actorNr), F64(m.banSeconds); }
    void Body(const InstantiateMsg& m) {
        I32(m.sender), F64(m.serverTime), I32(m.viewId), Bool(m.roomObject), Byte(m.group),
            Str(m.templateName);
        // Wrapped in Value so that they go through WriteValue like other tagged fields; the reader
        // takes them with ReadVector3 and ReadQuaternion.
        Val(Value(m.position)), Val(Value(m.rotation));
        Array(m.data);
    }
    void Body(const DestroyMsg& m) { I32(m.sender), I32(m.viewId); }
    void Body(const DestroyAllMsg& m) { I32(m.sender); }
    void Body(const RpcMsg& m) {
        I32(m.sender), F64(m.serverTime), I32(m.viewId), Byte(uint8_t(m.target)), I32(m.targetActor),
            Str(m.method);
        Array(m.args);
    }
    // EncodeStream writes this same head by hand and copies entries in this same form, so the
    // three have to change together with the readers. The number of entries is a tagged Int32, as
    // In::Count expects, not the bare count an Array has.
    void Body(const StreamMsg& m) {
        I32(m.sender), F64(m.serverTime), Bool(m.reliable), I32(int32_t(m.entries.size()));
        for (const auto& e : m.entries) I32(e.viewId), Array(e.values);
    }
    void Body(const WelcomeMsg& m) { Str(m.userId), F64(m.serverTime), Str(m.region), Str(m.resumeToken); }
    void Body(const PongMsg& m) { F64(m.clientTime), F64(m.serverTime); }
    void Body(const JoinedLobbyMsg&) {}
    void Body(const RoomListMsg& m) {
        // The count goes ahead of the rooms because the reader sizes its list from it before
        // reading the first one.
        Bool(m.full), I32(int32_t(m.rooms.size()));
        for (const auto& r : m.rooms) {
            Str(r.name), Bool(r.open), Bool(r.visible), Bool(r.removed), Byte(r.playerCount),
                Byte(r.maxPlayers);
            Props(r.props);
        }
    }
    void Body(const JoinedRoomMsg& m) {
        Bool(m.created), Str(m.name), Byte(m.maxPlayers), Bool(m.open), Bool(m.visible),
            Bool(m.publishUserId);
        Props(m.props);
        StrArray(m.lobbyKeys);
        // The players come last, behind their count, and In reads this count as the end of the
        // fixed part.
        I32(m.masterActor), I32(m.localActor), I32(int32_t(m.players.size()));
        for (const auto& p : m.players) Player(p);
    }
    void Body(const OpFailedMsg& m) { Byte(uint8_t(m.op)), I16(m.code), Str(m.message); }
    void Body(const PlayerJoinedMsg& m) { Player(m.player); }
    void Body(const PlayerLeftMsg& m) { I32(m.actorNr); }
    void Body(const MasterChangedMsg& m) { I32(m.actorNr); }
    void Body(const RoomUpdatedMsg& m) {
        Props(m.props), OptBool(m.open), OptBool(m.visible), OptByte(m.maxPlayers);
    }
    void Body(const PlayerUpdatedMsg& m) {
        I32(m.actorNr), OptStr(m.nickname), Props(m.props), OptI32(m.pingMs), OptBool(m.inPlay);
    }
    // The unsigned nonce travels as an Int32 with the same bits: 0xFFFFFFFF is sent as -1, and
    // In::Nonce turns it back.
    void Body(const ProbeMsg& m) { I32(int32_t(m.nonce)); }
    void Body(const ProbeReplyMsg& m) { I32(int32_t(m.nonce)); }
    void Body(const RejectedMsg& m) { Byte(m.msgType), Str(m.reason); }
    void Body(const GoodbyeMsg& m) { Byte(uint8_t(m.cause)), Str(m.message); }
};

// Field readers over the sticky-error reader.
struct In {
    // Borrowed from the caller, who has already read the header from it and afterwards asks it for
    // the error and whether the message is at its end.
    WireReader& r;
    // Reads whatever value comes next and then sorts it: Null clears the field, a T sets it, and
    // anything else is an error naming the field. It sets no limit on a string's length, so
    // callers that need one check it afterwards.
    template <typename T>
    bool Opt(std::optional<T>& out, const char* field) {
        Value v;
        if (!r.ReadValue(v)) return false;
        if (v.IsNull()) {
            out.reset();
            return true;
        }
        if (const T* p = v.TryGet<T>()) {
            out = *p;
            return true;
        }
        return r.Fail(std::string(field) + ": expected " + ValueTypeName(Value::TypeOf<T>()) + " or null");
    }
    // Reads the length of a list of records and leaves n alone on failure. With 10 bytes left, a
    // count of 11 is refused; 10 passes here and is caught later if the records run out of bytes.
    // Zero is a proper count.
    bool Count(size_t& n, const char* field) {
        int32_t c;
        if (!r.ReadInt32(c, field)) return false;
        // Every listed record takes bytes of its own; a count beyond what is left is a lie.
        if (c < 0 || size_t(c) > r.remaining()) return r.Fail(std::string(field) + ": bad count");
        n = size_t(c);
        return true;
    }
    // Stops at the first bad field and leaves the later ones as they were. A half-filled record
    // goes no further, since DecodeBody hands out no message after an error.
    bool Player(PlayerRecord& p) {
        return r.ReadInt32(p.actorNr, "actorNr") && r.ReadString(p.userId, "userId", kMaxNameBytes) &&
               r.ReadString(p.nickname, "nickname", kMaxNicknameBytes) &&
               r.ReadProperties(p.props, "props") && Ping(p.pingMs) && r.ReadBool(p.inPlay, "inPlay");
    }
    // Zero is accepted, and stays distinct from the unset ping that PlayerUpdated can carry.
    bool Ping(int32_t& ms) {
        if (!r.ReadInt32(ms, "pingMs")) return false;
        return ms >= 0 || r.Fail("pingMs: negative");
    }
    // Turns a byte into an enumerator if it is at most max, which is itself allowed. Only the
    // upper end is checked, so the callers pass the highest value they accept, and an enumerator
    // added above it is refused until they are changed. On failure e keeps its old value.
    template <typename E>
    bool Enum(E& e, uint8_t max, const char* field) {
        uint8_t b;
        if (!r.ReadByte(b, field)) return false;
        if (b > max) return r.Fail(std::string(field) + ": out of range");
        e = E(b);
        return true;
    }

    // The readers chain their fields with &&, so the order written is the order read and the first
    // failure ends the body. The length limits are applied here, on reading; the writers in Out do
    // not check them.
    bool Body(HelloMsg& m) {
        return r.ReadString(m.appVersion, "appVersion", kMaxVersionBytes) &&
               r.ReadString(m.gameVersion, "gameVersion", kMaxVersionBytes) &&
               r.ReadString(m.nickname, "nickname", kMaxNicknameBytes) &&
               r.ReadString(m.resumeToken, "resumeToken", kMaxNameBytes);
    }
    bool Body(PingMsg& m) { return r.ReadDouble(m.clientTime, "clientTime"); }
    bool Body(JoinLobbyMsg&) { return true; }
    bool Body(LeaveLobbyMsg&) { return true; }
    bool Body(CreateRoomMsg& m) {
        if (!Opt(m.name, "name")) return false;
        // Opt has no length limit to pass on, so the one that ReadString would apply is checked
        // here. An unset name skips it.
        if (m.name && m.name->size() > kMaxNameBytes) return r.Fail("name: too long");
        return r.ReadByte(m.maxPlayers, "maxPlayers") && r.ReadBool(m.visible, "visible") &&
               r.ReadBool(m.open, "open") && r.ReadBool(m.publishUserId, "publishUserId") &&
               r.ReadProperties(m.props, "props") &&
               r.ReadStringArray(m.lobbyKeys, "lobbyKeys", kMaxNameBytes);
    }
    bool Body(JoinRoomMsg& m) {
        return r.ReadString(m.name, "name", kMaxNameBytes) &&
               r.ReadString(m.password, "password", kMaxNameBytes);
    }
    bool Body(JoinRandomMsg& m) {
        return r.ReadProperties(m.expected, "expected") && r.ReadByte(m.maxPlayers, "maxPlayers");
    }
    bool Body(LeaveRoomMsg& m) { return r.ReadBool(m.becomeInactive, "becomeInactive"); }
    bool Body(SetRoomPropsMsg& m) {
        return r.ReadProperties(m.props, "props") && Opt(m.open, "open") && Opt(m.visible, "visible") &&
               Opt(m.maxPlayers, "maxPlayers");
    }
    bool Body(SetPlayerPropsMsg& m) {
        return r.ReadInt32(m.actorNr, "actorNr") && r.ReadProperties(m.props, "props");
    }
    bool Body(SetNicknameMsg& m) { return r.ReadString(m.nickname, "nickname", kMaxNicknameBytes); }
    bool Body(SetMasterMsg& m) { return r.ReadInt32(m.actorNr, "actorNr"); }
    bool Body(CloseConnectionMsg& m) {
        return r.ReadInt32(m.actorNr, "actorNr") && r.ReadDouble(m.banSeconds, "banSeconds");
    }
    bool Body(InstantiateMsg& m) {
        return r.ReadInt32(m.sender, "sender") && r.ReadDouble(m.serverTime, "serverTime") &&
               r.ReadInt32(m.viewId, "viewId") && r.ReadBool(m.roomObject, "roomObject") &&
               r.ReadByte(m.group, "group") && r.ReadString(m.templateName, "template", kMaxNameBytes) &&
               r.ReadVector3(m.position, "position") && r.ReadQuaternion(m.rotation, "rotation") &&
               r.ReadArray(m.data, "data");
    }
    bool Body(DestroyMsg& m) { return r.ReadInt32(m.sender, "sender") && r.ReadInt32(m.viewId, "viewId"); }
    bool Body(DestroyAllMsg& m) { return r.ReadInt32(m.sender, "sender"); }
    // The target is checked against the last value accepted, AllBufferedViaServer, before it
    // becomes an RpcTarget; targetActor is read whatever the target is.
    bool Body(RpcMsg& m) {
        return r.ReadInt32(m.sender, "sender") && r.ReadDouble(m.serverTime, "serverTime") &&
               r.ReadInt32(m.viewId, "viewId") &&
               Enum(m.target, uint8_t(RpcTarget::AllBufferedViaServer), "target") &&
               r.ReadInt32(m.targetActor, "targetActor") &&
               r.ReadString(m.method, "method", kMaxMethodBytes) && r.ReadArray(m.args, "args");
    }
    // A template so that StreamMsg and StreamRelay share one reading of the head. It leaves the
    // reader at the first entry, with n already checked against the bytes left.
    template <typename S>
    bool StreamHead(S& m, size_t& n) {
        return r.ReadInt32(m.sender, "sender") && r.ReadDouble(m.serverTime, "serverTime") &&
               r.ReadBool(m.reliable, "reliable") && Count(n, "entries");
    }
    bool Body(StreamMsg& m) {
        size_t n;
        if (!StreamHead(m, n)) return false;
        // The list is sized before any entry has been read. Count makes this bearable: n cannot
        // exceed the bytes that were left in the message.
        m.entries.resize(n);
        for (auto& e : m.entries)
            if (!r.ReadInt32(e.viewId, "viewId") || !r.ReadArray(e.values, "values")) return false;
        return true;
    }
    // Reads a stream without decoding its values: SkipArray moves past each array, and the entry
    // is kept as a view of the message. That view starts at the view id's tag and ends behind the
    // array, so an entry from position 23 to 40 is kept as 17 bytes. The message must be the span
    // the reader was made over, since the positions index into it.
    bool Body(StreamRelay& m, std::span<const uint8_t> message) {
        size_t n;
        if (!StreamHead(m, n)) return false;
        // The caller may pass the same object for one stream after another, and the loop only
        // appends. After a failure it holds the entries read up to the bad one.
        m.entries.clear();
        for (size_t i = 0; i < n; ++i) {
            const size_t at = r.position();
            int32_t viewId = 0;
            if (!r.ReadInt32(viewId, "viewId") || !r.SkipArray("values")) return false;
            // The id is kept decoded for the caller's use, though the bytes contain it as well;
            // EncodeStream copies the bytes and does not look at viewId.
            m.entries.push_back({viewId, message.subspan(at, r.position() - at)});
        }
        return true;
    }
    bool Body(WelcomeMsg& m) {
        return r.ReadString(m.userId, "userId", kMaxNameBytes) && r.ReadDouble(m.serverTime, "serverTime") &&
               r.ReadString(m.region, "region", kMaxNameBytes) &&
               r.ReadString(m.resumeToken, "resumeToken", kMaxNameBytes);
    }
    bool Body(PongMsg& m) {
        return r.ReadDouble(m.clientTime, "clientTime") && r.ReadDouble(m.serverTime, "serverTime");
    }
    bool Body(JoinedLobbyMsg&) { return true; }
    bool Body(RoomListMsg& m) {
        size_t n;
        if (!r.ReadBool(m.full, "full") || !Count(n, "rooms")) return false;
        // Bounded by Count, as for the stream entries. A room that fails to read ends the whole
        // list, not just its own record.
        m.rooms.resize(n);
        for (auto& e : m.rooms)
            if (!r.ReadString(e.name, "name", kMaxNameBytes) || !r.ReadBool(e.open, "open") ||
                !r.ReadBool(e.visible, "visible") || !r.ReadBool(e.removed, "removed") ||
                !r.ReadByte(e.playerCount, "playerCount") || !r.ReadByte(e.maxPlayers, "maxPlayers") ||
                !r.ReadProperties(e.props, "props"))
                return false;
        return true;
    }
    bool Body(JoinedRoomMsg& m) {
        size_t n;
        if (!r.ReadBool(m.created, "created") || !r.ReadString(m.name, "name", kMaxNameBytes) ||
            !r.ReadByte(m.maxPlayers, "maxPlayers") || !r.ReadBool(m.open, "open") ||
            !r.ReadBool(m.visible, "visible") || !r.ReadBool(m.publishUserId, "publishUserId") ||
            !r.ReadProperties(m.props, "props") ||
            !r.ReadStringArray(m.lobbyKeys, "lobbyKeys", kMaxNameBytes) ||
            !r.ReadInt32(m.masterActor, "masterActor") || !r.ReadInt32(m.localActor, "localActor") ||
            !Count(n, "players"))
            return false;
        m.players.resize(n);
        for (auto& p : m.players)
            if (!Player(p)) return false;
        return true;
    }
    // JoinRandom is the highest operation accepted here, while the code is any Int16:
    // ErrorCodeName has an answer for those it does not know.
    bool Body(OpFailedMsg& m) {
        return Enum(m.op, uint8_t(RoomOp::JoinRandom), "op") && r.ReadInt16(m.code, "code") &&
               r.ReadString(m.message, "message", kMaxReasonBytes);
    }
    bool Body(PlayerJoinedMsg& m) { return Player(m.player); }
    bool Body(PlayerLeftMsg& m) { return r.ReadInt32(m.actorNr, "actorNr"); }
    bool Body(MasterChangedMsg& m) { return r.ReadInt32(m.actorNr, "actorNr"); }
    bool Body(RoomUpdatedMsg& m) {
        return r.ReadProperties(m.props, "props") && Opt(m.open, "open") && Opt(m.visible, "visible") &&
               Opt(m.maxPlayers, "maxPlayers");
    }
    bool Body(PlayerUpdatedMsg& m) {
        if (!r.ReadInt32(m.actorNr, "actorNr") || !Opt(m.nickname, "nickname")) return false;
        // The nickname came through Opt as a plain value, so its length and its UTF-8 are checked
        // here by hand.
        if (m.nickname && (m.nickname->size() > kMaxNicknameBytes || !IsValidUtf8(*m.nickname)))
            return r.Fail("nickname: bad string");
        if (!r.ReadProperties(m.props, "props") || !Opt(m.pingMs, "pingMs") || !Opt(m.inPlay, "inPlay"))
            return false;
        // An unset ping passes. The test for it has to come first, because the comparison reads
        // the value.
        return !m.pingMs || *m.pingMs >= 0 || r.Fail("pingMs: negative");
    }
    // Undoes the writer's cast: -1 on the wire becomes 0xFFFFFFFF again. Any Int32 is a valid
    // nonce.
    bool Nonce(uint32_t& nonce) {
        int32_t v = 0;
        if (!r.ReadInt32(v, "nonce")) return false;
        nonce = uint32_t(v);
        return true;
    }
    bool Body(ProbeMsg& m) { return Nonce(m.nonce); }
    bool Body(ProbeReplyMsg& m) { return Nonce(m.nonce); }
    bool Body(RejectedMsg& m) {
        return r.ReadByte(m.msgType, "msgType") && r.ReadString(m.reason, "reason", kMaxReasonBytes);
    }
    bool Body(GoodbyeMsg& m) {
        return Enum(m.cause, uint8_t(DisconnectCause::Banned), "cause") &&
               r.ReadString(m.message, "message", kMaxReasonBytes);
    }
};

// Reads one body of type M from behind the header and makes the result. The type is filled in
// either way; the message is set on success alone, and the error on failure, beginning with the
// type's name, as in "Ping: trailing bytes".
template <typename M>
DecodeResult DecodeBody(WireReader& r, uint8_t type) {
    DecodeResult res;
    res.type = type;
    M m;
    In in{r};
    // A body that was read in full must also end the message, since leftover bytes mean that the
    // sender wrote another form. After a failed body the check is skipped, as bytes are then bound
    // to be left and the first error says more.
    if (in.Body(m) && !r.AtEnd()) r.Fail("trailing bytes");
    // The reader decides here, not Body's result. A reader in In that returns false must therefore
    // have made r fail, or a half-read message would pass as a good one.
    if (!r.ok()) {
        res.error = std::string(MsgTypeName(type)) + ": " + r.error();
        return res;
    }
    res.message = std::move(m);
    return res;
}

}  // namespace

// Replaces whatever out held, so one buffer can serve for message after message. The two header
// bytes are bare, without the tags that the body's fields have.
void EncodeInto(const Message& m, Bytes& out) {
    out.clear();
    Out o{WireWriter(out)};
    o.w.U8(kProtocolVersion);
    o.w.U8(uint8_t(TypeOf(m)));
    std::visit([&](const auto& body) { o.Body(body); }, m);
}

Bytes Encode(const Message& m) {
    Bytes out;
    EncodeInto(m, out);
    return out;
}

// Looks at the two header bytes and no further, so a true answer says nothing about the body. The
// size is tested first because both bytes are indexed. A stream of another protocol version gives
// false.
bool IsStream(std::span<const uint8_t> message) {
    return message.size() >= 2 && message[0] == kProtocolVersion && message[1] == uint8_t(MsgType::Stream);
}

// Returns an empty string on success and the error otherwise, when out is not to be used. Expects
// a message that IsStream accepted, as the version and type are read but not compared. The entries
// in out point into the message, whose bytes must stay in place as long as they are used.
std::string DecodeStream(std::span<const uint8_t> message, StreamRelay& out) {
    WireReader r(message);
    uint8_t version = 0, type = 0;
    r.U8(version), r.U8(type);
    In in{r};
    if (in.Body(out, message) && !r.AtEnd()) r.Fail("trailing bytes");
    return r.ok() ? std::string() : std::string(MsgTypeName(type)) + ": " + r.error();
}

// Writes what DecodeStream read, with the head taken from m, so the sender or the time can be
// changed without touching an entry. The result has the form of an encoded StreamMsg, and Decode
// reads it as one. The entries must not point into out, which is cleared before they are copied.
void EncodeStream(const StreamRelay& m, Bytes& out) {
    out.clear();
    Out o{WireWriter(out)};
    o.w.U8(kProtocolVersion);
    o.w.U8(uint8_t(MsgType::Stream));
    o.I32(m.sender), o.F64(m.serverTime), o.Bool(m.reliable), o.I32(int32_t(m.entries.size()));
    // Goes straight into the buffer, past the writer: the entries carry their tags already and
    // would be wrapped a second time by the field writers.
    for (const auto& e : m.entries) out.insert(out.end(), e.bytes.begin(), e.bytes.end());
}

// Reads one message, not a bundle; packets go through SplitPacket first. Failures come back as
// text in error, with no message set.
DecodeResult Decode(std::span<const uint8_t> datagram) {
    WireReader r(datagram);
    uint8_t version = 0, type = 0;
    DecodeResult res;
    if (!r.U8(version) || !r.U8(type)) {
        res.error = "datagram shorter than its header";
        return res;
    }
    // Set before the version is compared, so that the result of a mismatch still tells which type
    // byte came.
    res.type = type;
    // Compared before the body is touched, because another version may lay out the same type
    // differently.
    if (version != kProtocolVersion) {
        res.error =
            "protocol version " + std::to_string(version) + ", expected " + std::to_string(kProtocolVersion);
        return res;
    }
    // The type is known only at run time and DecodeBody needs it as a template argument, hence a
    // case for each. A new message needs one here, besides its place in TypeOf's table, its name
    // in MsgTypeName and its Body in both Out and In.
    switch (MsgType(type)) {
        case MsgType::Hello:
            return DecodeBody<HelloMsg>(r, type);
        case MsgType::Ping:
            return DecodeBody<PingMsg>(r, type);
        case MsgType::JoinLobby:
            return DecodeBody<JoinLobbyMsg>(r, type);
        case MsgType::LeaveLobby:
            return DecodeBody<LeaveLobbyMsg>(r, type);
        case MsgType::CreateRoom:
            return DecodeBody<CreateRoomMsg>(r, type);
        case MsgType::JoinRoom:
            return DecodeBody<JoinRoomMsg>(r, type);
        case MsgType::JoinRandom:
            return DecodeBody<JoinRandomMsg>(r, type);
        case MsgType::LeaveRoom:
            return DecodeBody<LeaveRoomMsg>(r, type);
        case MsgType::SetRoomProps:
            return DecodeBody<SetRoomPropsMsg>(r, type);
        case MsgType::SetPlayerProps:
            return DecodeBody<SetPlayerPropsMsg>(r, type);
        case MsgType::SetNickname:
            return DecodeBody<SetNicknameMsg>(r, type);
        case MsgType::SetMaster:
            return DecodeBody<SetMasterMsg>(r, type);
        case MsgType::CloseConnection:
            return DecodeBody<CloseConnectionMsg>(r, type);
        case MsgType::Instantiate:
            return DecodeBody<InstantiateMsg>(r, type);
        case MsgType::Destroy:
            return DecodeBody<DestroyMsg>(r, type);
        case MsgType::DestroyAll:
            return DecodeBody<DestroyAllMsg>(r, type);
        case MsgType::Rpc:
            return DecodeBody<RpcMsg>(r, type);
        case MsgType::Stream:
            return DecodeBody<StreamMsg>(r, type);
        case MsgType::Welcome:
            return DecodeBody<WelcomeMsg>(r, type);
        case MsgType::Pong:
            return DecodeBody<PongMsg>(r, type);
        case MsgType::JoinedLobby:
            return DecodeBody<JoinedLobbyMsg>(r, type);
        case MsgType::RoomList:
            return DecodeBody<RoomListMsg>(r, type);
        case MsgType::JoinedRoom:
            return DecodeBody<JoinedRoomMsg>(r, type);
        case MsgType::OpFailed:
            return DecodeBody<OpFailedMsg>(r, type);
        case MsgType::PlayerJoined:
            return DecodeBody<PlayerJoinedMsg>(r, type);
        case MsgType::PlayerLeft:
            return DecodeBody<PlayerLeftMsg>(r, type);
        case MsgType::MasterChanged:
            return DecodeBody<MasterChangedMsg>(r, type);
        case MsgType::RoomUpdated:
            return DecodeBody<RoomUpdatedMsg>(r, type);
        case MsgType::PlayerUpdated:
            return DecodeBody<PlayerUpdatedMsg>(r, type);
        case MsgType::Rejected:
            return DecodeBody<RejectedMsg>(r, type);
        case MsgType::Goodbye:
            return DecodeBody<GoodbyeMsg>(r, type);
        case MsgType::ProbeReply:
            return DecodeBody<ProbeReplyMsg>(r, type);
        case MsgType::Probe:
            return DecodeBody<ProbeMsg>(r, type);
    }
    res.error = "unknown message type " + std::to_string(type);
    return res;
}

// Adds a message behind its length, with the bundle tag once at the very front: messages of 5 and
// 7 bytes give the tag, 5, the first, 7, the second. The message must not be empty or a bundle
// itself, since SplitPacket refuses both, and must not point into bytes_, which may move as it
// grows.
void PacketBuilder::Append(std::span<const uint8_t> message) {
    if (bytes_.empty()) bytes_.push_back(kBundleTag);
    WireWriter w(bytes_);
    w.VarUInt(uint32_t(message.size()));
    // Taken after the length and before the message, so it is the place of the first message's own
    // bytes: 2, when the length took one byte behind the tag.
    if (parts_ == 0) firstAt_ = bytes_.size();
    bytes_.insert(bytes_.end(), message.begin(), message.end());
    ++parts_;
}

// Returns an empty string on success and the reason otherwise. The parts are views into the packet
// and live no longer than its bytes.
std::string SplitPacket(std::span<const uint8_t> packet, std::vector<std::span<const uint8_t>>& parts) {
    parts.clear();
    if (packet.empty() || packet[0] != kBundleTag) {
        // Without the tag the packet is a single message and goes on whole. An empty packet also
        // comes out as one part, which Decode then reports as shorter than its header.
        parts.push_back(packet);
        return {};
    }
    // One bad part spoils the bundle: the parts already found are dropped, so the caller never
    // acts on half a packet.
    auto fail = [&parts](std::string why) {
        parts.clear();
        return why;
    };
    std::span<const uint8_t> rest = packet.subspan(1);
    while (!rest.empty()) {
        WireReader r(rest);
        uint32_t len = 0;
        if (!r.VarUInt(len)) return fail("bundle: " + r.error());
        // Steps over the length itself: if 20 bytes were there and the reader has 19 left, it took
        // 1.
        rest = rest.subspan(rest.size() - r.remaining());
        // Counts from 1, so with two parts found the next is "bundle part 3". The text is built
        // before fail runs and clears the list, or the number would be wrong.
        auto which = [&parts] { return "bundle part " + std::to_string(parts.size() + 1); };
        // Besides refusing empty parts, this and the next check make sure that rest[0] exists when
        // it is read below.
        if (len == 0) return fail(which() + " is empty");
        if (len > rest.size())
            return fail(which() + " of " + std::to_string(len) + " bytes runs past the end (" +
                        std::to_string(rest.size()) + " left)");
        // Bundles are one level deep, so a part can go to Decode without being split again.
        if (rest[0] == kBundleTag) return fail(which() + " is itself a bundle");
        parts.push_back(rest.first(len));
        rest = rest.subspan(len);
    }
    // A packet of the tag alone never enters the loop and ends here.
    if (parts.empty()) return "empty bundle";
    return {};
}

}  // namespace net
