// The link's server end: ENet's host behind the front of our own (see EnetTransport.h).
#include <enet/enet.h>
#include <linux/sock_diag.h>
#include <sodium.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/net/transport/Admission.h"
#include "platform/net/transport/Commands.h"
#include "platform/net/transport/DatagramBatch.h"
#include "platform/net/transport/EnetLink.h"
#include "platform/net/transport/EnetTransport.h"
#include "platform/net/transport/Handshake.h"

namespace net {

namespace {

using namespace link;

constexpr int kServicePasses = 8;  // per Poll, each up to 256 datagrams: a flood cannot hold a Poll
// Behind on its socket, reading what waits (and shedding what may be shed) comes before the tick.
constexpr int kServicePassesBehind = 32;
// What the receive buffer is sized for: datagrams of a tenth of a second's stall from every client
// place (a datagram takes some 1 KiB of buffer on loopback), within what a host can spare.
constexpr size_t kReceiveBytesPerClient = 4 << 10;
constexpr size_t kMinReceiveBuffer = 1 << 20, kMaxReceiveBuffer = 32 << 20;
constexpr int kSendBuffer = 8 << 20;
constexpr uint32_t kFillCheckEvery = 64;  // datagrams read between looks at the socket's fill
// A half-open link is not pushed out for a newer one before this: time enough for its connect.
constexpr double kHalfOpenGraceSeconds = 0.25;

// The system's accounts of this socket's receive side (all 0 when it will not say).
struct SocketFill {
    uint64_t drops = 0;   // datagrams dropped for want of room in its receive buffer
    uint32_t queued = 0;  // bytes waiting to be read, as the buffer counts them
    uint32_t buffer = 0;  // the buffer's size
};
SocketFill SocketFillOf(ENetSocket socket) {
    uint32_t info[SK_MEMINFO_VARS] = {};
    socklen_t len = sizeof info;
    if (getsockopt(socket, SOL_SOCKET, SO_MEMINFO, info, &len) != 0 ||
        len <= SK_MEMINFO_DROPS * sizeof info[0])
        return {};
    return {info[SK_MEMINFO_DROPS], info[SK_MEMINFO_RMEM_ALLOC], info[SK_MEMINFO_RCVBUF]};
}

class EnetServer final : public ServerTransport, Interceptor {
public:
    EnetServer(ENetHost* host, uint16_t port, size_t maxClients, EnetOptions options)
        : host_(host),
          port_(port),
          maxClients_(maxClients),
          options_(std::move(options)),
          identity_(options_.identity ? *options_.identity : NewServerIdentity()),
          slots_(host->peerCount),
          batch_(std::make_unique<DatagramBatch>(host->socket)) {
        for (Slot& slot : slots_) slot.total = &queuedBytes_;
        crypto_shorthash_keygen(key_.data());
        options_.identity.reset();  // the one copy of the secret is identity_
        host_->intercept = OnIntercept;
        host_->duplicatePeers = std::max<size_t>(1, options_.maxPeersPerAddress);
    }
    ~EnetServer() override {
        ActiveScope scope(this);
        BatchScope batched(batch_.get());
        for (size_t i = 0; i < host_->peerCount; ++i)
            if (slots_[i].id) enet_peer_disconnect_now(&host_->peers[i], kByeServer);
        enet_host_flush(host_);
        batch_->FlushSends();
        enet_host_destroy(host_);  // frees the packets, which still count against slots_
        sodium_memzero(identity_.secretKey.data(), identity_.secretKey.size());
        ReleaseEnet();
    }

    void Send(PeerId id, Channel channel, std::span<const uint8_t> data) override {
        ENetPeer* peer = Find(id);
        if (!peer || data.size() > options_.maxMessageBytes) return;
        Slot& slot = slots_[id & 0xffff];
        const size_t cost = data.size() + kQueuedMessageOverhead;
        if (slot.queuedBytes + cost > options_.maxQueuedBytes) return CutOff(id, LinkCause::OverCapacity);
        // Past the cap of all peers together a peer holding more than twice its share gets no
        // more: the ones holding the most go first, not whoever is sent to next, and peers whose
        // queues all grow at once (a server past its core) are not cut off for it.
        if (HeldBytes() + cost > options_.maxTotalBytes &&
            slot.queuedBytes + cost > 2 * options_.maxTotalBytes / std::max<size_t>(1, Connected()))
            return CutOff(id, LinkCause::OverCapacity);
        const enet_uint32 flags =
            channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
        ENetPacket* packet = enet_packet_create(data.data(), data.size(), flags);
        if (!packet) return;
        packet->userData = &slot;
        packet->freeCallback = OnPacketFree;
        slot.queuedBytes += cost;
        queuedBytes_ += cost;
        slot.roundTrip.Give(*peer);
        if (enet_peer_send(peer, uint8_t(channel), packet) != 0) enet_packet_destroy(packet);
    }

    void Poll(std::vector<TransportEvent>& out, int timeoutMs) override {
        for (auto& ev : pending_) out.push_back(std::move(ev));
        pending_.clear();
        ActiveScope scope(this);
        BatchScope batched(batch_.get());
        held_.Release();  // a Poll with no Flush since the last: they go now
        now_ = pollStart_ = NowSeconds();
        if (const enet_uint32 late = LateBy(lastRead_)) {
            ++stats_.stalls;
            for (size_t i = 0; i < host_->peerCount; ++i) SkipGap(&host_->peers[i], late);
        }
        CheckFill();
        ENetEvent ev;
        const size_t before = out.size();
        const int passes =
            admission_.Sheds(Admission::Level::ShedStates) ? kServicePassesBehind : kServicePasses;
        for (int pass = 0; pass < passes; ++pass) {
            // ENet is never let wait itself: the batch answers its reads, so the socket is waited
            // on here, only while nothing has come.
            batch_->NewPass();
            int r = enet_host_service(host_, &ev, 0);
            while (r > 0) {
                Handle(ev, out);
                r = enet_host_check_events(host_, &ev);
            }
            if (r < 0) break;
            if (batch_->MoreWaiting()) continue;
            enet_uint32 cond = ENET_SOCKET_WAIT_RECEIVE;
            if (pass > 0 || timeoutMs <= 0 || out.size() > before ||
                enet_socket_wait(host_->socket, &cond, enet_uint32(timeoutMs)) != 0 ||
                !(cond & ENET_SOCKET_WAIT_RECEIVE))
                break;
        }
        if (options_.tickStall) options_.tickStall();
        CheckFill();
        lastRead_ = enet_time_get();
        lastRead_ += lastRead_ == 0;
        TakeCounts();
        if (now_ >= nextCapSweep_) {
            nextCapSweep_ = now_ + kResendCapSweepSeconds;
            waitingBytes_ = 0;
            for (size_t i = 0; i < host_->peerCount; ++i) {
                ENetPeer& p = host_->peers[i];
                waitingBytes_ += p.totalWaitingData;
                // ENet answers a connect again after half a second, then a second later: with the
                // client's acknowledgement of the first two lost, the half-open deadline came first
                // and the server dropped a client that was connected at its end. The answer goes
                // as often as the client's tries.
                if (slots_[i].id)
                    CapResendWaits(&p);
                else if (p.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT)
                    CapResendWaits(&p, kConnectRetryMs, true);
            }
            SweepSessions();
        }
        for (auto& e : pending_) out.push_back(std::move(e));
        pending_.clear();
        if (buckets_.size() > 4 * host_->peerCount + 1024) PruneBuckets();
    }

    void Flush() override {
        ActiveScope scope(this);
        BatchScope batched(batch_.get());
        held_.Release();
        flushing_ = true;
        // ENet walks its peers in slot order; starting each flush somewhere else means a socket
        // buffer that fills up mid-flush never always costs the same peers.
        const size_t n = host_->peerCount;
        ENetPeer* base = host_->peers;
        const size_t start = n > 1 ? size_t(rng_() % n) : 0;
        host_->peers = base + start;
        host_->peerCount = n - start;
        enet_host_flush(host_);
        host_->peers = base;
        host_->peerCount = start;
        if (start > 0) enet_host_flush(host_);
        host_->peerCount = n;
        flushing_ = false;
        TakeCounts();
        batch_->FlushSends();
        // The tick's work, Poll to here, tells the seating how much time it leaves.
        if (pollStart_ > 0) admission_.Tick(pollStart_, NowSeconds());
        pollStart_ = 0;
    }

    void DisconnectPeer(PeerId id) override {
        ENetPeer* peer = Find(id);
        if (!peer) return;
        enet_peer_disconnect_later(peer, kByeServer);
        peer->data = nullptr;
        slots_[id & 0xffff].id = 0;
    }

    uint16_t Port() const override { return port_; }
    void SetReceiveBuffer(uint32_t asked, uint32_t granted) {
        stats_.receiveBufferAsked = asked;
        stats_.receiveBuffer = granted;
    }

    TransportStats Stats() const override {
        TransportStats st = stats_;
        st.halfOpen = halfOpen_;
        for (size_t i = 0; i < host_->peerCount; ++i) {
            if (host_->peers[i].state != ENET_PEER_STATE_DISCONNECTED) ++st.peers;  // half-open ones too
            st.bufferedBytes += slots_[i].queuedBytes + host_->peers[i].totalWaitingData;
            st.resent += host_->peers[i].packetsLost;
        }
        st.receiveCalls = batch_->receiveCalls;
        st.datagramsRead = batch_->datagramsRead;
        st.sendCalls = batch_->sendCalls;
        st.datagramsWritten = batch_->datagramsWritten;
        st.level = uint8_t(admission_.Current());
        st.seatRate = admission_.Rate();
        return st;
    }

private:
    struct Slot {
        PeerId id = 0;  // 0: no live connection; else the generation in the high half, the index below
        size_t queuedBytes = 0;
        uint32_t connectId = 0;   // its session's; ENet clears the peer's own when it resets it
        size_t* total = nullptr;  // the server's count of all slots' queued bytes
        RoundTrip roundTrip;
    };
    struct Bucket {
        double tokens = 0, last = 0;
    };

    static void ENET_CALLBACK OnPacketFree(ENetPacket* packet) {
        auto* slot = static_cast<Slot*>(packet->userData);
        if (!slot) return;
        const size_t n = std::min(slot->queuedBytes, packet->dataLength + kQueuedMessageOverhead);
        slot->queuedBytes -= n;
        *slot->total -= std::min(*slot->total, n);
    }

    // The socket's fill, looked at once a Poll and every few datagrams read, sets how far behind
    // the server is (see Admission); a drop there, by the kernel's count, means it is saturated.
    void CheckFill() {
        sinceFillCheck_ = 0;
        const SocketFill f = SocketFillOf(host_->socket);
        const uint64_t drops = std::max(f.drops, batch_->KernelDrops());
        const bool dropped = drops > stats_.socketDrops;
        stats_.socketDrops = std::max(stats_.socketDrops, drops);
        admission_.Fill(f.queued, f.buffer, dropped, now_);
    }
    Admission::Level Behind() {
        if (++sinceFillCheck_ >= kFillCheckEvery) CheckFill();
        return admission_.Current();
    }

    // Every datagram in and out looks up its session by connect id, where the map's nodes are
    // scattered: a direct-mapped cache in front of it holds where they are (nodes stay put until
    // erased, and each erase clears its line).
    struct CacheLine {
        uint32_t connectId = 0;
        Session* session = nullptr;
    };
    static constexpr int kCacheBits = 13;
    CacheLine& LineOf(uint32_t connectId) {
        return sessionCache_[size_t(uint32_t(connectId * 2654435761u) >> (32 - kCacheBits))];
    }
    Session* FindSession(uint32_t connectId) {
        CacheLine& line = LineOf(connectId);
        if (line.session && line.connectId == connectId) return line.session;
        auto it = sessions_.find(connectId);
        if (it == sessions_.end()) return nullptr;
        line = {connectId, &it->second};
        return line.session;
    }
    std::unordered_map<uint32_t, Session>::iterator EraseSession(
        std::unordered_map<uint32_t, Session>::iterator it) {
        if (CacheLine& line = LineOf(it->first); line.connectId == it->first) line = {};
        return sessions_.erase(it);
    }

    // Data out queued or unacknowledged (exact), and data in waiting (as of the last sweep).
    size_t HeldBytes() const { return queuedBytes_ + waitingBytes_; }
    size_t Connected() const { return sessions_.size() - halfOpen_; }
    // Why a newcomer could not be given a client place now, if it could not.
    BusyReason Full() const {
        return Connected() >= maxClients_              ? BusyReason::Full
               : HeldBytes() >= options_.maxTotalBytes ? BusyReason::Memory
                                                       : BusyReason::None;
    }

    ENetPeer* Find(PeerId id) {
        const size_t index = id & 0xffff;
        if (!id || index >= slots_.size() || slots_[index].id != id) return nullptr;
        return &host_->peers[index];
    }

    void CutOff(PeerId id, LinkCause cause) {
        ENetPeer* peer = Find(id);
        if (!peer) return;
        ActiveScope scope(this);
        slots_[id & 0xffff].id = 0;
        peer->data = nullptr;
        enet_peer_disconnect_now(peer, kByeCutOff);  // frees what was queued for it at once
        EndSession(id & 0xffff);
        ++stats_.cutOff;
        pending_.push_back(EndEvent(id, cause));
    }

    void Handle(ENetEvent& ev, std::vector<TransportEvent>& out) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                if (Full() != BusyReason::None) {
                    TurnAway(ev.peer);
                    break;
                }
                const size_t index = size_t(ev.peer - host_->peers);
                generation_ = uint16_t(generation_ + 1) ? uint16_t(generation_ + 1) : 1;
                const PeerId id = PeerId(generation_) << 16 | PeerId(index);
                slots_[index].id = id;
                slots_[index].connectId = ev.peer->connectID;
                slots_[index].roundTrip = {};
                ev.peer->data = reinterpret_cast<void*>(uintptr_t(id));
                if (auto it = sessions_.find(ev.peer->connectID); it != sessions_.end()) Opened(it->second);
                OnPeerConnected(ev.peer, options_);
                out.push_back({TransportEvent::Kind::Connected, id, Channel::Reliable, {}});
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                const auto id = PeerId(uintptr_t(ev.peer->data));
                ev.peer->data = nullptr;
                const size_t index = size_t(ev.peer - host_->peers);
                // Its session goes with it now, not at the next sweep: links that come and go
                // quickly would otherwise hold client places meanwhile.
                EndSession(index);
                if (id == 0 || slots_[index].id != id) break;
                slots_[index].id = 0;
                const LinkCause cause = ev.data == kByeClient ? LinkCause::Closed : LinkCause::TimedOut;
                if (cause == LinkCause::TimedOut) ++stats_.cutOff;
                out.push_back(EndEvent(id, cause));
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                const auto id = PeerId(uintptr_t(ev.peer->data));
                if (id != 0) out.push_back(DataEvent(id, ev));
                enet_packet_destroy(ev.packet);
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }

    uint32_t Cookie(const ENetAddress& from, int64_t slot) const {
        uint8_t in[4 + 2 + 8];
        std::memcpy(in, &from.host, 4);
        std::memcpy(in + 4, &from.port, 2);
        std::memcpy(in + 6, &slot, 8);
        uint8_t out[crypto_shorthash_BYTES];
        crypto_shorthash(out, in, sizeof in, key_.data());
        uint32_t c = 0;
        std::memcpy(&c, out, 4);
        return c;
    }
    bool CookieHolds(uint32_t cookie, const ENetAddress& from) const {
        const auto slot = int64_t(now_ / kCookieSlotSeconds);
        return cookie == Cookie(from, slot) || cookie == Cookie(from, slot - 1);
    }

    int Intercept(ENetHost* host) override {
        if (host != host_) return 1;
        uint8_t* d = host->receivedData;
        const size_t n = host->receivedDataLength;
        const ENetAddress from = host->receivedAddress;
        if (IsOurs(d, n)) {
            if (n > kHead && d[kMagic.size()] == kKey)
                TakeSessionKey(d, n, from);
            else
                AnswerRequest(d, n, from);
            return 1;
        }
        if (n < 2) return 1;
        const auto word = uint16_t(d[0] << 8 | d[1]);
        const auto peerId =
            uint16_t(word & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK));
        if (peerId != ENET_PROTOCOL_MAXIMUM_PEER_ID) {
            // A connected peer's datagram: its session's tag must hold, for the peer ENet will
            // take it for (by slot and address, as ENet checks).
            if (peerId >= host->peerCount) return 1;
            const ENetPeer& p = host->peers[peerId];
            if (p.state == ENET_PEER_STATE_DISCONNECTED || p.state == ENET_PEER_STATE_ZOMBIE ||
                !SameAddress(p.address, from))
                return 1;
            Session* session = FindSession(p.connectID);
            if (!session) return 1;
            if (Admit(*session, d, n, p.connectID) != 0) return 1;
            // Behind on its socket, the server reads on but handles acknowledgements and reliable
            // data first: left to the system, a full socket drops whatever comes, acknowledgements
            // among them, and every one lost is a resend that draws another into the full socket.
            if (const Admission::Level level = Behind(); level >= Admission::Level::ShedStates) {
                const Sheddable what = SheddableOf(p, host->maximumPacketSize, d, n);
                if (what == Sheddable::States) return Refuse(stats_.statesShed);
                if (what == Sheddable::Pings && level >= Admission::Level::ShedPings)
                    return Refuse(stats_.pingsShed);
            }
            if (p.state == ENET_PEER_STATE_CONNECTED)
                slots_[peerId].roundTrip.Sample(d, n, p.channelCount, host->maximumPacketSize,
                                                host->serviceTime);
            held_.Hold(host->peers[peerId], host->maximumPacketSize, host->maximumWaitingData, d, n);
            return 0;
        }
        // Unconnected: only a proven connect, with its session's tag, gets through.
        const size_t at = 2 + (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME ? 2 : 0) + 4;
        ENetProtocolConnect c;
        if ((word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) || n < at + sizeof c)
            return Refuse(stats_.refusedUnproven);
        std::memcpy(&c, d + at, sizeof c);
        if ((c.header.command & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT ||
            !CookieHolds(ENET_NET_TO_HOST_32(c.data), from))
            return Refuse(stats_.refusedUnproven);
        auto it = sessions_.find(c.connectID);
        if (it == sessions_.end() || !SameAddress(it->second.address, from))
            return Refuse(stats_.refusedUnproven);
        if (Admit(it->second, d, n, 0) != 0) return 1;
        size_t fromHost = 0;
        for (size_t i = 0; i < host->peerCount; ++i) {
            const ENetPeer& p = host->peers[i];
            if (p.state == ENET_PEER_STATE_DISCONNECTED || p.address.host != from.host) continue;
            // The connect in progress, sent again: ENet knows it. Any other connect for a live
            // address would start a second link beside the player's: refused.
            if (p.address.port == from.port)
                return p.connectID == c.connectID ? 0 : Refuse(stats_.refusedLimits);
            ++fromHost;
        }
        if (fromHost >= options_.maxPeersPerAddress) return Refuse(stats_.refusedLimits);
        // Only the client slots; the half-open have theirs apart.
        if (Connected() >= maxClients_) return Refuse(stats_.refusedLimits);
        return 0;
    }

    // 0: the datagram goes on to ENet, whose checksum check is then told the tag held.
    int Admit(Session& s, uint8_t* d, size_t n, uint32_t field) {
        switch (Open(s, d, n, field, now_, verifiedTag_)) {
            case Verdict::Pass:
                return 0;
            case Verdict::Replayed:
                return Refuse(stats_.refusedReplayed);
            case Verdict::Forged:
                break;
        }
        return Refuse(stats_.refusedForged);
    }

    // What one datagram out carries, for the counters: buffer 0 is the header, then each command,
    // a send's data in the buffer after it.
    void CountOut(Session& s, const ENetBuffer* b, size_t count) {
        bool acksOnly = count > 1;
        for (size_t i = 1; i < count; ++i) {
            if (b[i].dataLength == 0) continue;
            const int c = static_cast<const uint8_t*>(b[i].data)[0] & ENET_PROTOCOL_COMMAND_MASK;
            acksOnly = acksOnly && c == ENET_PROTOCOL_COMMAND_ACKNOWLEDGE;
            if ((c == ENET_PROTOCOL_COMMAND_SEND_RELIABLE || c == ENET_PROTOCOL_COMMAND_SEND_FRAGMENT) &&
                b[i].dataLength >= sizeof(ENetProtocolCommandHeader)) {
                ENetProtocolCommandHeader h;
                std::memcpy(&h, b[i].data, sizeof h);
                const auto seq = uint16_t(ENET_NET_TO_HOST_16(h.reliableSequenceNumber));
                ++stats_.reliableSent;
                const bool newer = !s.sentReliable || int16_t(uint16_t(seq - s.lastReliable)) > 0;
                if (h.channelID == 0 && !newer) ++stats_.reliableResent;
                if (h.channelID == 0 && newer) s.lastReliable = seq, s.sentReliable = true;
            }
            if ((c >= ENET_PROTOCOL_COMMAND_SEND_RELIABLE && c <= ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED) ||
                c == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT)
                ++i;
        }
        if (acksOnly) ++stats_.ackOnlySent;
        if (!flushing_) ++stats_.sentOutsideFlush;
    }

    enet_uint32 Checksum(const ENetBuffer* b, size_t count) override {
        if (count == 1 && b->data == host_->receivedData) return verifiedTag_;
        // Sending: the tag field holds the peer's connect id, which names its session.
        if (count == 0 || b->dataLength < 6) return 0;
        uint32_t connectId = 0;
        std::memcpy(&connectId, static_cast<const uint8_t*>(b->data) + b->dataLength - 4, 4);
        Session* session = FindSession(connectId);
        if (!session) return 0;
        CountOut(*session, b, count);
        return Seal(session->tx, b, count, host_->serviceTime, scratch_);
    }

    static int Refuse(uint64_t& counter) {
        ++counter;
        return 1;
    }

    void AnswerRequest(const uint8_t* d, size_t n, const ENetAddress& from) {
        if (n != kCookieRequestBytes || d[kMagic.size()] != kRequest || d[kMagic.size() + 1] != kVersion) {
            ++stats_.refusedUnproven;
            return;
        }
        BusyReason full = Full();
        if (full == BusyReason::None && !admission_.Seat(now_)) full = BusyReason::Saturated;
        if (full != BusyReason::None) return TellBusy(d + kHead, from, full);
        uint8_t reply[kCookieReplyBytes];
        std::memcpy(reply, kMagic.data(), kMagic.size());
        reply[kMagic.size()] = kReply;
        reply[kMagic.size() + 1] = kVersion;
        PutBe32(reply + kHead, Cookie(from, int64_t(now_ / kCookieSlotSeconds)));
        PutBe32(reply + kHead + 4, enet_time_get());
        std::memcpy(reply + kHead + 8, identity_.publicKey.data(), identity_.publicKey.size());
        ENetBuffer buf{reply, sizeof reply};
        enet_socket_send(host_->socket, &from, &buf, 1);
        ++stats_.datagramsSent;
    }

    // A connect completed at ENet while no client place is free: half-open links have places of
    // their own, so more may complete than slots were free when they came. Told it is busy, as a
    // cookie request then would be.
    void TurnAway(ENetPeer* peer) {
        const uint32_t connectId = peer->connectID;
        peer->data = nullptr;
        const BusyReason why = Full();
        enet_peer_disconnect_now(peer, kByeBusy | enet_uint32(why) << 8);  // tagged under its session
        if (auto it = sessions_.find(connectId); it != sessions_.end()) {
            Opened(it->second);  // out of the half-open counts
            sodium_memzero(&it->second, sizeof it->second);
            EraseSession(it);
        }
        CountBusy(why);
    }

    // Said at once, where a connect refused later would leave the client to time out. `proof` is
    // what shows the client it answers its own datagram: a request's nonce, or a key's cookie and
    // connect id. Smaller than what it answers, as every answer.
    void TellBusy(const uint8_t* proof, const ENetAddress& to, BusyReason why) {
        uint8_t busy[kBusyBytes];
        std::memcpy(busy, kMagic.data(), kMagic.size());
        busy[kMagic.size()] = kBusy;
        busy[kMagic.size() + 1] = kVersion;
        std::memcpy(busy + kHead, proof, kNonceBytes);
        busy[kHead + kNonceBytes] = uint8_t(why);
        ENetBuffer buf{busy, sizeof busy};
        enet_socket_send(host_->socket, &to, &buf, 1);
        ++stats_.datagramsSent;
        CountBusy(why);
    }

    void CountBusy(BusyReason why) {
        ++stats_.refusedBusy;
        ++(why == BusyReason::Full     ? stats_.busyFull
           : why == BusyReason::Memory ? stats_.busyMemory
                                       : stats_.busySaturated);
    }

    // A proven client's key for its session: the exchange is done here, once per connect, and the
    // session waits (half-open) for the connect it names. No answer.
    void TakeSessionKey(const uint8_t* d, size_t n, const ENetAddress& from) {
        if (n != kSessionKeyBytes || d[kMagic.size() + 1] != kVersion ||
            !CookieHolds(GetBe32(d + kHead), from))
            return void(++stats_.refusedUnproven);
        uint32_t connectId = 0;
        std::memcpy(&connectId, d + kHead + 4, 4);
        if (auto it = sessions_.find(connectId); it != sessions_.end()) {
            // Sent again while its connect is on its way: known. Anyone else's: refused.
            if (!SameAddress(it->second.address, from)) ++stats_.refusedLimits;
            return;
        }
        if (halfOpenByHost_[from.host] >= options_.maxHalfOpenPerAddress) return void(++stats_.refusedLimits);
        const double rate = options_.connectsPerSecondPerAddress;
        Bucket& b = buckets_[from.host];
        b.tokens = b.last == 0 ? 2 * rate : std::min(2 * rate, b.tokens + (now_ - b.last) * rate);
        b.last = now_;
        if (b.tokens < 1) return void(++stats_.refusedLimits);
        // No client place for it now: told so, as a request would be, rather than left to try until
        // its deadline. Half-open places run out unsaid: a real client tries again until an older
        // one has had its time and gives way, so holding them all turns no one away.
        if (const BusyReason full = Full(); full != BusyReason::None) return TellBusy(d + kHead, from, full);
        if (!MakeHalfOpenRoom()) return void(++stats_.refusedLimits);
        b.tokens -= 1;
        uint8_t rx[crypto_kx_SESSIONKEYBYTES], tx[crypto_kx_SESSIONKEYBYTES];
        if (crypto_kx_server_session_keys(rx, tx, identity_.publicKey.data(), identity_.secretKey.data(),
                                          d + kHead + 12) != 0)
            return void(++stats_.refusedUnproven);
        Session s;
        s.rx = ShortKeyOf(rx);
        s.tx = ShortKeyOf(tx);
        sodium_memzero(rx, sizeof rx);
        sodium_memzero(tx, sizeof tx);
        uint8_t tag[crypto_shorthash_BYTES];
        crypto_shorthash(tag, d, n - sizeof tag, s.rx.data());
        if (sodium_memcmp(tag, d + n - sizeof tag, sizeof tag) != 0) return void(++stats_.refusedForged);
        s.remoteTime = GetBe32(d + kHead + 8);
        s.remoteAt = s.created = s.forgedLast = now_;
        s.address = from;
        s.seen = sweep_;
        sessions_.emplace(connectId, s);
        halfOpenOrder_.push_back(connectId);
        ++halfOpen_;
        ++halfOpenByHost_[from.host];
    }

    // All half-open places taken: the oldest goes, once it has had time to complete. A real
    // client sends its connect right behind its key, so holding every place means replacing them
    // all faster than that; and a crowd of real clients connecting at once (a restart) is not
    // made to push each other out: the newest wait and send their key again.
    bool MakeHalfOpenRoom() {
        while (halfOpen_ >= options_.maxHalfOpen && !halfOpenOrder_.empty()) {
            auto it = sessions_.find(halfOpenOrder_.front());
            if (it != sessions_.end() && it->second.halfOpen) {
                if (now_ - it->second.created < kHalfOpenGraceSeconds) return false;
                ++stats_.refusedLimits;
                DropHalfOpen(halfOpenOrder_.front());
            }
            halfOpenOrder_.pop_front();
        }
        return halfOpen_ < options_.maxHalfOpen;
    }

    void Opened(Session& s) {
        if (!s.halfOpen) return;
        s.halfOpen = false;
        --halfOpen_;
        if (auto it = halfOpenByHost_.find(s.address.host); it != halfOpenByHost_.end() && --it->second == 0)
            halfOpenByHost_.erase(it);
    }

    void DropHalfOpen(uint32_t connectId) {
        auto it = sessions_.find(connectId);
        if (it == sessions_.end() || !it->second.halfOpen) return;
        for (size_t i = 0; i < host_->peerCount; ++i) {
            ENetPeer& p = host_->peers[i];
            if (p.state != ENET_PEER_STATE_DISCONNECTED && p.connectID == connectId &&
                SameAddress(p.address, it->second.address))
                enet_peer_reset(&p);  // never connected: nothing to tell anyone
        }
        Opened(it->second);  // out of the half-open counts
        sodium_memzero(&it->second, sizeof it->second);
        EraseSession(it);
    }

    void EndSession(size_t index) {
        const uint32_t connectId = std::exchange(slots_[index].connectId, 0);
        auto it = sessions_.find(connectId);
        if (connectId == 0 || it == sessions_.end() || it->second.halfOpen) return;
        sodium_memzero(&it->second, sizeof it->second);
        EraseSession(it);
    }

    // Sessions end with their peers; half-open ones at their deadline, peer and all.
    void SweepSessions() {
        // What is older than the deadline has gone one way or the other.
        while (!halfOpenOrder_.empty()) {
            auto it = sessions_.find(halfOpenOrder_.front());
            if (it != sessions_.end() && it->second.halfOpen &&
                now_ - it->second.created <= options_.halfOpenSeconds)
                break;
            halfOpenOrder_.pop_front();
        }
        ++sweep_;
        for (size_t i = 0; i < host_->peerCount; ++i) {
            ENetPeer& p = host_->peers[i];
            if (p.state == ENET_PEER_STATE_DISCONNECTED) continue;
            Session* session = FindSession(p.connectID);
            if (!session) continue;
            if (session->halfOpen && now_ - session->created > options_.halfOpenSeconds) {
                enet_peer_reset(&p);  // never connected: nothing to tell anyone
                continue;
            }
            session->seen = sweep_;
        }
        for (auto it = sessions_.begin(); it != sessions_.end();) {
            Session& s = it->second;
            const bool waiting = s.halfOpen && now_ - s.created <= options_.halfOpenSeconds;
            if (s.seen == sweep_ || waiting) {
                ++it;
                continue;
            }
            Opened(s);  // out of the half-open counts
            sodium_memzero(&s, sizeof s);
            it = EraseSession(it);
        }
    }

    void PruneBuckets() {
        const double full = 2 * options_.connectsPerSecondPerAddress;
        std::erase_if(buckets_, [&](const auto& kv) {
            return kv.second.tokens + (now_ - kv.second.last) * options_.connectsPerSecondPerAddress >= full;
        });
    }

    void TakeCounts() {
        stats_.datagramsSent += host_->totalSentPackets;
        stats_.datagramsReceived += host_->totalReceivedPackets;
        host_->totalSentPackets = host_->totalReceivedPackets = 0;
        host_->totalSentData = host_->totalReceivedData = 0;
    }

    ENetHost* host_;
    uint16_t port_;
    size_t maxClients_;
    EnetOptions options_;
    ServerIdentity identity_;
    std::vector<Slot> slots_;  // by ENet peer index; never resized (packets point into it)
    std::array<uint8_t, crypto_shorthash_KEYBYTES> key_{};  // for cookies
    std::unordered_map<enet_uint32, Bucket> buckets_;       // proven sources only
    std::unordered_map<uint32_t, Session> sessions_;        // by connect id
    std::vector<CacheLine> sessionCache_ = std::vector<CacheLine>(size_t(1) << kCacheBits);
    std::unordered_map<enet_uint32, size_t> halfOpenByHost_;
    std::deque<uint32_t> halfOpenOrder_;  // connect ids, oldest first; some already gone
    size_t halfOpen_ = 0;
    size_t queuedBytes_ = 0, waitingBytes_ = 0;
    uint32_t sweep_ = 0;
    uint32_t verifiedTag_ = 0;
    uint32_t sinceFillCheck_ = 0;
    std::unique_ptr<DatagramBatch> batch_;
    Admission admission_;
    std::array<uint8_t, ENET_PROTOCOL_MAXIMUM_MTU> scratch_{};
    std::vector<TransportEvent> pending_;
    HeldAcknowledgements held_;
    TransportStats stats_;
    std::mt19937 rng_{RandomSeed()};
    uint16_t generation_ = 0;
    double now_ = 0, nextCapSweep_ = 0;
    double pollStart_ = 0;      // when the tick's Poll began (0: no Poll since the last Flush)
    enet_uint32 lastRead_ = 0;  // ENet's clock at the end of the last Poll's reading (0: none yet)
    bool flushing_ = false;
};

}  // namespace

std::unique_ptr<ServerTransport> ListenEnet(const std::string& host, uint16_t port, size_t maxPeers,
                                            EnetOptions options, std::string* error) {
    const auto fail = [&](std::string why) -> std::unique_ptr<ServerTransport> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!AcquireEnet()) return fail("ENet cannot start");
    ENetAddress addr{};
    if (enet_address_set_host_ip(&addr, host.c_str()) != 0) {
        ReleaseEnet();
        return fail("'" + host + "' is not an IPv4 address");
    }
    addr.port = port;
    // Half-open links get ENet peers of their own beyond the client slots; near ENet's limit the
    // client slots give way, since with a handful of half-open places thousands of clients
    // connecting at once would run out of tries.
    const size_t reserve = std::clamp<size_t>(options.maxHalfOpen, 1, 64);
    const size_t clients = std::clamp<size_t>(maxPeers, 1, ENET_PROTOCOL_MAXIMUM_PEER_ID - reserve);
    options.maxHalfOpen = std::clamp<size_t>(options.maxHalfOpen, 1, ENET_PROTOCOL_MAXIMUM_PEER_ID - clients);
    errno = 0;
    ENetHost* h = enet_host_create(&addr, clients + options.maxHalfOpen, kChannels, 0, 0);
    if (!h) {
        // The socket's own failure (a port in use, an address not this machine's) is what errno holds.
        const int why = errno;
        ReleaseEnet();
        return fail(why ? std::strerror(why) : "the socket could not be made");
    }
    SetUpHost(h, options, RandomSeed());
    // The system caps what a process may ask for (net.core.rmem_max) unless it may pass the cap;
    // the size granted is what the server reports.
    const auto asked =
        int(options.receiveBufferBytes
                ? std::min<size_t>(options.receiveBufferBytes, kMaxReceiveBuffer)
                : std::clamp(clients * kReceiveBytesPerClient, kMinReceiveBuffer, kMaxReceiveBuffer));
    if (setsockopt(h->socket, SOL_SOCKET, SO_RCVBUFFORCE, &asked, sizeof asked) != 0)
        setsockopt(h->socket, SOL_SOCKET, SO_RCVBUF, &asked, sizeof asked);
    int granted = 0;
    socklen_t len = sizeof granted;
    getsockopt(h->socket, SOL_SOCKET, SO_RCVBUF, &granted, &len);
    enet_socket_set_option(h->socket, ENET_SOCKOPT_SNDBUF, kSendBuffer);
    ENetAddress bound{};
    enet_socket_get_address(h->socket, &bound);
    auto server = std::make_unique<EnetServer>(h, bound.port, clients, std::move(options));
    server->SetReceiveBuffer(uint32_t(asked), uint32_t(std::max(granted, 0)));
    return server;
}

}  // namespace net
