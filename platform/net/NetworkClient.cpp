/*
 * Runs one client's side of the room protocol, driven by Service. Service polls the transport,
 * which fills incoming_, runs deferred local callbacks, applies queued messages to room_ and
 * views_ unless the queue is held, then writes state and flushes outgoing_ at the send rate.
 * Operations queue their message with Post and defer their own callbacks with Later, so listeners
 * are told from Service and not inside the caller's call. Leaving, disconnecting and losing the
 * link all go through ExitRoom, which destroys the room's objects. Offline mode serves the same
 * operations locally, with no transport.
 */
#include "platform/net/NetworkClient.h"

#include <algorithm>
#include <cmath>

#include "platform/net/transport/EnetTransport.h"
#include "platform/net/wire/WireCodec.h"

namespace net {

// A bundle fits one datagram of the link (ENet's MTU of 1400 less its headers).
static_assert(kBundleBytes <= 1300, "a bundle must fit one datagram");

namespace {
// Must agree with the server's view id ranges.
constexpr int32_t kSceneViewLimit = 1000;
// Splits the id space: 1-999 are scene views, 1000-99999 room objects, and each actor owns the
// block that starts at its number times this. Actor 3 gets 300001 to 399999.
constexpr int32_t kViewsPerActor = 100000;
constexpr size_t kStreamChunkBytes = 4000;  // stays well under the server's message limit
constexpr double kListeningGap = 0.1;       // seconds between services that still count as listening
constexpr const char* kOfflineRoomName = "offline";
}  // namespace

const char* ClientStateName(ClientState s) {
    switch (s) {
        case ClientState::Disconnected:
            return "Disconnected";
        case ClientState::Connecting:
            return "Connecting";
        case ClientState::ConnectedToMaster:
            return "ConnectedToMaster";
        case ClientState::InLobby:
            return "InLobby";
        case ClientState::Joining:
            return "Joining";
        case ClientState::InRoom:
            return "InRoom";
    }
    // Reached when the value is none of the enumerators, as a cast number can be.
    return "unknown";
}

// An empty factory selects the ENet transport.
NetworkClient::NetworkClient(ClientSettings settings, ClientTransportFactory transport)
    : settings_(std::move(settings)),
      transportFactory_(transport ? std::move(transport) : EnetClientFactory()) {
    // Now() calls the clock without testing it, so it must be set from here on.
    if (!settings_.clock) settings_.clock = SteadySeconds;
}

void NetworkClient::SetTransportFactory(ClientTransportFactory transport) {
    transportFactory_ = transport ? std::move(transport) : EnetClientFactory();
}

// Handles to views may outlive the client. Clearing alive_ and client_ keeps them from reaching a
// destroyed object; unlike ExitRoom, this does not run their destroy handlers.
NetworkClient::~NetworkClient() {
    if (transport_) transport_->Disconnect();
    for (auto& [id, view] : views_) {
        view->alive_ = false;
        view->client_ = nullptr;
    }
}

double NetworkClient::Now() const {
    return settings_.clock();
}

double NetworkClient::ServerTime() const {
    return Online() ? Now() + serverOffset_ : Now();
}

// Safely calls this from inside its catch blocks, so an exception from the error handler has to
// end here or it would escape the very guard that reports it.
void NetworkClient::ReportError(const std::string& what) {
    if (errorHandler_) {
        try {
            errorHandler_(what);
        } catch (...) {
        }
    }
}

// A failing callback must never unwind into the transport or skip the rest of the frame.
template <typename F>
void NetworkClient::Safely(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        ++counters_.callbackErrors;
        ReportError(std::string(what) + " failed: " + e.what());
    } catch (...) {
        ++counters_.callbackErrors;
        ReportError(std::string(what) + " failed");
    }
}

template <typename F>
void NetworkClient::Notify(F&& f) {
    // A callback may raise another event or remove listeners. While the depth is above zero,
    // removal only nulls the slot, which keeps the indexes of every running loop valid; the
    // outermost Notify then erases the empty slots.
    ++notifyDepth_;
    // Listeners added during a callback wait for the next event; removed ones are skipped.
    const size_t count = listeners_.size();
    for (size_t i = 0; i < count; ++i)
        if (ClientListener* l = listeners_[i]) Safely("listener", [&] { f(*l); });
    if (--notifyDepth_ == 0) std::erase(listeners_, nullptr);
}

// Null and already registered listeners are ignored, so a listener hears each event once.
void NetworkClient::AddListener(ClientListener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void NetworkClient::RemoveListener(ClientListener* listener) {
    for (auto& l : listeners_)
        if (l == listener) l = nullptr;
    if (notifyDepth_ == 0) std::erase(listeners_, nullptr);
}

// ---- frame ------------------------------------------------------------------------------

void NetworkClient::Service() {
    // Time this client spent away from the link (a long frame on a loaded machine, a window slow
    // to draw) is not time the server took to answer: the connect and room deadlines count only
    // the time it was listening, as the link's own resend clock does.
    if (const double at = Now(); lastService_ >= 0) {
        // With 0.5 seconds between two calls, away is 0.4 and both start times move 0.4 later; the
        // first 0.1 still counts against the deadlines.
        const double away = at - lastService_ - kListeningGap;
        if (away > 0) connectStarted_ += away, joinStarted_ += away;
        lastService_ = at;
    }
    HandleTransport();
    // Each callback is taken off the queue before it runs, because it may queue more. Those run in
    // this same loop, ahead of the server's messages.
    while (!localEvents_.empty()) {
        auto fn = std::move(localEvents_.front());
        localEvents_.pop_front();
        Safely("callback", fn);
    }
    // The flag is tested before each message, so a handler that calls LoadLevel stops the queue
    // right there and the rest wait in order. The message is popped first because handling it may
    // clear the queue, as Disconnect does.
    while (queueRunning_ && !incoming_.empty()) {
        Message m = std::move(incoming_.front());
        incoming_.pop_front();
        HandleMessage(m);
    }
    // The callbacks above may have disconnected or switched to offline mode, so the transport has
    // to be checked again.
    if (!Online() || !transport_) return;
    const double now = Now();
    if (state_ == ClientState::Connecting && now - connectStarted_ > settings_.connectTimeout) {
        // A link that never came up says what it was told on the way that it could not trust.
        BusyReason busy = BusyReason::None;
        // What the link heard matters only while it has not come up; once it has, a missing
        // welcome is reported as a plain ConnectFailed.
        const LinkCause heard = linkUp_ ? LinkCause::None : transport_->Unconfirmed(busy);
        OnConnectionLost(heard == LinkCause::Busy           ? DisconnectCause::ServerFull
                         : heard == LinkCause::OtherVersion ? DisconnectCause::ProtocolMismatch
                                                            : DisconnectCause::ConnectFailed);
        return;
    }
    if (state_ == ClientState::Joining && now - joinStarted_ > settings_.operationTimeout) {
        // The server answers every room operation it takes; silence means it was dropped.
        OnOpFailed(OpFailedMsg{pendingOp_, kInvalidOperation, "the server did not answer"});
    }
    if (IsConnected() && now >= nextPing_) {
        // Only marks the ping as due; Flush creates it.
        nextPing_ = now + settings_.pingInterval;
        pingDue_ = true;
    }
    // Everything leaves on a grid of the server's clock at the send rate, and state is written
    // just before it: every client of a room writes and sends at about the same moment, so the
    // server's relays to one player leave together in one datagram. Each room has its own
    // phase, so rooms do not all write at once.
    const double sendInterval = settings_.sendRate > 0 ? 1.0 / settings_.sendRate : 0;
    const double writeInterval = settings_.serializationRate > 0 ? 1.0 / settings_.serializationRate : 0;
    const double serverNow = ServerTime();
    auto nextOnGrid = [&](double interval) {
        const double phase = (InRoom() ? roomPhase_ : 0) * interval;
        // Gives the next grid point after now. With an interval of 0.1, a room phase of 0.25 and
        // server time 10.06, phase is 0.025, the floor is 100 and the result is 10.125. A zero
        // interval gives 0, which is due at once on every call.
        return interval > 0 ? (std::floor((serverNow - phase) / interval) + 1) * interval + phase : 0;
    };
    // The estimate of the server's clock can jump back (the welcome, a better ping): a grid
    // point further off than one interval is stale.
    if (nextFlush_ - serverNow > sendInterval) nextFlush_ = 0;
    if (nextSerialize_ - serverNow > writeInterval) nextSerialize_ = 0;
    const bool boundary = sendInterval <= 0 || serverNow >= nextFlush_;
    if (!boundary) return;
    nextFlush_ = nextOnGrid(sendInterval);
    // Reached only when a send is due, so a serialization rate above the send rate gains nothing.
    // State is written before Flush so that it leaves with this send and not the next.
    if (InRoom() && serverNow >= nextSerialize_) {
        nextSerialize_ = nextOnGrid(writeInterval);
        Serialize();
    }
    Flush();
}

void NetworkClient::SendOutgoingCommands() {
    Flush();
}

// Without a connection the message is dropped silently, which lets operations that also work
// offline call this unconditionally. It is encoded on the spot, so the caller may reuse or change
// the message afterwards, as Serialize does with its batches.
void NetworkClient::Post(const Message& m, Channel ch) {
    if (!Online() || !transport_) return;
    outgoing_.emplace_back(ch, Encode(m));
}

void NetworkClient::Flush() {
    if (!transport_) return;
    // The clock ping is stamped as it leaves, not when it was queued: a stamp that waited for
    // the flush would add that wait to the round trip and skew the server clock estimate.
    if (pingDue_ && IsConnected()) outgoing_.emplace_back(Channel::Reliable, Encode(PingMsg{Now()}));
    pingDue_ = false;
    // One packet per channel for what was queued since the last flush, in the order it was made.
    const auto send = [&](Channel ch, auto packet) {
        counters_.bytesSent += packet.size();
        transport_->Send(ch, packet);
    };
    for (auto& [ch, bytes] : outgoing_)
        packets_[size_t(ch)].Add(bytes, [&, ch = ch](auto packet) { send(ch, packet); });
    outgoing_.clear();
    for (size_t ch = 0; ch < 2; ++ch) packets_[ch].Flush([&](auto packet) { send(Channel(ch), packet); });
    transport_->Flush();
}

void NetworkClient::HandleTransport() {
    if (!transport_) return;
    events_.clear();
    transport_->Poll(events_);
    for (auto& ev : events_) {
        switch (ev.kind) {
            case TransportEvent::Kind::Connected:
                linkUp_ = true;
                // The welcome comes back for this; nothing else may be sent before it.
                transport_->Send(Channel::Reliable,
                                 Encode(HelloMsg{settings_.appVersion, settings_.gameVersion,
                                                 settings_.nickname, resumeToken_}));
                transport_->Flush();
                break;
            case TransportEvent::Kind::Disconnected: {
                // The most specific reason wins: the server's own goodbye, then what the link
                // reported, then the state. With neither of the first two, a loss while Connecting
                // is ConnectFailed and a later one is Timeout.
                const DisconnectCause cause =
                    goodbye_                              ? goodbye_->cause
                    : ev.cause == LinkCause::Busy         ? DisconnectCause::ServerFull
                    : ev.cause == LinkCause::OtherVersion ? DisconnectCause::ProtocolMismatch
                    : state_ == ClientState::Connecting   ? DisconnectCause::ConnectFailed
                                                          : DisconnectCause::Timeout;
                // Messages that came before the loss are handled first, unless the queue is held.
                if (queueRunning_)
                    incoming_.push_back(GoodbyeMsg{cause, "connection lost"});
                else
                    Later([this, cause] { OnConnectionLost(cause); });
                // OnConnectionLost is left to run from Service, not from here, because it resets
                // the transport that has just been polled.
                return;
            }
            case TransportEvent::Kind::Data:
                counters_.bytesReceived += ev.data.size();
                // A packet that cannot be split is dropped whole and counts as one error; the
                // events after it are still handled. Once split, parts are decoded one by one, and
                // a bad part does not take its neighbours with it.
                if (std::string err = SplitPacket(ev.data, parts_); !err.empty()) {
                    ++counters_.decodeErrors;
                    ReportError("dropped a malformed packet from the server: " + err);
                    break;
                }
                for (auto part : parts_) Receive(part);
                break;
        }
    }
}

void NetworkClient::Receive(std::span<const uint8_t> bytes) {
    DecodeResult res = Decode(bytes);
    if (!res.ok()) {
        ++counters_.decodeErrors;
        ReportError("dropped a malformed message from the server: " + res.error);
        return;
    }
    if (auto* pong = std::get_if<PongMsg>(&*res.message)) {
        OnPong(*pong);  // timing must not wait behind a paused queue
        return;
    }
    if (auto* probe = std::get_if<ProbeMsg>(&*res.message)) {
        // Answered at once, outside the send grid: the server times the round trip by it.
        transport_->Send(Channel::Unreliable, Encode(ProbeReplyMsg{probe->nonce}));
        transport_->Flush();
        return;
    }
    // Remembered outside the queue as well, so that if the link drops while the queue is held, the
    // loss is still reported with the server's reason.
    if (auto* bye = std::get_if<GoodbyeMsg>(&*res.message)) goodbye_ = *bye;
    incoming_.push_back(std::move(*res.message));
}

// ---- connection -------------------------------------------------------------------------

void NetworkClient::SetServer(const std::string& address, uint16_t port) {
    settings_.serverAddress = address;
    settings_.serverPort = port;
}

// True means that the attempt has started. The outcome comes from Service, as OnConnectedToMaster
// or OnDisconnected.
bool NetworkClient::Connect() {
    if (offline_ || state_ != ClientState::Disconnected) return false;
    transport_ = transportFactory_();
    if (!transport_ || !transport_->Connect(settings_.serverAddress, settings_.serverPort)) {
        transport_.reset();
        return false;
    }
    // A goodbye left from the previous connection would otherwise be given as the cause of the
    // next loss.
    goodbye_.reset();
    haveTimeSample_ = linkUp_ = false;
    incoming_.clear();
    outgoing_.clear();
    state_ = ClientState::Connecting;
    // Setting lastService_ too keeps time that passed before this call from being credited to the
    // new connect deadline.
    connectStarted_ = lastService_ = Now();
    return true;
}

void NetworkClient::Disconnect() {
    if (offline_) {
        SetOfflineMode(false);
        return;
    }
    if (state_ == ClientState::Disconnected) return;
    // Hands over what is still queued, such as a leave or a destroy, before the link is closed.
    Flush();
    if (transport_) transport_->Disconnect();
    transport_.reset();
    // Messages still waiting belong to the session that ends here and must not be applied to a
    // later one.
    incoming_.clear();
    ExitRoom();
    state_ = ClientState::Disconnected;
    Later([this] { Notify([](ClientListener& l) { l.OnDisconnected(DisconnectCause::ClientRequest); }); });
}

void NetworkClient::OnConnectionLost(DisconnectCause cause) {
    // A loss can be announced twice, by the queued goodbye and again by the link going down; the
    // second finds the state Disconnected and does nothing.
    if (state_ == ClientState::Disconnected || offline_) return;
    if (transport_) transport_->Disconnect();
    transport_.reset();
    outgoing_.clear();
    ExitRoom();
    state_ = ClientState::Disconnected;
    Notify([cause](ClientListener& l) { l.OnDisconnected(cause); });
}

void NetworkClient::SetOfflineMode(bool offline) {
    if (offline == offline_) return;
    // Going offline drops a live connection without flushing it and without OnDisconnected;
    // listeners hear OnConnectedToMaster instead.
    if (offline) {
        if (state_ != ClientState::Disconnected) {
            if (transport_) transport_->Disconnect();
            transport_.reset();
            incoming_.clear();
            outgoing_.clear();
            ExitRoom();
        }
        offline_ = true;
        userId_.clear();
        // CanStartRoomOp accepts this state, so rooms can be created and joined offline with the
        // same calls.
        state_ = ClientState::ConnectedToMaster;
        Later([this] { Notify([](ClientListener& l) { l.OnConnectedToMaster(); }); });
    } else {
        ExitRoom();
        offline_ = false;
        state_ = ClientState::Disconnected;
        Later(
            [this] { Notify([](ClientListener& l) { l.OnDisconnected(DisconnectCause::ClientRequest); }); });
    }
}

void NetworkClient::OnWelcome(const WelcomeMsg& m) {
    if (state_ != ClientState::Connecting) return;
    userId_ = m.userId;
    region_ = m.region;
    resumeToken_ = m.resumeToken;
    // A first guess that leaves out the welcome's travel time; the first pong replaces it.
    serverOffset_ = m.serverTime - Now();
    state_ = ClientState::ConnectedToMaster;
    // Makes a ping due as soon as Service reaches its ping check, so the guess is short-lived.
    nextPing_ = 0;
    Notify([](ClientListener& l) { l.OnConnectedToMaster(); });
}

void NetworkClient::OnPong(const PongMsg& m) {
    const double now = Now();
    const double sample = std::max(0.0, now - m.clientTime);
    // Assumes that the server stamped the pong halfway through the round trip. Sent at 10.00 and
    // back at 10.08 with server time 50.00, the sample is 0.08 and the offset 50.00 + 0.04 - 10.08
    // = 39.96.
    const double offset = m.serverTime + sample / 2 - now;
    if (!haveTimeSample_) {
        rtt_ = minRtt_ = offsetRtt_ = sample;
        serverOffset_ = offset;
        haveTimeSample_ = true;
        return;
    }
    // The reported round trip takes in every sample, including those rejected below for the clock.
    rtt_ = 0.8 * rtt_ + 0.2 * sample;
    // Only a round trip near the shortest seen lately was held up on neither leg (a resend, or a
    // reliable message lost ahead of it, holds a ping or pong for tens of milliseconds), so only
    // its half tells the offset. The shortest creeps up a tenth each ping, so a path that has
    // become slower for good is learnt within some pings.
    minRtt_ = std::min(sample, minRtt_ + std::max(0.0005, 0.1 * minRtt_));
    // With a shortest trip of 0.040 the limit is 0.050: a sample of 0.060 changes rtt_ but leaves
    // the clock offset alone.
    if (sample > minRtt_ + std::max(0.002, 0.25 * minRtt_)) return;
    // If the offset came from a 0.050 trip, a 0.040 one replaces it outright; one of 0.049 is
    // blended in at a fifth.
    if (sample + 0.002 < offsetRtt_)
        serverOffset_ = offset;  // a much better sample than the one the offset came from
    else
        serverOffset_ = 0.8 * serverOffset_ + 0.2 * offset;
    // Drops at once to a better sample but rises by at most half a millisecond per accepted one,
    // so a single very good trip keeps its weight for a while and not for good.
    offsetRtt_ = std::min(offsetRtt_ + 0.0005, std::max(sample, minRtt_));
}

void NetworkClient::SetNickname(const std::string& name) {
    settings_.nickname = name;
    // The local entry changes at once. Before the connection is up there is nothing to post, and
    // the hello message carries the stored name.
    if (room_)
        if (auto it = room_->players.find(localActor_); it != room_->players.end())
            it->second.nickname = name;
    if (IsConnected()) Post(SetNicknameMsg{name});
}

const Player* NetworkClient::LocalPlayer() const {
    return room_ ? room_->GetPlayer(localActor_) : nullptr;
}

// ---- dispatch of server messages ---------------------------------------------------------

void NetworkClient::HandleMessage(Message& m) {
    // The order of the branches matters. Types tested above the InRoom check are handled in any
    // state; those below it use room_ without testing it and must stay after it.
    std::visit(
        [&](auto& msg) {
            using T = std::decay_t<decltype(msg)>;
            if constexpr (std::is_same_v<T, WelcomeMsg>) {
                OnWelcome(msg);
            } else if constexpr (std::is_same_v<T, JoinedLobbyMsg>) {
                // A lobby answer that arrives after a room operation has started must not pull the
                // state out of Joining.
                if (state_ == ClientState::ConnectedToMaster || state_ == ClientState::InLobby) {
                    state_ = ClientState::InLobby;
                    Notify([](ClientListener& l) { l.OnJoinedLobby(); });
                }
            } else if constexpr (std::is_same_v<T, RoomListMsg>) {
                OnRoomList(msg);
            } else if constexpr (std::is_same_v<T, JoinedRoomMsg>) {
                OnJoinedRoom(msg);
            } else if constexpr (std::is_same_v<T, OpFailedMsg>) {
                OnOpFailed(msg);
            } else if constexpr (std::is_same_v<T, RejectedMsg>) {
                ++counters_.rejectedByServer;
                ReportError(std::string("server rejected ") + MsgTypeName(msg.msgType) + ": " + msg.reason);
            } else if constexpr (std::is_same_v<T, GoodbyeMsg>) {
                OnConnectionLost(msg.cause);
            } else if constexpr (std::is_same_v<T, PongMsg>) {
                OnPong(msg);
            } else if (!InRoom()) {
                // Room traffic that crossed our leave on the way: nothing to apply it to.
            } else if constexpr (std::is_same_v<T, PlayerJoinedMsg>) {
                Player p{msg.player.actorNr, msg.player.userId, msg.player.nickname, msg.player.props, false,
                         msg.player.pingMs,  msg.player.inPlay};
                room_->players[p.actorNr] = p;
                Notify([&](ClientListener& l) { l.OnPlayerEnteredRoom(p); });
            } else if constexpr (std::is_same_v<T, PlayerLeftMsg>) {
                auto it = room_->players.find(msg.actorNr);
                if (it == room_->players.end()) return;
                // Copied before the entry is erased, since listeners still need to be told who
                // left.
                const Player gone = it->second;
                room_->players.erase(it);
                std::vector<int32_t> owned;
                // Ids are gathered first because DestroyLocal erases from the map being walked.
                // Room objects stay although their creator has left, and listeners are told once
                // the player's own objects are gone.
                for (const auto& [id, v] : views_)
                    if (!v->roomObject_ && v->creator_ == msg.actorNr) owned.push_back(id);
                for (int32_t id : owned) DestroyLocal(id);
                Notify([&](ClientListener& l) { l.OnPlayerLeftRoom(gone); });
            } else if constexpr (std::is_same_v<T, MasterChangedMsg>) {
                if (!room_->players.count(msg.actorNr) || room_->masterClientId == msg.actorNr) return;
                room_->masterClientId = msg.actorNr;
                // A copy, because a listener may leave the room during the callback and so destroy
                // the room's player entries.
                const Player master = room_->players[msg.actorNr];
                Notify([&](ClientListener& l) { l.OnMasterClientSwitched(master); });
            } else if constexpr (std::is_same_v<T, RoomUpdatedMsg>) {
                MergeProperties(room_->customProperties, msg.props);
                if (msg.open) room_->isOpen = *msg.open;
                if (msg.visible) room_->isVisible = *msg.visible;
                if (msg.maxPlayers) room_->maxPlayers = *msg.maxPlayers;
                // A change of only the open, visible or player limit setting is applied without a
                // callback.
                if (!msg.props.empty())
                    Notify([&](ClientListener& l) { l.OnRoomPropertiesUpdate(msg.props); });
            } else if constexpr (std::is_same_v<T, PlayerUpdatedMsg>) {
                // Each field is optional and an absent one keeps its value; the callback follows
                // only when properties are among the changes.
                auto it = room_->players.find(msg.actorNr);
                if (it == room_->players.end()) return;
                if (msg.nickname) it->second.nickname = *msg.nickname;
                if (msg.pingMs) it->second.pingMs = *msg.pingMs;
                if (msg.inPlay) it->second.inPlay = *msg.inPlay;
                MergeProperties(it->second.customProperties, msg.props);
                if (!msg.props.empty()) {
                    const Player p = it->second;
                    Notify([&](ClientListener& l) { l.OnPlayerPropertiesUpdate(p, msg.props); });
                }
            } else if constexpr (std::is_same_v<T, InstantiateMsg>) {
                OnInstantiate(msg);
            } else if constexpr (std::is_same_v<T, DestroyMsg>) {
                // Scene views belong to the loaded scene, not to the room's traffic, so a destroy
                // message cannot take one.
                if (auto v = GetView(msg.viewId); v && !v->sceneView_) DestroyLocal(msg.viewId);
            } else if constexpr (std::is_same_v<T, DestroyAllMsg>) {
                // A creation of ours sent before this news may have reached the server after the
                // clear and stand there and on the others: destroyed again, it goes everywhere.
                for (const auto& [id, v] : views_)
                    if (!v->sceneView_ && !v->roomObject_ && v->creator_ == localActor_)
                        Post(DestroyMsg{0, id});
                ClearRoom();
            } else if constexpr (std::is_same_v<T, RpcMsg>) {
                OnRpc(msg);
            } else if constexpr (std::is_same_v<T, StreamMsg>) {
                OnStream(msg);
            } else {
                ++counters_.decodeErrors;
                ReportError(std::string("unexpected ") + MsgTypeName(uint8_t(TypeOf(m))) +
                            " from the server");
            }
        },
        m);
}

void NetworkClient::OnRoomList(const RoomListMsg& m) {
    if (state_ != ClientState::InLobby) return;
    // A full list replaces what is known, a partial one is merged. With A and B known, a partial
    // message that removes B and adds C leaves A and C, while listeners receive just B, marked
    // removed, and C.
    if (m.full) roomList_.clear();
    std::vector<RoomInfo> update;
    update.reserve(m.rooms.size());
    for (const auto& e : m.rooms) {
        RoomInfo info{e.name, e.open, e.visible, e.removed, e.playerCount, e.maxPlayers, e.props};
        if (e.removed)
            roomList_.erase(e.name);
        else
            roomList_[e.name] = info;
        update.push_back(std::move(info));
    }
    Notify([&](ClientListener& l) { l.OnRoomListUpdate(update); });
}

// ---- rooms ------------------------------------------------------------------------------

bool NetworkClient::CanStartRoomOp() const {
    return state_ == ClientState::ConnectedToMaster || state_ == ClientState::InLobby;
}

// Callers check CanStartRoomOp first, so the state saved here is ConnectedToMaster or InLobby, and
// a failure can return to it.
void NetworkClient::StartRoomOp(RoomOp op) {
    stateBeforeJoin_ = state_;
    state_ = ClientState::Joining;
    pendingOp_ = op;
    joinStarted_ = Now();
}

// The state changes when the server answers; no deadline runs meanwhile, since the operation
// timeout covers only Joining.
bool NetworkClient::JoinLobby() {
    if (offline_ || !CanStartRoomOp()) return false;
    Post(JoinLobbyMsg{});
    return true;
}

void NetworkClient::EnterOfflineRoom(const std::string& name, const RoomOptions& options) {
    Room r;
    r.name = name.empty() ? kOfflineRoomName : name;
    r.maxPlayers = options.maxPlayers;
    r.isOpen = options.isOpen;
    r.isVisible = options.isVisible;
    r.publishUserId = options.publishUserId;
    r.customProperties = options.customRoomProperties;
    r.propertiesListedInLobby = options.customRoomPropertiesForLobby;
    r.masterClientId = 1;
    localActor_ = 1;
    // The single player is actor 1 and also the master, so calls reserved for the master work
    // offline. Properties set before joining go straight into the entry.
    r.players[1] = Player{1, "", settings_.nickname, pendingLocalProps_, true};
    pendingLocalProps_.clear();
    room_ = std::move(r);
    nextPlayerView_ = 1;
    // Zero lies below the first room object id, so AllocateViewId starts from 1000 at its first
    // use.
    nextRoomView_ = 0;
    state_ = ClientState::InRoom;
    // The room exists at once; the callbacks follow from the next Service call.
    Later([this] {
        Notify([](ClientListener& l) { l.OnCreatedRoom(); });
        Notify([](ClientListener& l) { l.OnJoinedRoom(); });
    });
}

// Offline the room exists when this returns. Online, true means only that the request was queued,
// and the answer arrives as a callback.
bool NetworkClient::CreateRoom(const std::optional<std::string>& name, const RoomOptions& options) {
    if (!CanStartRoomOp()) return false;
    if (offline_) {
        EnterOfflineRoom(name.value_or(""), options);
        return true;
    }
    CreateRoomMsg m;
    m.name = name;
    m.maxPlayers = options.maxPlayers;
    m.visible = options.isVisible;
    m.open = options.isOpen;
    m.publishUserId = options.publishUserId;
    m.props = options.customRoomProperties;
    m.lobbyKeys = options.customRoomPropertiesForLobby;
    StartRoomOp(RoomOp::Create);
    Post(m);
    return true;
}

bool NetworkClient::JoinRoom(const std::string& name, const std::string& password) {
    if (!CanStartRoomOp()) return false;
    // Offline any name leads into a fresh local room, and the password is not looked at.
    if (offline_) {
        EnterOfflineRoom(name, {});
        return true;
    }
    StartRoomOp(RoomOp::Join);
    Post(JoinRoomMsg{name, password});
    return true;
}

bool NetworkClient::JoinRandomRoom(const Properties& expected, uint8_t expectedMaxPlayers) {
    if (!CanStartRoomOp()) return false;
    if (offline_) {
        EnterOfflineRoom("", {});
        return true;
    }
    StartRoomOp(RoomOp::JoinRandom);
    Post(JoinRandomMsg{expected, expectedMaxPlayers});
    return true;
}

void NetworkClient::OnJoinedRoom(const JoinedRoomMsg& m) {
    // An answer that comes after the deadline has already failed the operation finds another state
    // and is ignored.
    if (state_ != ClientState::Joining) return;
    Room r;
    r.name = m.name;
    r.maxPlayers = m.maxPlayers;
    r.isOpen = m.open;
    r.isVisible = m.visible;
    r.publishUserId = m.publishUserId;
    r.customProperties = m.props;
    r.propertiesListedInLobby = m.lobbyKeys;
    r.masterClientId = m.masterActor;
    for (const auto& p : m.players)
        r.players[p.actorNr] =
            Player{p.actorNr, p.userId, p.nickname, p.props, p.actorNr == m.localActor, p.pingMs, p.inPlay};
    localActor_ = m.localActor;
    room_ = std::move(r);
    roomList_.clear();
    nextPlayerView_ = 1;
    nextRoomView_ = 0;
    state_ = ClientState::InRoom;
    // Zero is due on any clock reading, so the first state and the first flush in the room do not
    // wait for the old grid.
    nextSerialize_ = nextFlush_ = 0;
    // Stream times are kept by view id, and ids start over in each room; times from the last room
    // must not judge views of this one.
    streamTimes_.clear();
    uint32_t h = 2166136261u;  // FNV-1a of the room name: the same phase on every client
    for (unsigned char ch : room_->name) h = (h ^ ch) * 16777619u;
    // Yields a fraction from 0 up to but not including 1: a remainder of 256 gives 0.25, a quarter
    // of an interval.
    roomPhase_ = double(h % 1024) / 1024.0;
    // Properties set outside a room were held back until now. They are put in place and posted
    // before the callbacks, so listeners of OnJoinedRoom already see them.
    if (!pendingLocalProps_.empty()) {
        Properties props = std::move(pendingLocalProps_);
        pendingLocalProps_.clear();
        room_->players[localActor_].customProperties = props;
        Post(SetPlayerPropsMsg{localActor_, props});
    }
    if (m.created) Notify([](ClientListener& l) { l.OnCreatedRoom(); });
    Notify([](ClientListener& l) { l.OnJoinedRoom(); });
}

void NetworkClient::OnOpFailed(const OpFailedMsg& m) {
    // Restored before listeners are told, so that one can start another room operation from inside
    // its failure callback.
    if (state_ == ClientState::Joining) state_ = stateBeforeJoin_;
    switch (m.op) {
        case RoomOp::Create:
            Notify([&](ClientListener& l) { l.OnCreateRoomFailed(m.code, m.message); });
            break;
        case RoomOp::Join:
            Notify([&](ClientListener& l) { l.OnJoinRoomFailed(m.code, m.message); });
            break;
        case RoomOp::JoinRandom:
            Notify([&](ClientListener& l) { l.OnJoinRandomFailed(m.code, m.message); });
            break;
    }
}

bool NetworkClient::LeaveRoom(bool becomeInactive) {
    if (!InRoom()) return false;
    Post(LeaveRoomMsg{becomeInactive});
    // The client does not wait for the server to confirm. Room messages still on their way are
    // discarded by the InRoom check in HandleMessage.
    ExitRoom();
    state_ = ClientState::ConnectedToMaster;
    Later([this] { Notify([](ClientListener& l) { l.OnLeftRoom(); }); });
    return true;
}

void NetworkClient::ClearRoom() {
    // Ids are collected first because destroying erases from the map. Scene views are left out:
    // they last as long as their scene, not the room.
    std::vector<int32_t> ids;
    for (const auto& [id, v] : views_)
        if (!v->sceneView_) ids.push_back(id);
    for (int32_t id : ids) DestroyLocal(id);
}

void NetworkClient::ExitRoom() {
    // Objects go while room_ and localActor_ are still set, so destroy handlers can still ask
    // about the room. The state is left to the caller, which moves to a different one in each
    // case.
    ClearRoom();
    room_.reset();
    localActor_ = 0;
}

bool NetworkClient::IsMasterClient() const {
    return room_ && room_->masterClientId == localActor_;
}

const Player* NetworkClient::MasterClient() const {
    return room_ ? room_->GetPlayer(room_->masterClientId) : nullptr;
}

bool NetworkClient::SetMasterClient(int32_t actorNr) {
    if (!InRoom() || !IsMasterClient() || !room_->players.count(actorNr)) return false;
    // Offline there is nobody else to hand over to. Online the local record changes only when the
    // server announces the new master.
    if (offline_) return actorNr == localActor_;
    Post(SetMasterMsg{actorNr});
    return true;
}

bool NetworkClient::CloseConnection(int32_t actorNr, double banSeconds) {
    if (!InRoom() || offline_ || !IsMasterClient() || actorNr == localActor_ ||
        !room_->players.count(actorNr))
        return false;
    Post(CloseConnectionMsg{actorNr, banSeconds});
    return true;
}

bool NetworkClient::SetRoomProperties(const Properties& changes) {
    if (!InRoom() || !IsMasterClient()) return false;
    // Applied locally at once, while listeners are told later from Service, so a caller does not
    // get its own callback in the middle of this call.
    MergeProperties(room_->customProperties, changes);
    SetRoomPropsMsg m;
    m.props = changes;
    Post(m);
    Later([this, changes] { Notify([&](ClientListener& l) { l.OnRoomPropertiesUpdate(changes); }); });
    return true;
}

bool NetworkClient::UpdateRoomSettings(const SetRoomPropsMsg& m) {
    // The master changes its own copy before the server has answered. Unset fields keep their
    // values, and no property callback is raised.
    if (!InRoom() || !IsMasterClient()) return false;
    if (m.open) room_->isOpen = *m.open;
    if (m.visible) room_->isVisible = *m.visible;
    if (m.maxPlayers) room_->maxPlayers = *m.maxPlayers;
    Post(m);
    return true;
}

bool NetworkClient::SetRoomOpen(bool open) {
    SetRoomPropsMsg m;
    m.open = open;
    return UpdateRoomSettings(m);
}

bool NetworkClient::SetRoomVisible(bool visible) {
    SetRoomPropsMsg m;
    m.visible = visible;
    return UpdateRoomSettings(m);
}

bool NetworkClient::SetRoomMaxPlayers(uint8_t maxPlayers) {
    SetRoomPropsMsg m;
    m.maxPlayers = maxPlayers;
    return UpdateRoomSettings(m);
}

bool NetworkClient::SetLocalPlayerProperties(const Properties& changes) {
    // Outside a room the changes gather in pendingLocalProps_, a later value merged over an
    // earlier one, until a room is entered.
    Properties* target = &pendingLocalProps_;
    if (InRoom()) target = &room_->players[localActor_].customProperties;
    MergeProperties(*target, changes);
    if (!InRoom()) return true;
    Post(SetPlayerPropsMsg{localActor_, changes});
    Later([this, changes] {
        // The room may have been left before this runs, in which case there is no player to
        // report. The copy outlives a listener that leaves the room.
        if (const Player* p = LocalPlayer()) {
            const Player copy = *p;
            Notify([&](ClientListener& l) { l.OnPlayerPropertiesUpdate(copy, changes); });
        }
    });
    return true;
}

// Loads nothing itself: it records the name and holds incoming messages until the queue is set
// running again. Pongs and probes are still handled meanwhile, because Receive deals with them
// before the queue.
void NetworkClient::LoadLevel(const std::string& sceneName) {
    loadedLevel_ = sceneName;
    queueRunning_ = false;
}

// ---- objects ----------------------------------------------------------------------------

ViewPtr NetworkClient::MakeView(int32_t id, int32_t creator, bool roomObject, InstantiationInfo info) {
    auto v = std::make_shared<View>();
    v->client_ = this;
    v->id_ = id;
    v->creator_ = creator;
    v->roomObject_ = roomObject;
    v->instantiation_ = std::move(info);
    // Would silently replace a view with the same id, so callers make sure beforehand that the id
    // is free.
    views_[id] = v;
    return v;
}

int32_t NetworkClient::AllocateViewId(bool roomObject) {
    // Ids are reused once their object is gone; the range wraps.
    const int32_t base = roomObject ? 0 : localActor_ * kViewsPerActor;
    const int32_t first = roomObject ? kSceneViewLimit : 1;
    int32_t& next = roomObject ? nextRoomView_ : nextPlayerView_;
    for (int32_t tries = 0; tries < kViewsPerActor; ++tries) {
        // For actor 2 the ids run from 200001 to 299999 and then start again at 200001. Those
        // still in use are passed over, and after a full round without a free one the result is 0.
        if (next < first || next >= kViewsPerActor) next = first;
        const int32_t id = base + next++;
        if (!views_.count(id)) return id;
    }
    return 0;
}

ViewPtr NetworkClient::CreateObject(const std::string& templateName, const engine::Vector3& position,
                                    const engine::Quaternion& rotation, ValueArray data, uint8_t group,
                                    bool roomObject) {
    if (!InRoom() || templateName.empty()) return nullptr;
    const int32_t id = AllocateViewId(roomObject);
    if (id == 0) {
        ReportError("no free view id");
        return nullptr;
    }
    InstantiateMsg m;
    m.viewId = id;
    m.roomObject = roomObject;
    m.group = group;
    m.templateName = templateName;
    m.position = position;
    m.rotation = rotation;
    m.data = std::move(data);
    // The data is copied here, not moved, because the message still has to be encoded with it.
    InstantiationInfo info{templateName, position, rotation,
                           group,        m.data,   MessageInfo{localActor_, ServerTime()}};
    // Queued before the handler builds the object. Remote calls that the object makes while it
    // wakes are then queued behind its creation, and the other clients know the view when those
    // calls arrive.
    Post(m);
    ViewPtr view = MakeView(id, localActor_, roomObject, std::move(info));
    // A handler that throws is reported, yet the view still exists and is returned.
    if (instantiateHandler_) Safely("instantiation", [&] { instantiateHandler_(view); });
    return view;
}

ViewPtr NetworkClient::Instantiate(const std::string& templateName, const engine::Vector3& position,
                                   const engine::Quaternion& rotation, ValueArray data, uint8_t group) {
    return CreateObject(templateName, position, rotation, std::move(data), group, false);
}

ViewPtr NetworkClient::InstantiateRoomObject(const std::string& templateName, const engine::Vector3& position,
                                             const engine::Quaternion& rotation, ValueArray data,
                                             uint8_t group) {
    if (!IsMasterClient()) return nullptr;
    return CreateObject(templateName, position, rotation, std::move(data), group, true);
}

void NetworkClient::OnInstantiate(InstantiateMsg& m) {
    // The first creation under an id wins; a repeat would orphan the object already built for it.
    if (views_.count(m.viewId)) return;
    InstantiationInfo info{m.templateName, m.position,        m.rotation,
                           m.group,        std::move(m.data), MessageInfo{m.sender, m.serverTime}};
    ViewPtr view = MakeView(m.viewId, m.sender, m.roomObject, std::move(info));
    if (instantiateHandler_) Safely("instantiation", [&] { instantiateHandler_(view); });
}

ViewPtr NetworkClient::RegisterSceneView(int32_t viewId) {
    if (viewId <= 0 || viewId >= kSceneViewLimit) return nullptr;
    // An older scene view under the id is marked dead and dropped without its destroy handler
    // running, so its holder has to test whether it is still alive.
    RemoveSceneView(viewId);
    ViewPtr v = MakeView(viewId, 0, true, {});
    v->sceneView_ = true;
    return v;
}

void NetworkClient::RemoveSceneView(int32_t viewId) {
    auto it = views_.find(viewId);
    if (it == views_.end() || !it->second->sceneView_) return;
    it->second->alive_ = false;
    views_.erase(it);
}

ViewPtr NetworkClient::GetView(int32_t viewId) const {
    auto it = views_.find(viewId);
    return it == views_.end() ? nullptr : it->second;
}

std::vector<ViewPtr> NetworkClient::Views() const {
    std::vector<ViewPtr> out;
    for (const auto& [id, v] : views_) out.push_back(v);
    return out;
}

void NetworkClient::DestroyLocal(int32_t viewId) {
    auto it = views_.find(viewId);
    if (it == views_.end()) return;
    ViewPtr v = it->second;
    // Taken out of the table and marked dead before the handler runs, so a second destroy from
    // inside the handler finds nothing. The local pointer keeps the view itself valid until the
    // handler returns.
    views_.erase(it);
    v->alive_ = false;
    // Moving the handler out means it runs at most once and may clear the view's handlers while it
    // is running.
    if (auto handler = std::move(v->onDestroyed_)) Safely("destroy handler", [&] { handler(*v); });
}

bool NetworkClient::Destroy(View& view) {
    // Refuses views that are already gone, belong to another client, come from the scene or are
    // controlled by someone else.
    if (!view.alive_ || view.client_ != this || view.sceneView_ || !view.IsMine()) return false;
    // Read before DestroyLocal, after which the view behind the reference may no longer exist.
    const int32_t id = view.id_;
    Post(DestroyMsg{0, id});
    DestroyLocal(id);
    return true;
}

bool NetworkClient::DestroyAll() {
    if (!InRoom() || !IsMasterClient()) return false;
    Post(DestroyAllMsg{});
    // The master clears its own copy without waiting for the server; scene views remain.
    ClearRoom();
    return true;
}

// ---- remote calls -----------------------------------------------------------------------

void NetworkClient::Deliver(View& view, const std::string& method, const ValueArray& args, MessageInfo info) {
    if (!view.rpc_) return;
    auto handler = view.rpc_;  // the handler may replace itself
    Safely("remote call", [&] { handler(RpcCall{view, method, args, info}); });
}

bool NetworkClient::Rpc(View& view, const std::string& method, RpcTarget target, ValueArray args) {
    if (!InRoom() || !view.alive_ || view.client_ != this || method.empty()) return false;
    // Stamped once, so a delayed offline delivery carries the time of the call and not of its
    // arrival.
    const MessageInfo self{localActor_, ServerTime()};
    bool runHere = false, viaServer = false;
    switch (target) {
        case RpcTarget::All:
        case RpcTarget::AllBuffered:
            runHere = true;
            break;
        case RpcTarget::Others:
        case RpcTarget::OthersBuffered:
            break;
        case RpcTarget::MasterClient:
            runHere = IsMasterClient();
            break;
        case RpcTarget::Player:
            // This form has no actor number, so Player means the local player here; calls to
            // others go through RpcToPlayer.
            return RpcToPlayer(view, localActor_, method, std::move(args));
        case RpcTarget::AllViaServer:
        case RpcTarget::AllBufferedViaServer:
            // The caller does not run the method itself; online, its own copy has to come back
            // from the server like everyone else's.
            viaServer = true;
            break;
    }
    if (offline_) {
        if (viaServer) {
            // Offline, "via the server" still means "not before this call returns".
            std::weak_ptr<View> weak = views_.count(view.id_) ? views_[view.id_] : nullptr;
            Later([this, weak, method, args = std::move(args), self] {
                // The object may be destroyed before this runs; the weak pointer neither keeps it
                // alive nor calls into one that is gone.
                if (auto v = weak.lock(); v && v->alive_) Deliver(*v, method, args, self);
            });
        } else if (runHere) {
            Deliver(view, method, args, self);
        }
        return true;
    }
    RpcMsg m;
    m.viewId = view.id_;
    m.target = target;
    m.method = method;
    m.args = std::move(args);
    Post(m);
    // Runs after the message is queued, so remote calls made by the method itself follow this one.
    // It reads m.args because args has been moved from.
    if (runHere) Deliver(view, method, m.args, self);
    return true;
}

bool NetworkClient::RpcToPlayer(View& view, int32_t actorNr, const std::string& method, ValueArray args) {
    if (!InRoom() || !view.alive_ || view.client_ != this || method.empty() || !room_->players.count(actorNr))
        return false;
    // A call to oneself runs before this returns and does not touch the network. For another
    // player, true means queued, not delivered.
    if (actorNr == localActor_) {
        Deliver(view, method, args, MessageInfo{localActor_, ServerTime()});
        return true;
    }
    RpcMsg m;
    m.viewId = view.id_;
    m.target = RpcTarget::Player;
    m.targetActor = actorNr;
    m.method = method;
    m.args = std::move(args);
    Post(m);
    return true;
}

void NetworkClient::OnRpc(const RpcMsg& m) {
    ViewPtr v = GetView(m.viewId);
    // Reported with its method and sender, since a lost call is not repeated; OnStream only counts
    // the same case.
    if (!v) {
        ++counters_.droppedForUnknownView;
        ReportError("dropped remote call '" + m.method + "' for unknown view " + std::to_string(m.viewId) +
                    " from actor " + std::to_string(m.sender));
        return;
    }
    Deliver(*v, m.method, m.args, MessageInfo{m.sender, m.serverTime});
}

// ---- state streams ----------------------------------------------------------------------

void NetworkClient::Serialize() {
    // Reliable and unreliable state travel on different channels, so each gathers in its own
    // batch.
    StreamMsg batches[2];
    batches[0].reliable = true;
    size_t sizes[2] = {0, 0};
    auto send = [this](StreamMsg& batch, size_t& size) {
        if (batch.entries.empty()) return;
        Post(batch, batch.reliable ? Channel::Reliable : Channel::Unreliable);
        batch.entries.clear();
        size = 0;
    };
    // Views() returns a copy, so a write callback may create or destroy objects during the loop.
    // One destroyed on the way is passed over by the alive_ test.
    for (const ViewPtr& v : Views()) {
        if (!v->alive_ || v->streamMode_ == StreamMode::Off || v->observers_.empty() || !v->IsMine())
            continue;
        StreamWriter writer;
        for (const auto& o : v->observers_)
            if (o.write) Safely("stream write", [&] { o.write(writer); });
        if (writer.Count() == 0) continue;
        const int k = v->streamMode_ == StreamMode::ReliableOrdered ? 0 : 1;
        Bytes probe;
        WireWriter(probe).WriteValue(Value(writer.values()));
        // The entry is encoded once just to learn its size. With 3900 bytes gathered and 200 more
        // to come, the batch is sent and this entry begins the next one at 205. An entry over the
        // limit on its own is sent in a batch that starts with it.
        if (sizes[k] + probe.size() > kStreamChunkBytes) send(batches[k], sizes[k]);
        sizes[k] += probe.size() + 5;
        batches[k].entries.push_back({v->id_, std::move(writer.values())});
    }
    send(batches[0], sizes[0]);
    send(batches[1], sizes[1]);
}

void NetworkClient::OnStream(const StreamMsg& m) {
    const MessageInfo info{m.sender, m.serverTime};
    for (const auto& e : m.entries) {
        ViewPtr v = GetView(e.viewId);
        if (!v) {
            ++counters_.droppedForUnknownView;
            continue;
        }
        // This client is the source of state for the views it controls, so incoming state must not
        // overwrite them.
        if (v->IsMine()) continue;
        if (!m.reliable) {
            // Older than what this view already shows: it came late, after a newer one.
            auto [it, fresh] = streamTimes_.try_emplace(e.viewId, m.serverTime);
            // If 12.40 was the last time applied, a stream stamped 12.35 is dropped and one
            // stamped 12.40 still passes. Reliable streams skip the test, as they arrive in order.
            if (!fresh && m.serverTime < it->second) continue;
            it->second = m.serverTime;
        }
        // The observers share one reader, each going on where the one before it stopped, which
        // mirrors the shared writer in Serialize. Observers must therefore be registered in the
        // same order on both sides.
        StreamReader reader(e.values);
        for (const auto& o : v->observers_)
            if (o.read) Safely("stream read", [&] { o.read(reader, info); });
    }
}

}  // namespace net
