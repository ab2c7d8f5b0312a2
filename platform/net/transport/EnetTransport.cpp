#include "platform/net/transport/EnetTransport.h"

#include <enet/enet.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <mutex>
#include <random>
#include <unordered_map>
#include <vector>

namespace net {

namespace {

constexpr size_t kChannels = 2;
constexpr int kServerSocketBuffer = 8 << 20;
constexpr int kServicePasses = 8;  // per Poll, each up to 256 datagrams: a flood cannot hold a Poll
constexpr double kRequestRetrySeconds = 0.2;
// The most a leaving client waits for its last data to be acknowledged; a live server answers
// long before, and a busy machine may take a tenth of a second to.
constexpr double kByeWaitSeconds = 0.5;
// ENet times a resend at rtt + 4 * variance, which on loopback is a few milliseconds: a reader
// that is a moment late (a busy thread, a slow tick) then costs resends that load everyone more.
// Holding the variance up keeps the first resend at 40 ms or more.
constexpr enet_uint32 kMinRttVarianceMs = 10;
// ENet doubles a resend's wait each time, without end: past a few losses in a row a reliable
// message would wait seconds, and a peer on a lossy path would reach the deadline on a handful of
// tries. Waits are held at this, so a deadline allows many tries.
constexpr enet_uint32 kMaxResendWaitMs = 400;
constexpr double kResendCapSweepSeconds = 0.05;

void CapResendWaits(ENetPeer* p) {
    if (enet_list_empty(&p->sentReliableCommands)) return;
    for (ENetList* list : {&p->sentReliableCommands, &p->outgoingCommands})
        for (ENetListIterator it = enet_list_begin(list); it != enet_list_end(list);
             it = enet_list_next(it)) {
            auto* c = reinterpret_cast<ENetOutgoingCommand*>(it);
            c->roundTripTimeout = std::min(c->roundTripTimeout, kMaxResendWaitMs);
        }
    const auto* first = reinterpret_cast<ENetOutgoingCommand*>(enet_list_begin(&p->sentReliableCommands));
    const enet_uint32 due = first->sentTime + first->roundTripTimeout;
    if (int32_t(due - p->nextTimeout) < 0) p->nextTimeout = due;
}  // a client's own end waits this long for its data's acks
constexpr double kCookieSlotSeconds = 10;  // a cookie is good for one to two slots
// What a disconnect says, in ENet's disconnect data.
constexpr enet_uint32 kByeClient = 1, kByeServer = 2, kByeCutOff = 3;

// The address-proving exchange, in datagrams of our own that ENet never sends: the first word
// would be an unconnected ENet header with the compression flag set, which we never use.
//   request  [kMagic][kRequest][kVersion][zeros to kCookieRequestBytes]
//   reply    [kMagic][kReply][kVersion][u32 cookie]
constexpr std::array<uint8_t, 6> kMagic{0xFF, 0xFF, 'V', 'D', 'R', 'C'};
constexpr uint8_t kRequest = 1, kReply = 2, kVersion = 1;
static_assert(kCookieReplyBytes == kMagic.size() + 2 + 4 && kCookieReplyBytes <= kCookieRequestBytes);

double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// enet_initialize/deinitialize are process-wide; count the users.
std::mutex gInitMutex;
int gInitCount = 0;
bool AcquireEnet() {
    std::lock_guard lock(gInitMutex);
    if (gInitCount == 0 && enet_initialize() != 0) return false;
    ++gInitCount;
    return true;
}
void ReleaseEnet() {
    std::lock_guard lock(gInitMutex);
    if (--gInitCount == 0) enet_deinitialize();
}

uint64_t Rotl(uint64_t x, int b) {
    return (x << b) | (x >> (64 - b));
}

// SipHash-2-4: a keyed hash, so cookies cannot be made without the server's key.
uint64_t SipHash(const std::array<uint8_t, 16>& key, const uint8_t* in, size_t len) {
    uint64_t k0 = 0, k1 = 0;
    std::memcpy(&k0, key.data(), 8);
    std::memcpy(&k1, key.data() + 8, 8);
    uint64_t v0 = 0x736f6d6570736575ULL ^ k0, v1 = 0x646f72616e646f6dULL ^ k1;
    uint64_t v2 = 0x6c7967656e657261ULL ^ k0, v3 = 0x7465646279746573ULL ^ k1;
    auto round = [&] {
        v0 += v1, v1 = Rotl(v1, 13), v1 ^= v0, v0 = Rotl(v0, 32);
        v2 += v3, v3 = Rotl(v3, 16), v3 ^= v2;
        v0 += v3, v3 = Rotl(v3, 21), v3 ^= v0;
        v2 += v1, v1 = Rotl(v1, 17), v1 ^= v2, v2 = Rotl(v2, 32);
    };
    const size_t whole = len - len % 8;
    for (size_t i = 0; i < whole; i += 8) {
        uint64_t m = 0;
        std::memcpy(&m, in + i, 8);
        v3 ^= m, round(), round(), v0 ^= m;
    }
    uint64_t b = uint64_t(len) << 56;
    for (size_t j = 0; j < len % 8; ++j) b |= uint64_t(in[whole + j]) << (8 * j);
    v3 ^= b, round(), round(), v0 ^= b;
    v2 ^= 0xff;
    round(), round(), round(), round();
    return v0 ^ v1 ^ v2 ^ v3;
}

bool IsOurs(const uint8_t* d, size_t n) {
    return n >= kMagic.size() + 2 && std::memcmp(d, kMagic.data(), kMagic.size()) == 0;
}

bool SameAddress(const ENetAddress& a, const ENetAddress& b) {
    return a.host == b.host && a.port == b.port;
}

TransportEvent DataEvent(PeerId peer, const ENetEvent& ev) {
    TransportEvent out;
    out.kind = TransportEvent::Kind::Data;
    out.peer = peer;
    out.channel = ev.channelID == 0 ? Channel::Reliable : Channel::Unreliable;
    out.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
    return out;
}

TransportEvent EndEvent(PeerId peer, LinkCause cause) {
    TransportEvent out;
    out.kind = TransportEvent::Kind::Disconnected;
    out.peer = peer;
    out.cause = cause;
    return out;
}

void SetUpHost(ENetHost* h, const EnetOptions& o, uint32_t seed) {
    // Every datagram of a connection is checked against a checksum seeded with the connection's
    // secret id, so a datagram forged from a peer's address without it is dropped.
    h->checksum = enet_crc32;
    h->maximumPacketSize = o.maxMessageBytes;
    h->maximumWaitingData = o.maxWaitingBytes;
    h->randomSeed = seed;  // connect ids come from it; ENet's own seed is the time
}

void SetUpPeer(ENetPeer* p, const EnetOptions& o) {
    const auto ms = enet_uint32(std::clamp(o.deadlineSeconds, 0.1, 3600.0) * 1000);
    enet_peer_timeout(p, 0, ms, ms);
}

// Once connected (the handshake compares the throttle settings, so not before).
void OnPeerConnected(ENetPeer* p, const EnetOptions& o) {
    SetUpPeer(p, o);
    // ENet's throttle drops unreliable packets and narrows the reliable window when round trips
    // grow: on a lossy path that starves state and slows recovery. The byte caps bound a peer.
    p->packetThrottle = p->packetThrottleLimit = ENET_PEER_PACKET_THROTTLE_SCALE;
    p->packetThrottleDeceleration = 0;
    if (o.firstSequence == 0) return;
    for (size_t c = 0; c < p->channelCount; ++c) {
        ENetChannel& ch = p->channels[c];
        ch.outgoingReliableSequenceNumber = ch.incomingReliableSequenceNumber = o.firstSequence;
        ch.outgoingUnreliableSequenceNumber = ch.incomingUnreliableSequenceNumber = o.firstSequence;
    }
    // Unsequenced groups are windowed in blocks of ENET_PEER_UNSEQUENCED_WINDOW_SIZE.
    const auto group = enet_uint16(o.firstSequence & ~(ENET_PEER_UNSEQUENCED_WINDOW_SIZE - 1));
    p->incomingUnsequencedGroup = group;
    p->outgoingUnsequencedGroup = enet_uint16(group + ENET_PEER_UNSEQUENCED_WINDOW_SIZE - 24);
    std::memset(p->unsequencedWindow, 0, sizeof p->unsequencedWindow);
}

// ENet calls the intercept hook from inside a service call, with no pointer of ours; the
// endpoint being serviced on this thread answers it.
struct Interceptor {
    virtual int Intercept(ENetHost* host) = 0;

protected:
    ~Interceptor() = default;
};
thread_local Interceptor* tActive = nullptr;

int ENET_CALLBACK OnIntercept(ENetHost* host, ENetEvent*) {
    return tActive ? tActive->Intercept(host) : 1;
}

struct ActiveScope {
    Interceptor* previous;
    explicit ActiveScope(Interceptor* now) : previous(tActive) { tActive = now; }
    ~ActiveScope() { tActive = previous; }
};

uint32_t RandomSeed() {
    std::random_device rd;
    return rd();
}

// ---- server -----------------------------------------------------------------------------

class EnetServer final : public ServerTransport, Interceptor {
public:
    EnetServer(ENetHost* host, uint16_t port, EnetOptions options)
        : host_(host), port_(port), options_(options), slots_(host->peerCount) {
        std::random_device rd;
        for (auto& b : key_) b = uint8_t(rd());
        host_->intercept = OnIntercept;
        host_->duplicatePeers = std::max<size_t>(1, options_.maxPeersPerAddress);
    }
    ~EnetServer() override {
        for (size_t i = 0; i < host_->peerCount; ++i)
            if (slots_[i].id) enet_peer_disconnect_now(&host_->peers[i], kByeServer);
        enet_host_flush(host_);
        enet_host_destroy(host_);  // frees the packets, which still count against slots_
        ReleaseEnet();
    }

    void Send(PeerId id, Channel channel, std::span<const uint8_t> data) override {
        ENetPeer* peer = Find(id);
        if (!peer || data.size() > options_.maxMessageBytes) return;
        Slot& slot = slots_[id & 0xffff];
        if (slot.queuedBytes + data.size() > options_.maxQueuedBytes)
            return CutOff(id, LinkCause::OverCapacity);
        const enet_uint32 flags =
            channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
        ENetPacket* packet = enet_packet_create(data.data(), data.size(), flags);
        if (!packet) return;
        packet->userData = &slot;
        packet->freeCallback = OnPacketFree;
        slot.queuedBytes += packet->dataLength;
        peer->roundTripTimeVariance = std::max(peer->roundTripTimeVariance, kMinRttVarianceMs);
        if (enet_peer_send(peer, uint8_t(channel), packet) != 0) enet_packet_destroy(packet);
    }

    void Poll(std::vector<TransportEvent>& out, int timeoutMs) override {
        for (auto& ev : pending_) out.push_back(std::move(ev));
        pending_.clear();
        ActiveScope scope(this);
        now_ = NowSeconds();
        ENetEvent ev;
        auto wait = enet_uint32(std::max(timeoutMs, 0));
        for (int pass = 0; pass < kServicePasses; ++pass) {
            int r = enet_host_service(host_, &ev, wait);
            while (r > 0) {
                Handle(ev, out);
                r = enet_host_check_events(host_, &ev);
            }
            wait = 0;
            enet_uint32 cond = ENET_SOCKET_WAIT_RECEIVE;
            if (r < 0 || enet_socket_wait(host_->socket, &cond, 0) != 0 || !(cond & ENET_SOCKET_WAIT_RECEIVE))
                break;
        }
        TakeCounts();
        if (now_ >= nextCapSweep_) {
            nextCapSweep_ = now_ + kResendCapSweepSeconds;
            for (size_t i = 0; i < host_->peerCount; ++i)
                if (slots_[i].id) CapResendWaits(&host_->peers[i]);
        }
        for (auto& e : pending_) out.push_back(std::move(e));
        pending_.clear();
        if (buckets_.size() > 4 * host_->peerCount + 1024) PruneBuckets();
    }

    void Flush() override {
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
        TakeCounts();
    }

    void DisconnectPeer(PeerId id) override {
        ENetPeer* peer = Find(id);
        if (!peer) return;
        enet_peer_disconnect_later(peer, kByeServer);
        peer->data = nullptr;
        slots_[id & 0xffff].id = 0;
    }

    uint16_t Port() const override { return port_; }

    TransportStats Stats() const override {
        TransportStats st = stats_;
        for (size_t i = 0; i < host_->peerCount; ++i) {
            if (host_->peers[i].state != ENET_PEER_STATE_DISCONNECTED) ++st.peers;  // half-open ones too
            st.bufferedBytes += slots_[i].queuedBytes + host_->peers[i].totalWaitingData;
            st.resent += host_->peers[i].packetsLost;
        }
        return st;
    }

private:
    struct Slot {
        PeerId id = 0;  // 0: no live connection; else the generation in the high half, the index below
        size_t queuedBytes = 0;
    };
    struct Bucket {
        double tokens = 0, last = 0;
    };

    static void ENET_CALLBACK OnPacketFree(ENetPacket* packet) {
        auto* slot = static_cast<Slot*>(packet->userData);
        if (slot) slot->queuedBytes -= std::min(slot->queuedBytes, packet->dataLength);
    }

    ENetPeer* Find(PeerId id) {
        const size_t index = id & 0xffff;
        if (!id || index >= slots_.size() || slots_[index].id != id) return nullptr;
        return &host_->peers[index];
    }

    void CutOff(PeerId id, LinkCause cause) {
        ENetPeer* peer = Find(id);
        if (!peer) return;
        slots_[id & 0xffff].id = 0;
        peer->data = nullptr;
        enet_peer_disconnect_now(peer, kByeCutOff);  // frees what was queued for it at once
        ++stats_.cutOff;
        pending_.push_back(EndEvent(id, cause));
    }

    void Handle(ENetEvent& ev, std::vector<TransportEvent>& out) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                const size_t index = size_t(ev.peer - host_->peers);
                generation_ = uint16_t(generation_ + 1) ? uint16_t(generation_ + 1) : 1;
                const PeerId id = PeerId(generation_) << 16 | PeerId(index);
                slots_[index].id = id;
                ev.peer->data = reinterpret_cast<void*>(uintptr_t(id));
                OnPeerConnected(ev.peer, options_);
                out.push_back({TransportEvent::Kind::Connected, id, Channel::Reliable, {}});
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                const auto id = PeerId(uintptr_t(ev.peer->data));
                ev.peer->data = nullptr;
                const size_t index = size_t(ev.peer - host_->peers);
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
        return uint32_t(SipHash(key_, in, sizeof in));
    }

    int Intercept(ENetHost* host) override {
        if (host != host_) return 1;
        const uint8_t* d = host->receivedData;
        const size_t n = host->receivedDataLength;
        const ENetAddress from = host->receivedAddress;
        if (IsOurs(d, n)) {
            AnswerRequest(d, n, from);
            return 1;
        }
        if (n < 2) return 1;
        const auto word = uint16_t(d[0] << 8 | d[1]);
        const auto peerId =
            uint16_t(word & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK));
        // A connected peer's datagram: ENet checks its address and its checksum.
        if (peerId != ENET_PROTOCOL_MAXIMUM_PEER_ID) return 0;
        // Unconnected: only a proven connect gets through.
        const size_t at = 2 + (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME ? 2 : 0) + 4;
        ENetProtocolConnect c;
        if ((word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) || n < at + sizeof c)
            return Refuse(stats_.refusedUnproven);
        std::memcpy(&c, d + at, sizeof c);
        if ((c.header.command & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT)
            return Refuse(stats_.refusedUnproven);
        const uint32_t cookie = ENET_NET_TO_HOST_32(c.data);
        const auto slot = int64_t(now_ / kCookieSlotSeconds);
        if (cookie != Cookie(from, slot) && cookie != Cookie(from, slot - 1))
            return Refuse(stats_.refusedUnproven);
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
        const double rate = options_.connectsPerSecondPerAddress;
        Bucket& b = buckets_[from.host];
        b.tokens = b.last == 0 ? 2 * rate : std::min(2 * rate, b.tokens + (now_ - b.last) * rate);
        b.last = now_;
        if (b.tokens < 1) return Refuse(stats_.refusedLimits);
        b.tokens -= 1;
        return 0;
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
        uint8_t reply[kCookieReplyBytes];
        std::memcpy(reply, kMagic.data(), kMagic.size());
        reply[kMagic.size()] = kReply;
        reply[kMagic.size() + 1] = kVersion;
        const uint32_t cookie = ENET_HOST_TO_NET_32(Cookie(from, int64_t(now_ / kCookieSlotSeconds)));
        std::memcpy(reply + kMagic.size() + 2, &cookie, 4);
        ENetBuffer buf{reply, sizeof reply};
        enet_socket_send(host_->socket, &from, &buf, 1);
        ++stats_.datagramsSent;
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
    EnetOptions options_;
    std::vector<Slot> slots_;  // by ENet peer index; never resized (packets point into it)
    std::array<uint8_t, 16> key_{};
    std::unordered_map<enet_uint32, Bucket> buckets_;  // proven sources only
    std::vector<TransportEvent> pending_;
    TransportStats stats_;
    std::mt19937 rng_{RandomSeed()};
    uint16_t generation_ = 0;
    double now_ = 0, nextCapSweep_ = 0;
};

// ---- client -----------------------------------------------------------------------------

class EnetClient final : public ClientTransport, Interceptor {
public:
    explicit EnetClient(EnetOptions options) : options_(options), initialized_(AcquireEnet()) {}
    ~EnetClient() override {
        Disconnect();
        if (initialized_) ReleaseEnet();
    }

    bool Connect(const std::string& host, uint16_t port) override {
        Disconnect();
        if (!initialized_) return false;
        server_ = {};
        if (enet_address_set_host_ip(&server_, host.c_str()) != 0 &&
            enet_address_set_host(&server_, host.c_str()) != 0)
            return false;
        server_.port = port;
        // A fresh host, so a fresh port: the server never mistakes a new connection for the old.
        host_ = enet_host_create(nullptr, 1, kChannels, 0, 0);
        if (!host_) return false;
        SetUpHost(host_, options_, RandomSeed());
        host_->intercept = OnIntercept;
        proving_ = true;
        haveCookie_ = false;
        nextRequest_ = 0;
        SendRequest(NowSeconds());
        return true;
    }

    void Send(Channel channel, std::span<const uint8_t> data) override {
        if (!peer_ || !connected_ || data.size() > options_.maxMessageBytes) return;
        ENetPacket* packet = enet_packet_create(data.data(), data.size(),
                                                channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (packet && enet_peer_send(peer_, uint8_t(channel), packet) != 0) enet_packet_destroy(packet);
    }

    void Poll(std::vector<TransportEvent>& out) override {
        if (!host_) return;
        {
            // One pass: it takes up to 256 datagrams, more than a client is sent between polls.
            ActiveScope scope(this);
            ENetEvent ev;
            int r = enet_host_service(host_, &ev, 0);
            while (r > 0 && host_) {
                Handle(ev, out);
                r = host_ ? enet_host_check_events(host_, &ev) : 0;
            }
            if (!host_) return;
        }
        if (peer_ && connected_) CapResendWaits(peer_);
        if (!proving_) return;
        if (haveCookie_) {
            proving_ = false;
            peer_ = enet_host_connect(host_, &server_, kChannels, cookie_);
            if (!peer_) {
                Close();
                out.push_back(EndEvent(0, LinkCause::Refused));
                return;
            }
            SetUpPeer(peer_, options_);
            enet_host_flush(host_);
        } else {
            SendRequest(NowSeconds());
        }
    }

    void Flush() override {
        if (host_) enet_host_flush(host_);
    }

    void Disconnect() override {
        if (peer_ && connected_) {
            // What was queued leaves first, and gets a moment to be acknowledged: ENet drops
            // whatever of a peer's data it has not handed over yet when its goodbye arrives.
            ActiveScope scope(this);
            enet_host_flush(host_);
            const double until = NowSeconds() + kByeWaitSeconds;
            ENetEvent ev;
            while (peer_ && InFlight() && NowSeconds() < until) {
                const int r = enet_host_service(host_, &ev, 2);
                if (r < 0) break;
                if (r > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
                if (r > 0 && ev.type == ENET_EVENT_TYPE_DISCONNECT) peer_ = nullptr;
            }
        }
        if (peer_) enet_peer_disconnect_now(peer_, kByeClient);
        Close();
    }

private:
    bool InFlight() const {
        return !enet_list_empty(&peer_->sentReliableCommands) || !enet_list_empty(&peer_->outgoingCommands);
    }

    void Close() {
        peer_ = nullptr;
        connected_ = proving_ = false;
        if (host_) enet_host_destroy(host_);
        host_ = nullptr;
    }

    void SendRequest(double now) {
        if (now < nextRequest_) return;
        nextRequest_ = now + kRequestRetrySeconds;
        uint8_t req[kCookieRequestBytes] = {};
        std::memcpy(req, kMagic.data(), kMagic.size());
        req[kMagic.size()] = kRequest;
        req[kMagic.size() + 1] = kVersion;
        ENetBuffer buf{req, sizeof req};
        enet_socket_send(host_->socket, &server_, &buf, 1);
    }

    int Intercept(ENetHost* host) override {
        if (host != host_ || !SameAddress(host->receivedAddress, server_)) return 1;
        const uint8_t* d = host->receivedData;
        const size_t n = host->receivedDataLength;
        if (!IsOurs(d, n)) return 0;
        if (proving_ && n == kCookieReplyBytes && d[kMagic.size()] == kReply &&
            d[kMagic.size() + 1] == kVersion) {
            uint32_t c = 0;
            std::memcpy(&c, d + kMagic.size() + 2, 4);
            cookie_ = ENET_NET_TO_HOST_32(c);
            haveCookie_ = true;
        }
        return 1;
    }

    void Handle(ENetEvent& ev, std::vector<TransportEvent>& out) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (ev.peer != peer_) break;
                connected_ = true;
                OnPeerConnected(peer_, options_);
                out.push_back({TransportEvent::Kind::Connected, 0, Channel::Reliable, {}});
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                if (ev.peer != peer_) break;
                out.push_back(EndEvent(0, ev.data == kByeServer   ? LinkCause::Closed
                                          : ev.data == kByeCutOff ? LinkCause::OverCapacity
                                                                  : LinkCause::TimedOut));
                Close();
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                if (ev.peer == peer_) out.push_back(DataEvent(0, ev));
                enet_packet_destroy(ev.packet);
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }

    EnetOptions options_;
    bool initialized_;
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    ENetAddress server_{};
    bool connected_ = false, proving_ = false, haveCookie_ = false;
    uint32_t cookie_ = 0;
    double nextRequest_ = 0;
};

}  // namespace

std::unique_ptr<ServerTransport> ListenEnet(const std::string& host, uint16_t port, size_t maxPeers,
                                            EnetOptions options) {
    if (!AcquireEnet()) return nullptr;
    ENetAddress addr{};
    if (enet_address_set_host_ip(&addr, host.c_str()) != 0) {
        ReleaseEnet();
        return nullptr;
    }
    addr.port = port;
    ENetHost* h = enet_host_create(&addr, std::clamp<size_t>(maxPeers, 1, ENET_PROTOCOL_MAXIMUM_PEER_ID),
                                   kChannels, 0, 0);
    if (!h) {
        ReleaseEnet();
        return nullptr;
    }
    SetUpHost(h, options, RandomSeed());
    // Room for a few slow ticks' worth of datagrams from thousands of clients (the kernel caps it).
    enet_socket_set_option(h->socket, ENET_SOCKOPT_RCVBUF, kServerSocketBuffer);
    enet_socket_set_option(h->socket, ENET_SOCKOPT_SNDBUF, kServerSocketBuffer);
    ENetAddress bound{};
    enet_socket_get_address(h->socket, &bound);
    return std::make_unique<EnetServer>(h, bound.port, options);
}

std::unique_ptr<ClientTransport> CreateEnetClient(EnetOptions options) {
    return std::make_unique<EnetClient>(options);
}

ClientTransportFactory EnetClientFactory(EnetOptions options) {
    return [options] { return CreateEnetClient(options); };
}

}  // namespace net
