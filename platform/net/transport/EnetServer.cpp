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
#include <optional>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/net/transport/Admission.h"
#include "platform/net/transport/Commands.h"
#include "platform/net/transport/DatagramBatch.h"
#include "platform/net/transport/EnetLink.h"
#include "platform/net/transport/EnetTransport.h"
#include "platform/net/transport/Handshake.h"
#include "platform/net/transport/Seal.h"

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
// Nor for one from an address holding fewer before this: a round trip's time.
constexpr double kHalfOpenShareSeconds = 0.05;
// Closed to newcomers, the socket holds a backlog that every acknowledgement of a connect waits
// behind: a half-open place lasts at least this long then (within ENet's own 5 s for it).
constexpr double kHalfOpenBehindSeconds = 4;
// While seats are scarce, an address that let a half-open place go without completing this long
// since, and completed none after, leaves this share of them to the rest: a flood from thousands of
// addresses lets its places go all the time, a real client hardly ever, so the seats a closed
// server still gives go to the players among the flood. (Holding a place is no mark: a player's
// second link from its address waits for nothing but its turn.)
constexpr double kLapsedSeconds = 30;
constexpr double kLapsedKeeps = 0.5;

// The system's accounts of this socket's receive side (all 0 when it will not say).
struct SocketFill {
    bool known = false;
    uint32_t drops = 0;   // datagrams dropped for want of room in its receive buffer (it wraps)
    uint32_t queued = 0;  // bytes waiting to be read, as the buffer counts them
    uint32_t buffer = 0;  // the buffer's size
};
SocketFill SocketFillOf(ENetSocket socket) {
    uint32_t info[SK_MEMINFO_VARS] = {};
    socklen_t len = sizeof info;
    if (getsockopt(socket, SOL_SOCKET, SO_MEMINFO, info, &len) != 0 ||
        len <= SK_MEMINFO_DROPS * sizeof info[0])
        return {};
    return {true, info[SK_MEMINFO_DROPS], info[SK_MEMINFO_RMEM_ALLOC], info[SK_MEMINFO_RCVBUF]};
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
        EndSpentSessions();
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
        if (buckets_.size() > BucketCap()) PruneBuckets();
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
    uint32_t PeerAddress(PeerId id) const override {
        const size_t index = id & 0xffff;
        return id && index < slots_.size() && slots_[index].id == id ? host_->peers[index].address.host : 0;
    }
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
        double lastSeat = -1e9;   // when it last took a seat
        double lapsed = -1e9;     // when a half-open place of it last went without completing
        double completed = -1e9;  // when a connect of it last completed
    };
    struct OrderEntry {
        uint32_t connectId;
        double created;  // tells this place from a later one of the same connect id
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
        // The kernel's count is 32 bits: its wrap is carried into the 64-bit one. (Asked for here,
        // not with each datagram read, which costs the kernel a look at every one.)
        const bool dropped = f.known && f.drops != uint32_t(stats_.socketDrops);
        if (dropped) stats_.socketDrops += uint32_t(f.drops - uint32_t(stats_.socketDrops));
        admission_.Fill(f.queued, f.buffer, dropped, now_);
    }
    Admission::Level Behind() {
        if (++sinceFillCheck_ >= kFillCheckEvery) CheckFill();
        return admission_.Current();
    }

    // Every datagram in and out looks up its session by connect id, where the map's nodes are
    // scattered: a cache in front of it holds where they are (nodes stay put until erased, and
    // each erase clears its line). Two lines to a set: direct-mapped, a fifth of 2,000 sessions
    // shared a line with another and, taking turns, missed it on most datagrams.
    struct CacheLine {
        uint32_t connectId = 0;
        Session* session = nullptr;
    };
    using CacheSet = std::array<CacheLine, 2>;  // the one hit last first
    static constexpr int kCacheSetBits = 12;
    CacheSet& SetOf(uint32_t connectId) {
        return sessionCache_[size_t(uint32_t(connectId * 2654435761u) >> (32 - kCacheSetBits))];
    }
    Session* FindSession(uint32_t connectId) {
        CacheSet& set = SetOf(connectId);
        if (set[0].session && set[0].connectId == connectId) return set[0].session;
        if (set[1].session && set[1].connectId == connectId) {
            std::swap(set[0], set[1]);
            return set[0].session;
        }
        auto it = sessions_.find(connectId);
        if (it == sessions_.end()) return nullptr;
        set[1] = set[0];
        set[0] = {connectId, &it->second};
        return set[0].session;
    }
    std::unordered_map<uint32_t, Session>::iterator EraseSession(
        std::unordered_map<uint32_t, Session>::iterator it) {
        for (CacheLine& line : SetOf(it->first))
            if (line.connectId == it->first) line = {};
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
                if (auto it = sessions_.find(ev.peer->connectID); it != sessions_.end()) {
                    Spend(it->second.cookie);
                    Opened(it->second);
                    if (auto b = buckets_.find(it->second.address.host); b != buckets_.end())
                        b->second.lapsed = -1e9, b->second.completed = now_;
                }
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

    // A cookie: the client's address, port, nonce and key and the time slot, under a key of this
    // run's own that never leaves the server.
    uint64_t Cookie(const ENetAddress& from, const uint8_t* nonce, const uint8_t* key, int64_t slot) const {
        uint8_t in[4 + 2 + 8 + kNonceBytes + kKeyBytes];
        std::memcpy(in, &from.host, 4);
        std::memcpy(in + 4, &from.port, 2);
        std::memcpy(in + 6, &slot, 8);
        std::memcpy(in + 14, nonce, kNonceBytes);
        std::memcpy(in + 14 + kNonceBytes, key, kKeyBytes);
        uint64_t c = 0;
        static_assert(crypto_shorthash_BYTES == sizeof c && kCookieBytes == sizeof c);
        crypto_shorthash(reinterpret_cast<uint8_t*>(&c), in, sizeof in, key_.data());
        return c;
    }
    bool CookieHolds(uint64_t cookie, const ENetAddress& from, const uint8_t* nonce,
                     const uint8_t* key) const {
        const auto slot = int64_t(now_ / kCookieSlotSeconds);
        return cookie == Cookie(from, nonce, key, slot) || cookie == Cookie(from, nonce, key, slot - 1);
    }
    // A cookie whose session has completed makes no other: kept for as long as it would hold.
    void Spend(uint64_t cookie) {
        if (spent_.insert(cookie).second) spentOrder_.emplace_back(now_, cookie);
    }
    void ForgetSpent() {
        while (!spentOrder_.empty() && now_ - spentOrder_.front().first > 2 * kCookieSlotSeconds) {
            spent_.erase(spentOrder_.front().second);
            spentOrder_.pop_front();
        }
    }

    int Intercept(ENetHost* host) override {
        if (host != host_) return 1;
        uint8_t* d = host->receivedData;
        size_t n = host->receivedDataLength;
        const ENetAddress from = host->receivedAddress;
        if (IsOurs(d, n)) {
            AnswerRequest(d, n, from);
            return 1;
        }
        if (n < kMinSealed) return Refuse(stats_.refusedUnproven);
        const auto word = uint16_t(d[0] << 8 | d[1]);
        const auto peerId =
            uint16_t(word & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK));
        if (peerId == ENET_PROTOCOL_MAXIMUM_PEER_ID) return TakeConnect(host, d, n, from);
        // A connected peer's datagram: it must open under its session, for the peer ENet will
        // take it for (by slot and address, as ENet checks).
        if (peerId >= host->peerCount) return Refuse(stats_.refusedForged);
        const ENetPeer& p = host->peers[peerId];
        Session* session = p.state == ENET_PEER_STATE_DISCONNECTED || p.state == ENET_PEER_STATE_ZOMBIE ||
                                   !SameAddress(p.address, from)
                               ? nullptr
                               : FindSession(p.connectID);
        if (!session) return Refuse(stats_.refusedForged);
        if (Admit(*session, d, n, 0) != 0) return 1;
        host->receivedDataLength = n;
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
            slots_[peerId].roundTrip.Sample(d, n, p.channelCount, host->maximumPacketSize, host->serviceTime);
        held_.Hold(host->peers[peerId], host->maximumPacketSize, host->maximumWaitingData, d, n);
        return 0;
    }

    // Unconnected: only a connect sealed under a session its cookie vouches for gets through, and
    // the key exchange is spent only on a proven source within its limits.
    int TakeConnect(ENetHost* host, uint8_t* d, size_t n, const ENetAddress& from) {
        if ((d[0] << 8 & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) || n < kMinSealed + kProofBytes)
            return Refuse(stats_.refusedUnproven);
        // Opening the datagram writes over it: its proof is read first.
        Proof proof;
        std::memcpy(proof.data(), d + kPeerWordBytes + kCounterBytes, kProofBytes);
        const uint8_t* nonce = proof.data();
        const uint8_t* key = nonce + kNonceBytes;
        uint64_t cookie = 0;
        std::memcpy(&cookie, key + kKeyBytes, kCookieBytes);
        if (!CookieHolds(cookie, from, nonce, key)) return Refuse(stats_.refusedUnproven);
        if (spent_.count(cookie)) return Refuse(stats_.refusedReplayed);
        // The connect in progress, tried again: its session is known, and so is it to ENet. A
        // cookie makes one half-open place: a connect of another connect id would be another
        // ENet peer.
        if (auto it = halfOpenByCookie_.find(cookie); it != halfOpenByCookie_.end()) {
            Session* s = FindSession(it->second);
            if (!s || Admit(*s, d, n, kProofBytes) != 0) return 1;
            if (ConnectIdOf(d, n) != s->connectId) return Refuse(stats_.refusedLimits);
            host->receivedDataLength = n;
            return 0;
        }
        // The checks of the address's own counts first: under a flood most connects end at one of
        // them, before the walk over every peer.
        if (HalfOpenOf(from.host) >= options_.maxHalfOpenPerAddress) return Refuse(stats_.refusedLimits);
        const double rate = options_.connectsPerSecondPerAddress;
        Bucket& b = buckets_[from.host];
        b.tokens = b.last == 0 ? 2 * rate : std::min(2 * rate, b.tokens + (now_ - b.last) * rate);
        b.last = now_;
        if (b.tokens < 1) return Refuse(stats_.refusedLimits);
        // Seated at the rate the server keeps up with: past it the newcomer is told so before the
        // key exchange, which a server at its limit cannot spend on everyone. The client tries
        // again.
        // While seats are scarce and others wait too, each address gets one in turn: a flood from
        // one address cannot keep the others out.
        if (admission_.WaitsTurn(from.host, b.lastSeat, now_)) return WaitForSeat(nonce, from);
        size_t fromHost = 0;
        for (size_t i = 0; i < host->peerCount; ++i) {
            const ENetPeer& p = host->peers[i];
            if (p.state == ENET_PEER_STATE_DISCONNECTED || p.address.host != from.host) continue;
            // Any other connect for a live address would start a second link beside the player's.
            if (p.address.port == from.port) return Refuse(stats_.refusedLimits);
            ++fromHost;
        }
        if (fromHost >= options_.maxPeersPerAddress) return Refuse(stats_.refusedLimits);
        std::optional<uint32_t> givesWay;
        if (!HalfOpenRoom(from.host, givesWay)) return Refuse(stats_.refusedLimits);
        // One that let a place go leaves a share of the seats to the rest.
        const bool mayWait = now_ - b.lapsed < kLapsedSeconds;
        if (!admission_.Seat(now_, mayWait ? kLapsedKeeps : 0)) return WaitForSeat(nonce, from);
        b.lastSeat = now_;
        b.tokens -= 1;
        Session s;
        const struct Wipe {
            Session& s;
            ~Wipe() { sodium_memzero(&s, sizeof s); }
        } wipe{s};  // the keys stay only in the map
        // The proof names the offer this server made, unchanged, and one suite of it.
        const uint8_t offered = SuitesOffered(options_);
        const std::optional<Suite> suite = Agreed(offered, proof[kProofSuiteAt]);
        if (proof[kProofOfferAt] != offered || !suite || uint8_t(*suite) != proof[kProofSuiteAt] ||
            !ServerKeys(s, *suite, identity_, key))
            return Refuse(stats_.refusedUnproven);
        if (Admit(s, d, n, kProofBytes) != 0) return 1;
        const std::optional<uint32_t> connectId = ConnectIdOf(d, n);
        if (!connectId) return Refuse(stats_.refusedUnproven);
        // No client place for it now: told so, under its session, rather than left to try until its
        // deadline. Half-open places run out unsaid: a real client tries again until an older one
        // has had its time and gives way.
        if (const BusyReason full = Full(); full != BusyReason::None)
            return TellBusy(nonce, from, full, &s.keys.txMac), 1;
        if (sessions_.count(*connectId)) return Refuse(stats_.refusedLimits);
        if (givesWay) {
            ++stats_.refusedLimits;
            DropHalfOpen(*givesWay);
        }
        s.address = from;
        s.connectId = *connectId;
        s.cookie = cookie;
        s.created = now_;
        s.seen = sweep_;
        sessions_.emplace(*connectId, s);
        halfOpenByCookie_[cookie] = *connectId;
        AddHalfOpen(from.host, *connectId);
        host->receivedDataLength = n;
        return 0;
    }

    // The connect id of an opened datagram in ENet's form whose command is a connect.
    static std::optional<uint32_t> ConnectIdOf(const uint8_t* d, size_t n) {
        const size_t at = kPeerWordBytes + (d[0] & (ENET_PROTOCOL_HEADER_FLAG_SENT_TIME >> 8) ? 2 : 0) + 4;
        ENetProtocolConnect c;
        if (n < at + sizeof c) return std::nullopt;
        std::memcpy(&c, d + at, sizeof c);
        if ((c.header.command & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT)
            return std::nullopt;
        return uint32_t(c.connectID);
    }

    // 0: the datagram was opened in place (its length now `n`) and goes on to ENet.
    int Admit(Session& s, uint8_t* d, size_t& n, size_t clearBytes) {
        switch (Open(s, d, n, clearBytes)) {
            case Verdict::Pass:
                return 0;
            case Verdict::Replayed:
                return Refuse(stats_.refusedReplayed);
            case Verdict::Spent:
                // Ended once the service is done: ENet's peers are not to be reset from within it.
                if (s.connectId != 0) spentSessions_.push_back(s.connectId);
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
        if (count == 1 && b->data == host_->receivedData) return 0;  // opened already, its field zero
        // Sending: the checksum field holds the peer's connect id, which names its session. What
        // has no session does not leave: nothing goes unsealed.
        size_t n = 0;
        if (count > 0 && b->dataLength >= kPeerWordBytes + 4) {
            uint32_t connectId = 0;
            std::memcpy(&connectId, static_cast<const uint8_t*>(b->data) + b->dataLength - 4, 4);
            if (Session* session = FindSession(connectId)) {
                CountOut(*session, b, count);
                n = Seal(*session, {}, b, count, sealed_.data(), sealed_.size());
            }
        }
        host_->buffers[0] = {sealed_.data(), n};
        host_->bufferCount = 1;
        return 0;
    }

    static int Refuse(uint64_t& counter) {
        ++counter;
        return 1;
    }

    // A request gets a cookie, or, of another version, a refusal (which the client takes as a hint
    // only); anything else of ours is dropped unanswered. Far behind, the server still answers: a
    // cookie costs a hash, its answer is no longer than the request, and whether a newcomer is
    // seated is told to the connect that proves it, so a real client is not kept from proving it.
    void AnswerRequest(const uint8_t* d, size_t n, const ENetAddress& from) {
        if (n != kCookieRequestBytes || TypeOf(d) != kRequest) return void(++stats_.refusedUnproven);
        const uint8_t* nonce = d + kHead;
        if (VersionOf(d) != kVersion) {
            ++stats_.refusedUnproven;
            uint8_t refusal[kSignedRefusalBytes];
            return Send(from, refusal, MakeRefusal(refusal, nonce, kOtherVersion));
        }
        uint8_t reply[kCookieReplyBytes];
        PutHead(reply, kCookie);
        std::memcpy(reply + kHead, nonce, kNonceBytes);
        const uint64_t cookie = Cookie(from, nonce, nonce + kNonceBytes, int64_t(now_ / kCookieSlotSeconds));
        std::memcpy(reply + kHead + kNonceBytes, &cookie, kCookieBytes);
        std::memcpy(reply + kHead + kNonceBytes + kCookieBytes, identity_.publicKey.data(), kKeyBytes);
        reply[kCookieReplyBytes - 1] = SuitesOffered(options_);
        Send(from, reply, sizeof reply);
    }
    void Send(const ENetAddress& to, const uint8_t* d, size_t n) {
        ENetBuffer buf{const_cast<uint8_t*>(d), n};
        enet_socket_send(host_->socket, &to, &buf, 1);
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
            Spend(it->second.cookie);
            Opened(it->second);  // out of the half-open counts
            sodium_memzero(&it->second, sizeof it->second);
            EraseSession(it);
        }
        CountBusy(why);
    }

    // Said at once, where a connect refused later would leave the client to time out: naming the
    // client's nonce, and tagged under the refused session's key once the exchange is done.
    void TellBusy(const uint8_t* nonce, const ENetAddress& to, BusyReason why, const MacKey* key) {
        uint8_t refusal[kSignedRefusalBytes];
        Send(to, refusal, MakeRefusal(refusal, nonce, uint8_t(why), key));
        CountBusy(why);
    }

    // Refused a seat for now: told so only once it has waited a while (see BusyAnswers).
    int WaitForSeat(const uint8_t* nonce, const ENetAddress& from) {
        admission_.Waited(from.host, now_);
        if (!busyAnswers_.Tell(uint64_t(from.host) << 16 | from.port, now_))
            return Refuse(stats_.busyWithheld);
        TellBusy(nonce, from, BusyReason::Saturated, nullptr);
        return 1;
    }

    void CountBusy(BusyReason why) {
        ++stats_.refusedBusy;
        ++(why == BusyReason::Full     ? stats_.busyFull
           : why == BusyReason::Memory ? stats_.busyMemory
                                       : stats_.busySaturated);
    }

    // How long a half-open place may wait for its connect to complete, now.
    double HalfOpenDeadline() const {
        return admission_.Current() == Admission::Level::Closed
                   ? std::max(options_.halfOpenSeconds, kHalfOpenBehindSeconds)
                   : options_.halfOpenSeconds;
    }
    // Half-open links take any ENet peer no connected client holds: the client places while they
    // are free, and the places of their own (`maxHalfOpen`) beyond them.
    size_t FreePeers() const { return host_->peerCount > busyPeers_ ? host_->peerCount - busyPeers_ : 0; }
    size_t HalfOpenOf(enet_uint32 host) const {
        auto it = halfOpenByHost_.find(host);
        return it == halfOpenByHost_.end() ? 0 : it->second.size();
    }

    // Every peer taken, the places are shared among the addresses asking for them: the oldest
    // place of an address holding more than the newcomer's goes, once it has had a round trip's
    // time to complete; otherwise the oldest of all goes, once it has had time enough. A place a
    // real client takes lasts one round trip, while one of a flood lasts until it is pushed out:
    // with the seats a second the server gives, a flood cannot keep every place younger than that
    // from many addresses, nor hold several places from few. And a crowd of real clients
    // connecting at once (a restart) is not made to push each other out: the newest try again.
    // Where a new half-open link from `newcomer` may go: a free peer (true, no one giving way), a
    // place that gives way (true, its connect id), or none (false). Nothing is changed yet.
    bool HalfOpenRoom(enet_uint32 newcomer, std::optional<uint32_t>& givesWay) const {
        givesWay.reset();
        if (FreePeers() > 0) return true;
        const size_t mine = HalfOpenOf(newcomer);
        constexpr size_t kLooked = 64;  // places looked at, oldest first, for one that may go
        size_t looked = 0;
        for (const OrderEntry& e : halfOpenOrder_) {
            const Session* s = PlaceOf(e);
            if (!s) continue;  // gone already
            const double age = now_ - s->created;
            if (age < kHalfOpenShareSeconds || ++looked > kLooked) return false;  // the rest are younger
            if (age >= kHalfOpenGraceSeconds || HalfOpenOf(s->address.host) > mine) {
                givesWay = e.connectId;
                return true;
            }
        }
        return false;
    }
    // The half-open place an entry of the order was made for, if it is still there. A connect id
    // comes again when a connect whose place went is sent again: the entry of the first place is
    // not the second's, which stands further back.
    const Session* PlaceOf(const OrderEntry& e) const {
        auto it = sessions_.find(e.connectId);
        return it != sessions_.end() && it->second.halfOpen && it->second.created == e.created ? &it->second
                                                                                               : nullptr;
    }

    void AddHalfOpen(enet_uint32 host, uint32_t connectId) {
        halfOpenByHost_[host].push_back(connectId);
        halfOpenOrder_.push_back({connectId, now_});
        ++halfOpen_;
        ++busyPeers_;
    }

    void Opened(Session& s) {
        if (!s.halfOpen) return;
        s.halfOpen = false;
        --halfOpen_;
        halfOpenByCookie_.erase(s.cookie);
        if (auto it = halfOpenByHost_.find(s.address.host); it != halfOpenByHost_.end()) {
            std::erase(it->second, s.connectId);
            if (it->second.empty()) halfOpenByHost_.erase(it);
        }
    }

    void DropHalfOpen(uint32_t connectId) {
        auto it = sessions_.find(connectId);
        if (it == sessions_.end() || !it->second.halfOpen) return;
        Lapsed(it->second);
        for (size_t i = 0; i < host_->peerCount; ++i) {
            ENetPeer& p = host_->peers[i];
            if (p.state != ENET_PEER_STATE_DISCONNECTED && p.connectID == connectId &&
                SameAddress(p.address, it->second.address)) {
                enet_peer_reset(&p);  // never connected: nothing to tell anyone
                busyPeers_ -= busyPeers_ > 0;
            }
        }
        Opened(it->second);  // out of the half-open counts
        sodium_memzero(&it->second, sizeof it->second);
        EraseSession(it);
    }

    // Sessions whose peer sent the last counter: the link cannot go on without a nonce again.
    void EndSpentSessions() {
        for (const uint32_t connectId : std::exchange(spentSessions_, {})) {
            Session* session = FindSession(connectId);
            if (!session) continue;
            if (session->halfOpen) {
                DropHalfOpen(connectId);
                continue;
            }
            for (const Slot& slot : slots_)
                if (slot.id && slot.connectId == connectId) {
                    CutOff(slot.id, LinkCause::Refused);
                    break;
                }
        }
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
        ForgetSpent();
        busyAnswers_.Forget(now_);
        // What is older than the deadline has gone one way or the other.
        while (!halfOpenOrder_.empty()) {
            const Session* s = PlaceOf(halfOpenOrder_.front());
            if (s && now_ - s->created <= HalfOpenDeadline()) break;
            halfOpenOrder_.pop_front();
        }
        ++sweep_;
        busyPeers_ = 0;
        for (size_t i = 0; i < host_->peerCount; ++i) {
            ENetPeer& p = host_->peers[i];
            if (p.state == ENET_PEER_STATE_DISCONNECTED) continue;
            ++busyPeers_;
            Session* session = FindSession(p.connectID);
            if (!session && p.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT) {
                enet_peer_reset(&p);  // a connect no session vouches for holds no place
                --busyPeers_;
                continue;
            }
            if (!session) continue;
            if (session->halfOpen && now_ - session->created > HalfOpenDeadline()) {
                enet_peer_reset(&p);  // never connected: nothing to tell anyone
                --busyPeers_;
                continue;
            }
            session->seen = sweep_;
        }
        for (auto it = sessions_.begin(); it != sessions_.end();) {
            Session& s = it->second;
            const bool waiting = s.halfOpen && now_ - s.created <= HalfOpenDeadline();
            if (s.seen == sweep_ || waiting) {
                ++it;
                continue;
            }
            if (s.halfOpen) Lapsed(s);
            Opened(s);  // out of the half-open counts
            sodium_memzero(&s, sizeof s);
            it = EraseSession(it);
        }
    }

    // A place made before a connect of its address completed says nothing of that address now.
    void Lapsed(const Session& s) {
        if (auto it = buckets_.find(s.address.host); it != buckets_.end() && s.created > it->second.completed)
            it->second.lapsed = now_;
    }

    size_t BucketCap() const { return 4 * host_->peerCount + 1024; }
    // Buckets back at their full count go, those that mark a lapse last; the map stays bounded.
    void PruneBuckets() {
        const double most = 2 * options_.connectsPerSecondPerAddress;
        const auto full = [&](const auto& kv) {
            return kv.second.tokens + (now_ - kv.second.last) * options_.connectsPerSecondPerAddress >= most;
        };
        std::erase_if(buckets_,
                      [&](const auto& kv) { return full(kv) && now_ - kv.second.lapsed >= kLapsedSeconds; });
        if (buckets_.size() > BucketCap()) std::erase_if(buckets_, full);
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
    std::array<uint8_t, crypto_shorthash_KEYBYTES> key_{};     // for cookies
    std::unordered_map<enet_uint32, Bucket> buckets_;          // proven sources only
    std::unordered_map<uint32_t, Session> sessions_;           // by connect id
    std::unordered_map<uint64_t, uint32_t> halfOpenByCookie_;  // the connect id each cookie made
    std::unordered_set<uint64_t> spent_;                       // cookies whose session completed
    std::deque<std::pair<double, uint64_t>> spentOrder_;       // when each was spent, oldest first
    std::vector<CacheSet> sessionCache_ = std::vector<CacheSet>(size_t(1) << kCacheSetBits);
    std::unordered_map<enet_uint32, std::vector<uint32_t>> halfOpenByHost_;  // their connect ids
    std::deque<OrderEntry> halfOpenOrder_;  // oldest first; some already gone
    size_t busyPeers_ = 0;                  // ENet peers not free, as of the last sweep and since
    size_t halfOpen_ = 0;
    size_t queuedBytes_ = 0, waitingBytes_ = 0;
    uint32_t sweep_ = 0;
    uint32_t sinceFillCheck_ = 0;
    std::unique_ptr<DatagramBatch> batch_;
    Admission admission_;
    BusyAnswers busyAnswers_;
    std::array<uint8_t, ENET_PROTOCOL_MAXIMUM_MTU + kSealOverhead> sealed_{};
    std::vector<TransportEvent> pending_;
    std::vector<uint32_t> spentSessions_;  // connect ids of sessions to end after the service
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
