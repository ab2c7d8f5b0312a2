#pragma once
// The multiplayer client: connection, lobby, rooms, players, networked objects, remote calls
// and state streams. Nothing happens behind the caller's back: the game calls Service() once
// per frame and every callback runs from inside it, on the caller's thread. In offline mode
// the client is its own room and no server is involved.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/ClientListener.h"
#include "platform/net/RoomTypes.h"
#include "platform/net/View.h"
#include "platform/net/transport/Transport.h"

namespace net {

class NetworkClient {
public:
    // Creates the object and its views on this client; called on every client, the creator
    // included (from inside Instantiate, before it returns).
    // The handler may keep the pointer (an engine component owning the view, say).
    using InstantiateHandler = std::function<void(const ViewPtr& view)>;
    // Decode failures, server rejections and exceptions thrown by callbacks.
    using ErrorHandler = std::function<void(const std::string& what)>;

    explicit NetworkClient(ClientSettings settings = {}, ClientTransportFactory transport = {});
    ~NetworkClient();
    NetworkClient(const NetworkClient&) = delete;
    NetworkClient& operator=(const NetworkClient&) = delete;

    // ---- frame ----
    void Service();
    void SendOutgoingCommands();  // flushes queued messages now, whatever the send rate

    // ---- connection ----
    bool Connect();
    void Disconnect();
    ClientState State() const { return state_; }
    bool IsConnected() const {
        return state_ != ClientState::Disconnected && state_ != ClientState::Connecting;
    }
    bool InLobby() const { return state_ == ClientState::InLobby; }
    bool InRoom() const { return state_ == ClientState::InRoom; }
    bool OfflineMode() const { return offline_; }
    void SetOfflineMode(bool offline);
    const std::string& Region() const { return region_; }
    const ClientSettings& Settings() const { return settings_; }
    void SetServer(const std::string& address, uint16_t port);
    // The link the next Connect makes (none: ENet with its defaults).
    void SetTransportFactory(ClientTransportFactory transport);
    void SetFixedRegion(const std::string& region) { settings_.fixedRegion = region; }
    void SetGameVersion(const std::string& v) { settings_.gameVersion = v; }
    void SetSendRate(int perSecond) { settings_.sendRate = perSecond; }
    void SetSerializationRate(int perSecond) { settings_.serializationRate = perSecond; }
    int SendRate() const { return settings_.sendRate; }
    int SerializationRate() const { return settings_.serializationRate; }
    int RoundTripTimeMs() const { return int(rtt_ * 1000 + 0.5); }
    // The server's clock in seconds, estimated from the pings; the local clock offline.
    double ServerTime() const;

    // ---- identity ----
    const std::string& UserId() const { return userId_; }
    // The server's one-use token from the last welcome: presented at the next connect, it asks
    // for the same user id again. A game keeps it across runs (it is a secret: never log it).
    const std::string& ResumeToken() const { return resumeToken_; }
    void SetResumeToken(std::string token) { resumeToken_ = std::move(token); }
    const std::string& Nickname() const { return settings_.nickname; }
    void SetNickname(const std::string& name);
    const Player* LocalPlayer() const;
    int32_t LocalActorNr() const { return localActor_; }

    // ---- lobby ----
    bool JoinLobby();
    const std::map<std::string, RoomInfo>& RoomList() const { return roomList_; }

    // ---- rooms ----
    bool CreateRoom(const std::optional<std::string>& name, const RoomOptions& options);
    bool JoinRoom(const std::string& name, const std::string& password = "");
    bool JoinRandomRoom(const Properties& expected = {}, uint8_t expectedMaxPlayers = 0);
    // A leaving player's objects are destroyed everywhere; becomeInactive is accepted for
    // callers that ask for it but this server keeps no inactive players.
    bool LeaveRoom(bool becomeInactive = false);
    const Room* CurrentRoom() const { return room_ ? &*room_ : nullptr; }
    bool IsMasterClient() const;
    const Player* MasterClient() const;
    bool SetMasterClient(int32_t actorNr);
    // Master only: removes the player from the room and, with banSeconds > 0, refuses its
    // user id in this room for that long.
    bool CloseConnection(int32_t actorNr, double banSeconds = 0);
    // Master only (room settings decide what the lobby shows and who may join).
    bool SetRoomProperties(const Properties& changes);
    bool SetRoomOpen(bool open);
    bool SetRoomVisible(bool visible);
    bool SetRoomMaxPlayers(uint8_t maxPlayers);
    bool SetLocalPlayerProperties(const Properties& changes);

    // ---- level loads ----
    // Holds incoming messages; the game resumes the queue once the scene is loaded.
    void LoadLevel(const std::string& sceneName);
    const std::string& LoadedLevel() const { return loadedLevel_; }
    bool IsMessageQueueRunning() const { return queueRunning_; }
    void SetMessageQueueRunning(bool running) { queueRunning_ = running; }

    // ---- networked objects ----
    void SetInstantiateHandler(InstantiateHandler handler) { instantiateHandler_ = std::move(handler); }
    void SetErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }
    ViewPtr Instantiate(const std::string& templateName, const engine::Vector3& position,
                        const engine::Quaternion& rotation, ValueArray data = {}, uint8_t group = 0);
    // Master only: an object of the room, controlled by whoever is master client.
    ViewPtr InstantiateRoomObject(const std::string& templateName, const engine::Vector3& position,
                                  const engine::Quaternion& rotation, ValueArray data = {},
                                  uint8_t group = 0);
    // A view placed in a scene (id 1-999), controlled by the master client; replaces an earlier one.
    ViewPtr RegisterSceneView(int32_t viewId);
    void RemoveSceneView(int32_t viewId);
    ViewPtr GetView(int32_t viewId) const;
    std::vector<ViewPtr> Views() const;
    // Owner only (the master for room objects).
    bool Destroy(View& view);
    // Master only: every networked object, buffered call and instantiation of the room.
    bool DestroyAll();

    // ---- remote calls ----
    bool Rpc(View& view, const std::string& method, RpcTarget target, ValueArray args = {});
    bool RpcToPlayer(View& view, int32_t actorNr, const std::string& method, ValueArray args = {});

    // ---- listeners ----
    void AddListener(ClientListener* listener);
    void RemoveListener(ClientListener* listener);

    struct Counters {
        uint64_t decodeErrors = 0, rejectedByServer = 0, callbackErrors = 0, droppedForUnknownView = 0;
        uint64_t bytesSent = 0, bytesReceived = 0;  // packets handed to and taken from the link
    };
    const Counters& Stats() const { return counters_; }

private:
    friend class View;
    double Now() const;
    void Post(const Message& m, Channel ch = Channel::Reliable);
    void Flush();
    void ReportError(const std::string& what);
    template <typename F>
    void Notify(F&& f);
    template <typename F>
    void Safely(const char* what, F&& f);
    void Later(std::function<void()> fn) { localEvents_.push_back(std::move(fn)); }

    void HandleTransport();
    void Receive(std::span<const uint8_t> bytes);
    void HandleMessage(Message& m);
    void OnWelcome(const WelcomeMsg& m);
    void OnPong(const PongMsg& m);
    void OnRoomList(const RoomListMsg& m);
    void OnJoinedRoom(const JoinedRoomMsg& m);
    void OnOpFailed(const OpFailedMsg& m);
    void OnInstantiate(InstantiateMsg& m);
    void OnRpc(const RpcMsg& m);
    void OnStream(const StreamMsg& m);
    void OnConnectionLost(DisconnectCause cause);

    bool CanStartRoomOp() const;
    bool UpdateRoomSettings(const SetRoomPropsMsg& m);
    void StartRoomOp(RoomOp op);
    void EnterOfflineRoom(const std::string& name, const RoomOptions& options);
    void ClearRoom();  // destroys every instantiated view locally
    void ExitRoom();   // ClearRoom and forget the room
    void DestroyLocal(int32_t viewId);
    int32_t AllocateViewId(bool roomObject);
    ViewPtr MakeView(int32_t id, int32_t creator, bool roomObject, InstantiationInfo info);
    ViewPtr CreateObject(const std::string& templateName, const engine::Vector3& position,
                         const engine::Quaternion& rotation, ValueArray data, uint8_t group, bool roomObject);
    void Deliver(View& view, const std::string& method, const ValueArray& args, MessageInfo info);
    void Serialize();
    bool Online() const { return !offline_; }

    ClientSettings settings_;
    ClientTransportFactory transportFactory_;
    std::unique_ptr<ClientTransport> transport_;
    ClientState state_ = ClientState::Disconnected;
    ClientState stateBeforeJoin_ = ClientState::ConnectedToMaster;
    bool offline_ = false;
    std::string userId_, region_, loadedLevel_, resumeToken_;
    int32_t localActor_ = 0;
    std::optional<Room> room_;
    std::map<std::string, RoomInfo> roomList_;
    std::map<int32_t, ViewPtr> views_;
    int32_t nextPlayerView_ = 1, nextRoomView_ = 0;
    Properties pendingLocalProps_;  // set outside a room; published on joining one
    std::vector<ClientListener*> listeners_;
    int notifyDepth_ = 0;
    InstantiateHandler instantiateHandler_;
    ErrorHandler errorHandler_;
    std::deque<Message> incoming_;
    std::deque<std::function<void()>> localEvents_;
    std::vector<std::pair<Channel, Bytes>> outgoing_;
    PacketBuilder packets_[2];
    std::vector<std::span<const uint8_t>> parts_;
    std::vector<TransportEvent> events_;
    bool queueRunning_ = true;
    double connectStarted_ = 0, nextPing_ = 0;
    bool linkUp_ = false;       // the transport connected (its welcome may still be on its way)
    bool pingDue_ = false;      // a ping leaves with the next flush, stamped as it leaves
    double nextFlush_ = 0;      // in server time
    double nextSerialize_ = 0;  // in server time
    // The newest unreliable stream update applied per view, by the server's relay time: one
    // link carries many senders, so ordering is per view, not per link.
    std::map<int32_t, double> streamTimes_;
    double joinStarted_ = 0;
    double lastService_ = -1;  // when Service last ran (or the connect began); -1 before either
    RoomOp pendingOp_ = RoomOp::Join;
    double roomPhase_ = 0;  // fraction of the serialisation interval
    double rtt_ = 0, serverOffset_ = 0;
    double minRtt_ = 0, offsetRtt_ = 0;  // the shortest recent round trip; that of the offset's samples
    bool haveTimeSample_ = false;
    std::optional<GoodbyeMsg> goodbye_;
    Counters counters_;
};

}  // namespace net
