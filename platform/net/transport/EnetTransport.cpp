#include "platform/net/transport/EnetTransport.h"
#include "platform/net/transport/RoundTrip.h"

#include <enet/enet.h>
#include <fcntl.h>
#include <linux/sock_diag.h>
#include <sodium.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <random>
#include <unordered_map>
#include <utility>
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
// Holding the variance up keeps the first resend at 20 ms or more.
constexpr enet_uint32 kMinRttVarianceMs = 5;
// ENet doubles a resend's wait each time, without end: past a few losses in a row a reliable
// message would wait seconds, and a peer on a lossy path would reach the deadline on a handful of
// tries. Waits are held at this, so a deadline allows many tries; but never below the round trip
// itself (rtt + 4 * variance, ENet's first wait): when acknowledgements wait in a busy reader's
// socket, resending sooner than they can come back only adds datagrams to the queue that holds
// them up.
constexpr enet_uint32 kMaxResendWaitMs = 400;
constexpr double kResendCapSweepSeconds = 0.05;
// A message queued costs ENet a packet and an outgoing command beside its data (fragments more).
static_assert(kQueuedMessageOverhead >= sizeof(ENetPacket) + sizeof(ENetOutgoingCommand));

void CapResendWaits(ENetPeer* p, enet_uint32 capMs = kMaxResendWaitMs, bool belowRoundTrip = false) {
    if (enet_list_empty(&p->sentReliableCommands)) return;
    if (!belowRoundTrip)
        capMs = std::max<enet_uint32>(capMs,
                                      std::min<enet_uint32>(p->roundTripTime + 4 * p->roundTripTimeVariance,
                                                            ENET_PEER_TIMEOUT_MAXIMUM));
    for (ENetList* list : {&p->sentReliableCommands, &p->outgoingCommands})
        for (ENetListIterator it = enet_list_begin(list); it != enet_list_end(list);
             it = enet_list_next(it)) {
            auto* c = reinterpret_cast<ENetOutgoingCommand*>(it);
            c->roundTripTimeout = std::min(c->roundTripTimeout, capMs);
        }
    const auto* first = reinterpret_cast<ENetOutgoingCommand*>(enet_list_begin(&p->sentReliableCommands));
    const enet_uint32 due = first->sentTime + first->roundTripTimeout;
    if (int32_t(due - p->nextTimeout) < 0) p->nextTimeout = due;
}

// Of a gap between two services, what is past this (the process was not run, or its loop stalled)
// is not counted against a peer: what the peer sent meanwhile, its acknowledgements among them,
// waits unread in our socket, and ENet checks its deadlines and resends before it reads. The part
// below it always counts, so a loop that is only ever slow still reaches deadlines and resends.
constexpr enet_uint32 kStallMs = 100;

// How far past kStallMs the gap since `lastRead` (ENet's clock; 0: never read) has gone, or 0.
enet_uint32 LateBy(enet_uint32 lastRead) {
    const enet_uint32 gap = enet_time_get() - lastRead;
    return lastRead != 0 && gap > kStallMs ? gap - kStallMs : 0;
}

// Moves a peer's timers on by `ms`, as if the gap had not been: its deadline, its resends and its
// pings. Round trips are measured from the times datagrams carry, which this leaves alone.
void SkipGap(ENetPeer* p, enet_uint32 ms) {
    if (p->state == ENET_PEER_STATE_DISCONNECTED || p->state == ENET_PEER_STATE_ZOMBIE) return;
    for (ENetListIterator it = enet_list_begin(&p->sentReliableCommands);
         it != enet_list_end(&p->sentReliableCommands); it = enet_list_next(it))
        reinterpret_cast<ENetOutgoingCommand*>(it)->sentTime += ms;
    if (p->earliestTimeout != 0) p->earliestTimeout += ms;
    p->nextTimeout += ms;
    p->lastReceiveTime += ms;
}
constexpr double kCookieSlotSeconds = 10;  // a cookie is good for one to two slots
// What a disconnect says, in ENet's disconnect data.
constexpr enet_uint32 kByeClient = 1, kByeServer = 2, kByeCutOff = 3, kByeBusy = 4;

// The handshake, in datagrams of our own that ENet never sends: the first word would be an
// unconnected ENet header with the compression flag set, which we never use.
//   request  [kMagic][kRequest][kVersion][8-byte nonce][zeros to kCookieRequestBytes]
//   reply    [kMagic][kReply][kVersion][u32 cookie][u32 server clock][server public key]
//   busy     [kMagic][kBusy][kVersion][the request's nonce]: full or saturated, try later
//   key      [kMagic][kKey][kVersion][u32 cookie][connect id][u32 client clock][client public key]
//            [8-byte tag of all before it, under the client's sending key]
constexpr std::array<uint8_t, 6> kMagic{0xFF, 0xFF, 'V', 'D', 'R', 'C'};
constexpr uint8_t kRequest = 1, kReply = 2, kKey = 3, kBusy = 4, kVersion = 2;
constexpr size_t kHead = kMagic.size() + 2;
constexpr size_t kNonceBytes = 8, kBusyBytes = kHead + kNonceBytes;
static_assert(kBusyBytes <= kCookieRequestBytes);
// The server counts itself saturated this long after its socket last overflowed (a backlog it
// reads in the next polls is not that): meanwhile it lets no one new in, so those it serves keep
// their links.
constexpr double kSaturatedSeconds = 2;
constexpr uint32_t kFillCheckEvery = 64;  // datagrams read between looks at the socket's fill
static_assert(kCookieReplyBytes == kHead + 4 + 4 + crypto_kx_PUBLICKEYBYTES &&
              kCookieReplyBytes <= kCookieRequestBytes);
static_assert(kSessionKeyBytes == kHead + 4 + 4 + 4 + crypto_kx_PUBLICKEYBYTES + crypto_shorthash_BYTES);
// Below the server's grace for half-open links: a try's session is still there at the next.
constexpr enet_uint32 kConnectRetryMs = 200;
// A half-open link is not pushed out for a newer one before this: time enough for its connect.
constexpr double kHalfOpenGraceSeconds = 0.25;

// Session tags. ENet's clocks wrap at 2^32 ms; the upper 16 bits (about a minute each) are put in
// every tag, so a datagram played again a minute or more later no longer fits.
using ShortKey = std::array<uint8_t, crypto_shorthash_KEYBYTES>;
// A stamped datagram older than this next to the newest seen is refused; within it ENet's
// sequence numbers refuse what was seen.
constexpr int32_t kReplayWindowMs = 2000;
// How far our estimate of the other end's clock may be off (its datagrams read late).
constexpr uint32_t kEpochSlackMs = 5000;
// Failed tags a session may cost per second (and twice that at once); past that its datagrams
// are dropped unchecked, so a forger gets at most this many tries a second.
constexpr double kForgedPerSecond = 1000;

void PutBe32(uint8_t* at, uint32_t v) {
    at[0] = uint8_t(v >> 24), at[1] = uint8_t(v >> 16), at[2] = uint8_t(v >> 8), at[3] = uint8_t(v);
}
uint32_t GetBe32(const uint8_t* at) {
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}

ShortKey ShortKeyOf(const uint8_t (&sessionKey)[crypto_kx_SESSIONKEYBYTES]) {
    ShortKey k{};
    std::memcpy(k.data(), sessionKey, k.size());
    return k;
}

uint32_t TagOf(const ShortKey& key, const uint8_t* d, size_t n) {
    uint8_t out[crypto_shorthash_BYTES];
    crypto_shorthash(out, d, n, key.data());
    uint32_t t = 0;
    std::memcpy(&t, out, 4);
    return t;
}

struct Session {
    ShortKey rx{}, tx{};
    uint32_t remoteTime = 0;  // the other end's clock (ms) at its newest verified stamped datagram
    double remoteAt = 0;      // our clock (s) then
    double forgedTokens = 2 * kForgedPerSecond, forgedLast = 0;
    // Server only.
    ENetAddress address{};
    double created = 0;
    bool halfOpen = true;
    uint32_t seen = 0;          // the sweep that last found its peer
    uint16_t lastReliable = 0;  // the newest reliable sequence number sent on channel 0
    bool sentReliable = false;
};

enum class Verdict { Pass, Forged, Replayed };

// Checks one received datagram against its session, in place (ENet writes over the tag field
// afterwards anyway). `field` is what ENet puts there: the connect id, or 0 before a connection.
Verdict Open(Session& s, uint8_t* d, size_t n, uint32_t field, double now, uint32_t& tag) {
    if (n < 2) return Verdict::Forged;
    const bool stamped = d[0] & (ENET_PROTOCOL_HEADER_FLAG_SENT_TIME >> 8);
    const size_t at = stamped ? 4 : 2;
    if (n < at + 4) return Verdict::Forged;
    s.forgedTokens = std::min(2 * kForgedPerSecond, s.forgedTokens + (now - s.forgedLast) * kForgedPerSecond);
    s.forgedLast = now;
    if (s.forgedTokens < 1) return Verdict::Forged;
    std::memcpy(&tag, d + at, 4);
    const uint32_t estimate = s.remoteTime + uint32_t(std::clamp(now - s.remoteAt, 0.0, 1e6) * 1000);
    uint16_t epochs[2] = {uint16_t(estimate >> 16), 0};
    int tries = 1;
    uint32_t full = 0;
    if (stamped) {
        full = (estimate & 0xFFFF0000u) | uint32_t(d[2] << 8 | d[3]);
        const auto off = int32_t(full - estimate);
        if (off > 0x8000) full -= 0x10000;
        if (off < -0x8000) full += 0x10000;
        if (int32_t(full - s.remoteTime) < -kReplayWindowMs) return Verdict::Replayed;
        epochs[0] = uint16_t(full >> 16);
    } else if ((estimate & 0xFFFF) < kEpochSlackMs) {
        epochs[tries++] = uint16_t(epochs[0] - 1);
    } else if ((estimate & 0xFFFF) > 0x10000 - kEpochSlackMs) {
        epochs[tries++] = uint16_t(epochs[0] + 1);
    }
    bool held = false;
    for (int i = 0; i < tries && !held; ++i) {
        const uint32_t f = field ^ epochs[i];
        std::memcpy(d + at, &f, 4);
        held = TagOf(s.rx, d, n) == tag;
    }
    std::memcpy(d + at, &tag, 4);  // ENet reads it back to compare with what OnChecksum says
    if (!held) {
        s.forgedTokens -= 1;
        return Verdict::Forged;
    }
    if (stamped && int32_t(full - s.remoteTime) > 0) s.remoteTime = full, s.remoteAt = now;
    return Verdict::Pass;
}

// The tag of one datagram ENet is sending, as its buffers stand (the tag field holds the connect
// id or 0); `clock` is the sending host's service time, whose low half is the sent time.
uint32_t Seal(const ShortKey& key, const ENetBuffer* b, size_t count, uint32_t clock,
              std::array<uint8_t, ENET_PROTOCOL_MAXIMUM_MTU>& scratch) {
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) {
        if (b[i].dataLength > scratch.size() - n) return 0;
        if (b[i].dataLength == 0) continue;  // an empty message's data may be null
        std::memcpy(scratch.data() + n, b[i].data, b[i].dataLength);
        n += b[i].dataLength;
    }
    if (count == 0 || b[0].dataLength < 6) return 0;
    const size_t at = b[0].dataLength - 4;
    uint32_t f = 0;
    std::memcpy(&f, scratch.data() + at, 4);
    f ^= uint16_t(clock >> 16);
    std::memcpy(scratch.data() + at, &f, 4);
    return TagOf(key, scratch.data(), n);
}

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

double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// enet_initialize/deinitialize are process-wide; count the users.
std::mutex gInitMutex;
int gInitCount = 0;
bool AcquireEnet() {
    std::lock_guard lock(gInitMutex);
    if (gInitCount == 0 && (sodium_init() < 0 || enet_initialize() != 0)) return false;
    ++gInitCount;
    return true;
}
void ReleaseEnet() {
    std::lock_guard lock(gInitMutex);
    if (--gInitCount == 0) enet_deinitialize();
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

// ENet calls the intercept hook from inside a service call, with no pointer of ours; the
// endpoint being serviced on this thread answers it.
struct Interceptor {
    virtual int Intercept(ENetHost* host) = 0;
    virtual enet_uint32 Checksum(const ENetBuffer* buffers, size_t count) = 0;

protected:
    ~Interceptor() = default;
};
thread_local Interceptor* tActive = nullptr;

int ENET_CALLBACK OnIntercept(ENetHost* host, ENetEvent*) {
    return tActive ? tActive->Intercept(host) : 1;
}

// ENet asks for a checksum of each datagram it sends, and of each it receives (after the
// intercept hook has passed it) to compare with the one it carries.
enet_uint32 ENET_CALLBACK OnChecksum(const ENetBuffer* buffers, size_t count) {
    return tActive ? tActive->Checksum(buffers, count) : 0;
}

struct ActiveScope {
    Interceptor* previous;
    explicit ActiveScope(Interceptor* now) : previous(tActive) { tActive = now; }
    ~ActiveScope() { tActive = previous; }
};

void SetUpHost(ENetHost* h, const EnetOptions& o, uint32_t seed) {
    // The checksum field carries the session tag: see OnChecksum.
    h->checksum = OnChecksum;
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

uint32_t RandomSeed() {
    std::random_device rd;
    return rd();
}

// The bytes of one command of a datagram, the data after it among them, for the commands ENet
// handles without a change to the link; 0 for any other, or for one that runs past the datagram or
// that ENet would refuse (a channel the peer lacks, data over the largest message).
size_t PlainCommandBytes(const uint8_t* d, size_t n, size_t at, size_t channels, size_t maxPacketBytes) {
    if (at + sizeof(ENetProtocolCommandHeader) > n) return 0;
    size_t size = 0, lengthAt = 0;
    switch (d[at] & ENET_PROTOCOL_COMMAND_MASK) {
        case ENET_PROTOCOL_COMMAND_ACKNOWLEDGE:
            size = sizeof(ENetProtocolAcknowledge);
            break;
        case ENET_PROTOCOL_COMMAND_PING:
            size = sizeof(ENetProtocolPing);
            break;
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
            size = sizeof(ENetProtocolSendReliable),
            lengthAt = offsetof(ENetProtocolSendReliable, dataLength);
            break;
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
            size = sizeof(ENetProtocolSendUnreliable),
            lengthAt = offsetof(ENetProtocolSendUnreliable, dataLength);
            break;
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
            size = sizeof(ENetProtocolSendUnsequenced),
            lengthAt = offsetof(ENetProtocolSendUnsequenced, dataLength);
            break;
        default:
            return 0;
    }
    if (at + size > n) return 0;
    if (lengthAt == 0) return size;
    const size_t data = size_t(d[at + lengthAt] << 8 | d[at + lengthAt + 1]);
    if (d[at + 1] >= channels || data > maxPacketBytes || data > n - at - size) return 0;
    return size + data;
}

// Whether a datagram of a connected peer carries unreliable data and nothing else: no
// acknowledgement, no reliable command, nothing ENet would answer. Dropping it loses states only,
// which are unreliable by contract.
bool OnlyUnreliable(const ENetPeer& peer, size_t maxPacketBytes, const uint8_t* d, size_t n) {
    if (peer.state != ENET_PEER_STATE_CONNECTED || n < 2) return false;
    const auto word = uint16_t(d[0] << 8 | d[1]);
    if (word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return false;
    size_t at = 2 + (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME ? 2 : 0) + 4;
    bool any = false;
    while (at + sizeof(ENetProtocolCommandHeader) <= n) {
        const int command = d[at] & ENET_PROTOCOL_COMMAND_MASK;
        if ((command != ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE &&
             command != ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED) ||
            (d[at] & ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE))
            return false;
        const size_t bytes = PlainCommandBytes(d, n, at, peer.channelCount, maxPacketBytes);
        if (bytes == 0) return false;
        at += bytes;
        any = true;
    }
    return any;
}

// Our estimate of a peer's round trip (see RoundTripEstimate), taken from the acknowledgements
// it sends and given to ENet before each send, from which ENet times that send's resend.
class RoundTrip {
public:
    // The acknowledgements in a datagram from the other end that passed its tag, read before ENet
    // reads it; `now` is ENet's service time.
    void Sample(const uint8_t* d, size_t n, size_t channels, size_t maxPacketBytes, enet_uint32 now) {
        if (n < 2) return;
        const auto word = uint16_t(d[0] << 8 | d[1]);
        if (word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return;
        size_t at = 2 + (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME ? 2 : 0) + 4;
        while (at + sizeof(ENetProtocolCommandHeader) <= n) {
            const size_t bytes = PlainCommandBytes(d, n, at, channels, maxPacketBytes);
            if (bytes == 0) return;
            if ((d[at] & ENET_PROTOCOL_COMMAND_MASK) == ENET_PROTOCOL_COMMAND_ACKNOWLEDGE) {
                const size_t sentAt = at + offsetof(ENetProtocolAcknowledge, receivedSentTime);
                const auto ms = uint16_t(uint16_t(now) - uint16_t(d[sentAt] << 8 | d[sentAt + 1]));
                if (ms < 0x8000) estimate_.Add(std::max<double>(ms, 1));
            }
            at += bytes;
        }
    }
    // Before a send: ENet's estimate is replaced with this one, the variance held up.
    void Give(ENetPeer& peer) const {
        if (estimate_.Known()) {
            peer.roundTripTime = enet_uint32(std::ceil(estimate_.Rtt()));
            peer.roundTripTimeVariance = enet_uint32(std::ceil(estimate_.Variance()));
        }
        peer.roundTripTimeVariance = std::max(peer.roundTripTimeVariance, kMinRttVarianceMs);
    }

private:
    RoundTripEstimate estimate_;
};

// ENet acknowledges what it reads at once, in a datagram of its own, while a server's data for
// the same peer leaves a moment later at the tick's flush: per reliable datagram in, one more out.
// The acknowledgements of a datagram ENet is sure to take are held back here (their flag cleared
// before ENet reads it) and queued at the flush, so they leave with that data. (A client holding
// its own until its send grid's next flush slows the server's resends by as much: not done.)
class HeldAcknowledgements {
public:
    // `d` is a datagram from `peer` whose tag held, before ENet reads it. Commands are vouched for
    // in order, as ENet will handle them, up to the first whose handling could fail or change the
    // link (ENet acknowledges that one and the rest itself): an acknowledgement of data ENet then
    // drops would lose it.
    void Hold(ENetPeer& peer, size_t maxPacketBytes, size_t maxWaitingBytes, uint8_t* d, size_t n) {
        if (peer.state != ENET_PEER_STATE_CONNECTED || n < 8) return;
        const auto word = uint16_t(d[0] << 8 | d[1]);
        const auto session =
            uint8_t((word & ENET_PROTOCOL_HEADER_SESSION_MASK) >> ENET_PROTOCOL_HEADER_SESSION_SHIFT);
        if (!(word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) || (word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) ||
            session != peer.incomingSessionID)
            return;
        // ENet refuses data past this, checked before each command: the whole datagram fits below.
        if (peer.totalWaitingData + n >= maxWaitingBytes) return;
        const auto sentTime = uint16_t(d[2] << 8 | d[3]);
        for (size_t at = 8; at + sizeof(ENetProtocolCommandHeader) <= n;) {
            const size_t bytes = PlainCommandBytes(d, n, at, peer.channelCount, maxPacketBytes);
            if (bytes == 0) return;  // ENet's own handling from here
            uint8_t& command = d[at];
            if (command & ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE) {
                Held h{&peer, peer.connectID, {}, sentTime};
                h.command.header.command = command;
                h.command.header.channelID = d[at + 1];
                h.command.header.reliableSequenceNumber = uint16_t(d[at + 2] << 8 | d[at + 3]);
                held_.push_back(h);
                command &= uint8_t(~ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE);
            }
            at += bytes;
        }
    }

    // Queues what was held on its peers, on the links they were held for.
    void Release() {
        for (Held& h : held_)
            if ((h.peer->state == ENET_PEER_STATE_CONNECTED ||
                 h.peer->state == ENET_PEER_STATE_DISCONNECT_LATER) &&
                h.peer->connectID == h.connectId)
                enet_peer_queue_acknowledgement(h.peer, &h.command, h.sentTime);
        held_.clear();
    }

private:
    struct Held {
        ENetPeer* peer;
        uint32_t connectId;
        ENetProtocol command;
        uint16_t sentTime;
    };
    std::vector<Held> held_;
};

// ---- server -----------------------------------------------------------------------------

class EnetServer final : public ServerTransport, Interceptor {
public:
    EnetServer(ENetHost* host, uint16_t port, size_t maxClients, EnetOptions options)
        : host_(host),
          port_(port),
          maxClients_(maxClients),
          options_(std::move(options)),
          identity_(options_.identity ? *options_.identity : NewServerIdentity()),
          slots_(host->peerCount) {
        for (Slot& slot : slots_) slot.total = &queuedBytes_;
        crypto_shorthash_keygen(key_.data());
        options_.identity.reset();  // the one copy of the secret is identity_
        host_->intercept = OnIntercept;
        host_->duplicatePeers = std::max<size_t>(1, options_.maxPeersPerAddress);
    }
    ~EnetServer() override {
        ActiveScope scope(this);
        for (size_t i = 0; i < host_->peerCount; ++i)
            if (slots_[i].id) enet_peer_disconnect_now(&host_->peers[i], kByeServer);
        enet_host_flush(host_);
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
        held_.Release();  // a Poll with no Flush since the last: they go now
        now_ = NowSeconds();
        if (const enet_uint32 late = LateBy(lastRead_)) {
            ++stats_.stalls;
            for (size_t i = 0; i < host_->peerCount; ++i) SkipGap(&host_->peers[i], late);
        }
        CheckFill();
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
        st.halfOpen = halfOpen_;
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

    // The socket's fill, looked at once a Poll and every few datagrams read: past a quarter of its
    // buffer the server sheds states until it is down to a sixteenth; a drop there means it is
    // saturated, and newcomers are told so for a while.
    void CheckFill() {
        sinceFillCheck_ = 0;
        const SocketFill f = SocketFillOf(host_->socket);
        if (f.drops > stats_.socketDrops) {
            stats_.socketDrops = f.drops;
            saturatedUntil_ = now_ + kSaturatedSeconds;
        }
        shedding_ = f.queued > f.buffer / (shedding_ ? 16 : 4);
    }
    bool Behind() {
        if (++sinceFillCheck_ >= kFillCheckEvery) CheckFill();
        return shedding_;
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
    // Whether a newcomer could be given a client place now.
    bool Room() const { return Connected() < maxClients_ && HeldBytes() < options_.maxTotalBytes; }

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
                if (!Room()) {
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
            if (Behind() && OnlyUnreliable(p, host->maximumPacketSize, d, n))
                return Refuse(stats_.statesShed);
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
        if (now_ < saturatedUntil_ || !Room()) {
            // Said at once, where a connect refused later would leave the client to time out; the
            // nonce shows it answers this request. Smaller than the request, as every answer.
            uint8_t busy[kBusyBytes];
            std::memcpy(busy, d, kHead + kNonceBytes);
            busy[kMagic.size()] = kBusy;
            ENetBuffer buf{busy, sizeof busy};
            enet_socket_send(host_->socket, &from, &buf, 1);
            ++stats_.datagramsSent;
            ++stats_.refusedBusy;
            return;
        }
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
        enet_peer_disconnect_now(peer, kByeBusy);  // tagged under its session, still there
        if (auto it = sessions_.find(connectId); it != sessions_.end()) {
            Opened(it->second);  // out of the half-open counts
            sodium_memzero(&it->second, sizeof it->second);
            EraseSession(it);
        }
        ++stats_.refusedBusy;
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
    bool shedding_ = false;
    std::array<uint8_t, ENET_PROTOCOL_MAXIMUM_MTU> scratch_{};
    std::vector<TransportEvent> pending_;
    HeldAcknowledgements held_;
    TransportStats stats_;
    std::mt19937 rng_{RandomSeed()};
    uint16_t generation_ = 0;
    double now_ = 0, nextCapSweep_ = 0, saturatedUntil_ = 0;
    enet_uint32 lastRead_ = 0;  // ENet's clock at the end of the last Poll's reading (0: none yet)
    bool flushing_ = false;
};

// ---- client -----------------------------------------------------------------------------

class EnetClient final : public ClientTransport, Interceptor {
public:
    explicit EnetClient(EnetOptions options) : options_(std::move(options)), initialized_(AcquireEnet()) {}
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
        ENetAddress self{};
        const bool bind = !options_.clientBindHost.empty();
        if (bind && enet_address_set_host_ip(&self, options_.clientBindHost.c_str()) != 0) return false;
        host_ = enet_host_create(bind ? &self : nullptr, 1, kChannels, 0, 0);
        if (!host_) return false;
        SetUpHost(host_, options_, RandomSeed());
        host_->intercept = OnIntercept;
        // A key pair of this connection's own: its session keys are known to no one else.
        crypto_kx_keypair(publicKey_.data(), secretKey_.data());
        session_ = {};
        proving_ = true;
        haveCookie_ = wrongServer_ = busy_ = false;
        randombytes_buf(nonce_.data(), nonce_.size());
        nextRequest_ = 0;
        SendRequest(NowSeconds());
        return true;
    }

    void Send(Channel channel, std::span<const uint8_t> data) override {
        if (!peer_ || !connected_ || data.size() > options_.maxMessageBytes) return;
        ENetPacket* packet = enet_packet_create(data.data(), data.size(),
                                                channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        roundTrip_.Give(*peer_);
        if (packet && enet_peer_send(peer_, uint8_t(channel), packet) != 0) enet_packet_destroy(packet);
    }

    void Poll(std::vector<TransportEvent>& out) override {
        if (!host_) return;
        ActiveScope scope(this);
        if (const enet_uint32 late = LateBy(lastRead_); peer_ && late) SkipGap(peer_, late);
        {
            // One pass: it takes up to 256 datagrams, more than a client is sent between polls.
            ENetEvent ev;
            int r = enet_host_service(host_, &ev, 0);
            while (r > 0 && host_) {
                Handle(ev, out);
                r = host_ ? enet_host_check_events(host_, &ev) : 0;
            }
            if (!host_) return;
        }
        lastRead_ = enet_time_get();
        lastRead_ += lastRead_ == 0;
        if (wrongServer_ || busy_) {
            // Not the server this client was told to trust (or a key no exchange can use), or one
            // that takes no one new now.
            const LinkCause cause = busy_ ? LinkCause::Busy : LinkCause::Refused;
            Close();
            out.push_back(EndEvent(0, cause));
            return;
        }
        if (peer_ && connected_) CapResendWaits(peer_);
        const double now = NowSeconds();
        // ENet tries a connect again after half a second, then one, two, four: a try refused for
        // want of a half-open place (or that overtook its key) would wait seconds for the next.
        // Every try carries its key, so tries come often instead.
        if (peer_ && !connected_) CapResendWaits(peer_, kConnectRetryMs, true);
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
            enet_host_flush(host_);  // the connect, and its key ahead of it
        } else {
            SendRequest(now);
        }
    }

    void Flush() override {
        if (!host_) return;
        ActiveScope scope(this);
        enet_host_flush(host_);
    }

    void Disconnect() override {
        ActiveScope scope(this);
        if (peer_ && connected_) {
            // What was queued leaves first, and gets a moment to be acknowledged: ENet drops
            // whatever of a peer's data it has not handed over yet when its goodbye arrives.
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
        lastRead_ = 0;
        roundTrip_ = {};
        connected_ = proving_ = false;
        if (host_) enet_host_destroy(host_);
        host_ = nullptr;
        sodium_memzero(secretKey_.data(), secretKey_.size());
        sodium_memzero(&session_, sizeof session_);
    }

    void SendRequest(double now) {
        if (now < nextRequest_) return;
        nextRequest_ = now + kRequestRetrySeconds;
        uint8_t req[kCookieRequestBytes] = {};
        std::memcpy(req, kMagic.data(), kMagic.size());
        req[kMagic.size()] = kRequest;
        req[kMagic.size() + 1] = kVersion;
        std::memcpy(req + kHead, nonce_.data(), nonce_.size());
        ENetBuffer buf{req, sizeof req};
        enet_socket_send(host_->socket, &server_, &buf, 1);
    }

    void SendKey() {
        uint8_t key[kSessionKeyBytes];
        std::memcpy(key, kMagic.data(), kMagic.size());
        key[kMagic.size()] = kKey;
        key[kMagic.size() + 1] = kVersion;
        PutBe32(key + kHead, cookie_);
        std::memcpy(key + kHead + 4, &peer_->connectID, 4);
        PutBe32(key + kHead + 8, enet_time_get());
        std::memcpy(key + kHead + 12, publicKey_.data(), publicKey_.size());
        crypto_shorthash(key + kHead + 12 + publicKey_.size(), key, kHead + 12 + publicKey_.size(),
                         session_.tx.data());
        ENetBuffer buf{key, sizeof key};
        enet_socket_send(host_->socket, &server_, &buf, 1);
    }

    void TakeReply(const uint8_t* d, size_t n) {
        if (proving_ && !haveCookie_ && n == kBusyBytes && d[kMagic.size()] == kBusy &&
            d[kMagic.size() + 1] == kVersion && sodium_memcmp(d + kHead, nonce_.data(), nonce_.size()) == 0) {
            busy_ = true;
            return;
        }
        if (!proving_ || haveCookie_ || n != kCookieReplyBytes || d[kMagic.size()] != kReply ||
            d[kMagic.size() + 1] != kVersion)
            return;
        PublicKey server{};
        std::memcpy(server.data(), d + kHead + 8, server.size());
        uint8_t rx[crypto_kx_SESSIONKEYBYTES], tx[crypto_kx_SESSIONKEYBYTES];
        if ((options_.serverKey &&
             sodium_memcmp(options_.serverKey->data(), server.data(), server.size()) != 0) ||
            crypto_kx_client_session_keys(rx, tx, publicKey_.data(), secretKey_.data(), server.data()) != 0) {
            wrongServer_ = true;
            return;
        }
        session_.rx = ShortKeyOf(rx);
        session_.tx = ShortKeyOf(tx);
        sodium_memzero(rx, sizeof rx);
        sodium_memzero(tx, sizeof tx);
        sodium_memzero(secretKey_.data(), secretKey_.size());
        session_.remoteTime = GetBe32(d + kHead + 4);
        session_.remoteAt = session_.forgedLast = NowSeconds();
        cookie_ = GetBe32(d + kHead);
        haveCookie_ = true;
    }

    int Intercept(ENetHost* host) override {
        if (host != host_ || !SameAddress(host->receivedAddress, server_)) return 1;
        uint8_t* d = host->receivedData;
        const size_t n = host->receivedDataLength;
        if (IsOurs(d, n)) {
            TakeReply(d, n);
            return 1;
        }
        if (!peer_ || n < 2) return 1;
        const auto peerId = uint16_t((d[0] << 8 | d[1]) &
                                     ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK));
        if (peerId != 0 && peerId != ENET_PROTOCOL_MAXIMUM_PEER_ID) return 1;
        const uint32_t field = peerId == 0 ? peer_->connectID : 0;
        if (Open(session_, d, n, field, NowSeconds(), verifiedTag_) != Verdict::Pass) return 1;
        if (connected_)
            roundTrip_.Sample(d, n, peer_->channelCount, host->maximumPacketSize, host->serviceTime);
        return 0;
    }

    enet_uint32 Checksum(const ENetBuffer* b, size_t count) override {
        if (!host_) return 0;
        if (count == 1 && b->data == host_->receivedData) return verifiedTag_;
        // ENet sending its connect, the first time or again: the key goes just ahead of it, so
        // each try finds its session on the server even if an earlier key was lost or its
        // half-open place ran out meanwhile.
        if (peer_ && !connected_ && count > 0 && b->dataLength >= 2) {
            const auto* h = static_cast<const uint8_t*>(b->data);
            if ((uint16_t(h[0] << 8 | h[1]) & ENET_PROTOCOL_MAXIMUM_PEER_ID) == ENET_PROTOCOL_MAXIMUM_PEER_ID)
                SendKey();
        }
        return Seal(session_.tx, b, count, host_->serviceTime, scratch_);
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
                                          : ev.data == kByeBusy   ? LinkCause::Busy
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
    bool connected_ = false, proving_ = false, haveCookie_ = false, wrongServer_ = false, busy_ = false;
    std::array<uint8_t, kNonceBytes> nonce_{};
    uint32_t cookie_ = 0;
    double nextRequest_ = 0;
    PublicKey publicKey_{};
    std::array<uint8_t, crypto_kx_SECRETKEYBYTES> secretKey_{};
    Session session_;
    RoundTrip roundTrip_;
    uint32_t verifiedTag_ = 0;
    enet_uint32 lastRead_ = 0;  // ENet's clock at the end of the last Poll's reading (0: none yet)
    std::array<uint8_t, ENET_PROTOCOL_MAXIMUM_MTU> scratch_{};
};

}  // namespace

ServerIdentity NewServerIdentity() {
    ServerIdentity id;
    if (sodium_init() < 0) std::abort();  // no safe key without it
    crypto_kx_keypair(id.publicKey.data(), id.secretKey.data());
    return id;
}

namespace {

// Reads the key pair from an open file; the error names the file when it is not one.
std::optional<ServerIdentity> ReadIdentity(int fd, const std::string& file, std::string& error) {
    ServerIdentity id;
    struct stat st {};
    const bool statted = fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        close(fd);
        error = file + " is not a regular file; nothing was changed";
        return std::nullopt;
    }
    if ((st.st_mode & 077) != 0) {
        close(fd);
        error = file + " may be read by others: make it the owner's alone (chmod 600)";
        return std::nullopt;
    }
    const ssize_t got =
        st.st_size == ssize_t(id.secretKey.size()) ? read(fd, id.secretKey.data(), id.secretKey.size()) : -1;
    close(fd);
    if (got != ssize_t(id.secretKey.size())) {
        error = file + " is not a server key (" + std::to_string(st.st_size) + " bytes, " +
                std::to_string(id.secretKey.size()) + " expected); nothing was changed";
        return std::nullopt;
    }
    crypto_scalarmult_base(id.publicKey.data(), id.secretKey.data());
    return id;
}

}  // namespace

std::optional<ServerIdentity> LoadOrCreateServerIdentity(const std::string& folder, std::string& error) {
    namespace fs = std::filesystem;
    if (sodium_init() < 0) {
        error = "libsodium cannot start";
        return std::nullopt;
    }
    std::error_code ec;
    const fs::path dir(folder), file = dir / "server.key";
    if (folder.empty()) {
        error = "the data folder is not given";
        return std::nullopt;
    }
    if (!fs::exists(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec || !fs::is_directory(dir, ec)) {
            error = "cannot make the data folder " + folder + ": " + ec.message();
            return std::nullopt;
        }
        fs::permissions(dir, fs::perms::owner_all, ec);
    } else if (!fs::is_directory(dir, ec)) {
        error = folder + " is not a folder";
        return std::nullopt;
    }
    // Non-blocking: a pipe in the key's place is refused at once instead of waiting for a writer.
    int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) return ReadIdentity(fd, file.string(), error);
    if (errno != ENOENT) {
        error = file.string() + " cannot be read: " + std::strerror(errno);
        return std::nullopt;
    }
    // Written whole under a name of its own, then linked into place: a server starting at the
    // same moment never reads half a key, and whichever links first wins for both.
    ServerIdentity id = NewServerIdentity();
    const fs::path temp = dir / ("server.key." + std::to_string(getpid()) + ".new");
    unlink(temp.c_str());
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const bool written =
        fd >= 0 && write(fd, id.secretKey.data(), id.secretKey.size()) == ssize_t(id.secretKey.size()) &&
        fsync(fd) == 0;
    const int writeErrno = errno;
    if (fd >= 0) close(fd);
    if (!written) {
        sodium_memzero(id.secretKey.data(), id.secretKey.size());
        unlink(temp.c_str());
        error = file.string() + " cannot be written: " + std::strerror(writeErrno);
        return std::nullopt;
    }
    const bool linked = link(temp.c_str(), file.c_str()) == 0;
    const int linkErrno = errno;
    unlink(temp.c_str());
    if (linked) return id;
    sodium_memzero(id.secretKey.data(), id.secretKey.size());
    if (linkErrno != EEXIST) {
        error = file.string() + " cannot be written: " + std::strerror(linkErrno);
        return std::nullopt;
    }
    fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = file.string() + " cannot be read: " + std::strerror(errno);
        return std::nullopt;
    }
    return ReadIdentity(fd, file.string(), error);
}

std::string KeyHex(const PublicKey& key) {
    char hex[2 * sizeof(PublicKey) + 1];
    sodium_bin2hex(hex, sizeof hex, key.data(), key.size());
    return hex;
}

std::optional<PublicKey> ParseKeyHex(std::string_view hex) {
    PublicKey key{};
    size_t len = 0;
    const char* end = nullptr;
    if (hex.size() != 2 * key.size() ||
        sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &len, &end) != 0 ||
        len != key.size() || end != hex.data() + hex.size())
        return std::nullopt;
    return key;
}

std::unique_ptr<ServerTransport> ListenEnet(const std::string& host, uint16_t port, size_t maxPeers,
                                            EnetOptions options) {
    if (!AcquireEnet()) return nullptr;
    ENetAddress addr{};
    if (enet_address_set_host_ip(&addr, host.c_str()) != 0) {
        ReleaseEnet();
        return nullptr;
    }
    addr.port = port;
    // Half-open links get ENet peers of their own beyond the client slots; near ENet's limit the
    // client slots give way, since with a handful of half-open places thousands of clients
    // connecting at once would run out of tries.
    const size_t reserve = std::clamp<size_t>(options.maxHalfOpen, 1, 64);
    const size_t clients = std::clamp<size_t>(maxPeers, 1, ENET_PROTOCOL_MAXIMUM_PEER_ID - reserve);
    options.maxHalfOpen = std::clamp<size_t>(options.maxHalfOpen, 1, ENET_PROTOCOL_MAXIMUM_PEER_ID - clients);
    ENetHost* h = enet_host_create(&addr, clients + options.maxHalfOpen, kChannels, 0, 0);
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
    return std::make_unique<EnetServer>(h, bound.port, clients, std::move(options));
}

std::unique_ptr<ClientTransport> CreateEnetClient(EnetOptions options) {
    return std::make_unique<EnetClient>(std::move(options));
}

ClientTransportFactory EnetClientFactory(EnetOptions options) {
    return [options] { return CreateEnetClient(options); };
}

}  // namespace net
