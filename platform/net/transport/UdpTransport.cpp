/*
 * Carries messages between one server and many clients over UDP, on a reliable ordered channel and
 * an unreliable one. A Link holds the protocol state for one peer and touches no socket: Queue
 * stores messages, Pump turns them into datagrams for a callback, and Receive takes in datagrams
 * and hands over whole messages. UdpServer keeps a Link per occupied slot and batches its system
 * calls, while UdpClient owns one Link at a time. Send only queues and Flush puts new messages on
 * the wire; Poll must be called regularly, because it reads the socket and drives handshake
 * retries, resends, keep-alives and timeouts. Nothing is locked, so calls on one transport must
 * not overlap.
 */
#include "platform/net/transport/UdpTransport.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace net {

namespace {

// Datagrams, little-endian:
//   connect  [kMagic][Kind::Connect][kLinkVersion][u64 nonce]
//   accept   [kMagic][Kind::Accept][u64 nonce][u16 slot][u32 token]
//   data     [kMagic][Kind::Data][u16 slot][u32 token][u32 ackNext][u32 ackBits] frames...
//   close    [kMagic][Kind::Close][u16 slot][u32 token]
// The slot finds the server's link at once; the token, random per connection, must match.
// Frames: reliable [Frame::Reliable or Frame::ReliableMore][u32 seq][u16 len][bytes] (a message
// longer than one chunk is cut into chunks, all but the last marked "more"; an unreliable
// message too big for one datagram goes this way too, flagged so that it arrives as sent);
// unreliable [Frame::Unreliable][u16 seq][u16 len][bytes].
// ackNext is the first reliable sequence number not yet received; bit i of ackBits says that
// ackNext + 1 + i has arrived out of order.
using Buffer = std::vector<uint8_t>;

constexpr uint8_t kMagic = 0xD7;
constexpr uint8_t kLinkVersion = 1;
enum class Kind : uint8_t { Connect = 1, Accept = 2, Data = 3, Close = 4 };
enum class Frame : uint8_t { Reliable = 1, Unreliable = 2, ReliableMore = 3 };
// On a reliable frame: the message was sent unreliable but was too big for one datagram.
constexpr uint8_t kUnreliableFlag = 0x80;

constexpr size_t kDatagramBytes = 1200;  // fits the path MTU of any sane network
// 16 bytes. This must equal what Pump's `open` writes, because `close` takes a datagram of this
// size or less to hold no frames.
constexpr size_t kDataHeaderBytes = 2 + 2 + 4 + 4 + 4;
constexpr size_t kReliableHeaderBytes = 1 + 4 + 2, kUnreliableHeaderBytes = 1 + 2 + 2;
// 1200 - 16 - 7 = 1177, so a full chunk with its headers fills a datagram exactly.
constexpr size_t kChunkBytes = kDatagramBytes - kDataHeaderBytes - kReliableHeaderBytes;
static_assert(kChunkBytes == kUdpMessageBytesPerDatagram);
// Sender and receiver both rely on this: the sender stays within it so that the receiver has no
// reason to discard a frame as too far ahead.
constexpr uint32_t kWindow = 1024;  // reliable frames in flight, and kept out of order
// An acknowledgement waits this long for a datagram to ride on: longer than a client's state
// interval, so that it goes with the next write instead of in a datagram of its own.
constexpr double kAckDelay = 0.07;
// Limits for the resend timeout, in seconds; the initial value holds until the first round trip is
// measured.
constexpr double kMinRto = 0.05, kMaxRto = 2, kInitialRto = 0.2;
constexpr double kConnectRetry = 0.2;
constexpr double kNever = 1e300;
constexpr double kTimerSweep = 0.025;  // how often the server checks every link's timers (cold memory)
constexpr size_t kBatch = 64;          // datagrams per recvmmsg/sendmmsg call
constexpr int kServerSocketBuffer = 8 << 20;

double NowSeconds() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set, so timeouts and resend times
    // stay valid. Only differences between two values mean anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The wire is little-endian, as are the machines this runs on, so fields are copied as they are.
static_assert(std::endian::native == std::endian::little);

template <typename T>
requires std::is_arithmetic_v<T>
void Put(Buffer& b, T v) {
    const size_t at = b.size();
    b.resize(at + sizeof v);
    std::memcpy(b.data() + at, &v, sizeof v);
}

// One datagram being built, in place.
struct Datagram {
    // Neither Put checks for space. Link::Pump makes sure of it first by calling `room` with the
    // size of the whole frame.
    uint8_t bytes[kDatagramBytes];
    size_t size = 0;
    template <typename T>
    requires std::is_arithmetic_v<T>
    void Put(T v) {
        std::memcpy(bytes + size, &v, sizeof v);
        size += sizeof v;
    }
    void Put(std::span<const uint8_t> s) {
        std::memcpy(bytes + size, s.data(), s.size());
        size += s.size();
    }
    std::span<const uint8_t> View() const { return {bytes, size}; }
};

// Bounds-checked reads of a received datagram.
struct Reader {
    const uint8_t* p;
    size_t left;
    bool ok = true;
    // Reads an n-byte little-endian integer, n at most 8: the bytes land in the low end of a
    // zeroed value, so 34 12 gives 0x1234. After one failed read all later ones return 0 or an
    // empty span, so a caller can read several fields and test `ok` once.
    uint64_t Get(size_t n) {
        if (!ok || left < n) {
            ok = false;
            return 0;
        }
        uint64_t v = 0;
        std::memcpy(&v, p, n);
        p += n;
        left -= n;
        return v;
    }
    // The span points into the received datagram, so it must be used or copied before that buffer
    // is filled again.
    std::span<const uint8_t> Take(size_t n) {
        if (!ok || left < n) {
            ok = false;
            return {};
        }
        std::span<const uint8_t> s(p, n);
        p += n;
        left -= n;
        return s;
    }
};

// Compares by signed distance, so the order survives wraparound: 0xffffffff comes before 1, as the
// difference is -2. It holds while the two numbers are less than 2^31 apart.
bool SeqBefore(uint32_t a, uint32_t b) {
    return int32_t(a - b) < 0;
}

// Zero is excluded because the client ignores an accept whose token is 0.
uint32_t RandomNonZero(std::mt19937_64& rng) {
    uint32_t v = 0;
    while (v == 0) v = uint32_t(rng());
    return v;
}

// One end of a connection: reliability, ordering and acknowledgements for one peer.
class Link {
public:
    explicit Link(const UdpOptions& options) : options_(options) {}

    uint16_t slot = 0;   // where the server keeps this link
    uint32_t token = 0;  // chosen by the server; every datagram after the handshake carries it
    // lastSent starts far in the past, so the first Pump finds a keep-alive due and sends at once.
    double lastHeard = 0, lastSent = -1e9;

    // Cuts the message into chunks with consecutive sequence numbers. With 1177-byte chunks, 3000
    // bytes become 1177 and 1177 marked ReliableMore, then 646 marked Reliable. The receiver joins
    // chunks purely by sequence order, so those of one message must be queued without another
    // message between them.
    void QueueReliable(std::span<const uint8_t> data, bool sentUnreliable) {
        do {
            const size_t n = std::min(data.size(), kChunkBytes);
            Pending p;
            p.seq = nextSeq_++;
            p.type = uint8_t(n < data.size() ? Frame::ReliableMore : Frame::Reliable) |
                     (sentUnreliable ? kUnreliableFlag : 0);
            p.bytes.assign(data.begin(), data.begin() + ptrdiff_t(n));
            // Counted from queueing, not from sending, so frames still waiting for the window also
            // count towards Overloaded.
            unackedBytes_ += n;
            inFlight_.push_back(std::move(p));
            data = data.subspan(n);
        } while (!data.empty());
    }
    void Queue(Channel ch, std::span<const uint8_t> data) {
        // Too big for one datagram: it goes reliably, in chunks, rather than not at all.
        if (ch == Channel::Reliable ||
            data.size() > kDatagramBytes - kDataHeaderBytes - kUnreliableHeaderBytes)
            return QueueReliable(data, ch == Channel::Unreliable);
        // Lengths and bytes are kept in parallel; Pump walks both in the same order to split the
        // messages again. A length fits 16 bits because the check above limits it to 1179.
        unreliableBytes_.insert(unreliableBytes_.end(), data.begin(), data.end());
        unreliableLens_.push_back(uint16_t(data.size()));
    }
    // The link only reports this. The server checks it after each data datagram from the peer, the
    // client on each Poll, and both then end the connection.
    bool Overloaded() const { return unackedBytes_ > options_.maxUnackedBytes; }
    // Unreliable messages get no acknowledgement; for them it is enough that Pump has sent them
    // and emptied the list.
    bool AllAcked() const { return inFlight_.empty() && unreliableLens_.empty(); }

    // Builds the datagrams due now (new frames, resends, an acknowledgement that has waited
    // long enough, a keep-alive) and hands each to `send`.
    template <typename Send>
    void Pump(double now, bool timersOnly, Send&& send) {
        // The server sweeps every link often; most have nothing due.
        const bool resendDue = timersOnly && HasResendDue(now);
        if (timersOnly && !resendDue && unreliableLens_.empty() && !ackDue_ &&
            now - lastSent < options_.keepAliveSeconds)
            return;
        // Sharing one buffer between links works because both `send` callbacks are done with the
        // bytes on return: the server copies them into its batch, the client passes them to the
        // kernel.
        static thread_local Datagram dg;  // one datagram at a time, built in place
        dg.size = 0;
        auto open = [&] {
            dg.size = 0;
            dg.Put(kMagic);
            dg.Put(uint8_t(Kind::Data));
            dg.Put(slot);
            dg.Put(token);
            // Each data datagram carries the current acknowledgement, which is why sending any of
            // them clears ackDue_.
            dg.Put(recvNext_);
            dg.Put(AckBits());
        };
        auto close = [&] {
            if (dg.size <= kDataHeaderBytes) return;
            send(dg.View());
            lastSent = now;
            ackDue_ = false;
            dg.size = 0;
        };
        // Ensures an open datagram with n bytes free, sending the current one first if needed. A
        // frame is therefore not split across datagrams.
        auto room = [&](size_t n) {
            if (dg.size > 0 && dg.size + n > kDatagramBytes) close();
            if (dg.size == 0) open();
        };
        if (!timersOnly || resendDue) {
            // The window starts at the oldest unacknowledged frame. The receiver's recvNext_ is at
            // or beyond that frame, so whatever is sent below this limit falls inside its window
            // too.
            const uint32_t limit = inFlight_.empty() ? nextSeq_ : inFlight_.front().seq + kWindow;
            for (Pending& p : inFlight_) {
                if (!SeqBefore(p.seq, limit)) break;
                // Skips frames the peer already holds out of order and frames whose resend time
                // has not come. A frame with no sends yet goes out regardless of the time.
                if (p.acked || (p.sends > 0 && now < p.resendAt)) continue;
                room(kReliableHeaderBytes + p.bytes.size());
                dg.Put(p.type);
                dg.Put(p.seq);
                dg.Put(uint16_t(p.bytes.size()));
                dg.Put(p.bytes);
                p.sentAt = now;
                // The wait doubles with each send, up to 32 times, and is capped at kMaxRto. With
                // rto_ at 0.2 the waits are 0.2, 0.4, 0.8, 1.6 and then 2 seconds.
                p.resendAt = now + std::min(kMaxRto, rto_ * double(1u << std::min(p.sends, 5u)));
                // Must stay no later than the earliest resend, or HasResendDue would skip its scan
                // and miss a frame.
                nextResendAt_ = std::min(nextResendAt_, p.resendAt);
                ++p.sends;
            }
        }
        // Unreliable messages go out once, whatever the timers say, and are then forgotten. They
        // follow the reliable frames and share the last datagram if there is room.
        std::span<const uint8_t> u = unreliableBytes_;
        for (uint16_t len : unreliableLens_) {
            room(kUnreliableHeaderBytes + len);
            dg.Put(uint8_t(Frame::Unreliable));
            dg.Put(unreliableSeq_++);
            dg.Put(len);
            dg.Put(u.first(len));
            u = u.subspan(len);
        }
        unreliableBytes_.clear();
        unreliableLens_.clear();
        close();
        // Runs after the frames have gone out: if any datagram was sent above, ackDue_ is already
        // false and lastSent is now, so no separate acknowledgement follows.
        const bool ackWaited = ackDue_ && now - ackSince_ >= kAckDelay;
        if (ackWaited || now - lastSent >= options_.keepAliveSeconds) {
            open();
            send(dg.View());
            lastSent = now;
            ackDue_ = false;
        }
    }

    // Takes a data datagram's acknowledgement and frames; `deliver` gets each whole message.
    // A datagram that does not parse is dropped whole, with nothing of it applied. False only
    // when the peer broke the protocol (a message over the size limit).
    template <typename Deliver>
    bool Receive(Reader r, double now, Deliver&& deliver) {
        // The check works on a copy of the reader, so the position here is unchanged. Having
        // passed it, the reads below cannot run out of bytes.
        if (!WellFormed(r)) return true;
        lastHeard = now;
        const auto ackNext = uint32_t(r.Get(4));
        const auto ackBits = uint32_t(r.Get(4));
        TakeAck(ackNext, ackBits, now);
        while (r.left > 0) {
            const auto type = uint8_t(r.Get(1));
            const auto kind = Frame(type & ~kUnreliableFlag);
            if (kind == Frame::Unreliable) {
                const auto seq = uint16_t(r.Get(2));
                auto bytes = r.Take(size_t(r.Get(2)));
                // Accepts only messages newer than the last one, so duplicates and late arrivals
                // are dropped. The signed 16-bit distance handles wraparound: after 65535, number
                // 2 is 3 ahead and is accepted.
                if (!haveUnreliable_ || int16_t(uint16_t(seq - lastUnreliable_)) > 0) {
                    haveUnreliable_ = true;
                    lastUnreliable_ = seq;
                    deliver(Channel::Unreliable, bytes);
                }
                continue;
            }
            const auto seq = uint32_t(r.Get(4));
            auto bytes = r.Take(size_t(r.Get(2)));
            // Set before the duplicate check on purpose. A repeated frame often means that the
            // earlier acknowledgement was lost, and without a new one the peer would go on
            // resending. ackSince_ keeps the time of the first frame waiting.
            if (!ackDue_) ackSince_ = now;
            ackDue_ = true;
            // Drops frames already taken and those beyond the window, which bounds how much early_
            // can hold.
            if (SeqBefore(seq, recvNext_) || uint32_t(seq - recvNext_) >= kWindow) continue;
            // Frames that are in order pass through early_ as well, so one loop handles both
            // cases. try_emplace keeps the first copy if a frame arrives twice.
            early_.try_emplace(seq, Chunk{type, Buffer(bytes.begin(), bytes.end())});
            // Takes frames for as long as the next expected one is present. If 5 is expected and 6
            // and 7 are waiting, the arrival of 5 releases all three and recvNext_ becomes 8.
            for (auto it = early_.find(recvNext_); it != early_.end(); it = early_.find(recvNext_)) {
                partial_.insert(partial_.end(), it->second.bytes.begin(), it->second.bytes.end());
                const uint8_t chunkType = it->second.type;
                early_.erase(it);
                ++recvNext_;
                // Checked after each chunk, so a message that has no end cannot grow partial_
                // without limit.
                if (partial_.size() > options_.maxMessageBytes) return false;
                if (Frame(chunkType & ~kUnreliableFlag) == Frame::ReliableMore) continue;
                deliver(chunkType & kUnreliableFlag ? Channel::Unreliable : Channel::Reliable,
                        std::span<const uint8_t>(partial_));
                // Cleared only after the last chunk, as a message may span several calls. The span
                // given to `deliver` points into this buffer, so the callback has to copy it.
                partial_.clear();
            }
        }
        return true;
    }

private:
    struct Pending {
        uint32_t seq = 0;
        uint8_t type = 0;  // the frame's type byte
        // Set by an ackBits bit. The frame stays queued until ackNext passes it, so that the front
        // of inFlight_ still marks the start of the window.
        bool acked = false;
        unsigned sends = 0;
        double sentAt = 0, resendAt = 0;
        Buffer bytes;
    };
    struct Chunk {
        uint8_t type = 0;  // the frame's type byte
        Buffer bytes;
    };

    // Walks the whole datagram without touching the link, so that Receive can apply it entirely or
    // not at all. The reader is taken by value for that reason.
    static bool WellFormed(Reader r) {
        r.Get(8);  // acknowledgement
        while (r.ok && r.left > 0) {
            const auto kind = Frame(r.Get(1) & ~kUnreliableFlag);
            if (kind == Frame::Unreliable) {
                r.Get(2);
                r.Take(size_t(r.Get(2)));
            } else if (kind == Frame::Reliable || kind == Frame::ReliableMore) {
                r.Get(4);
                const auto n = size_t(r.Get(2));
                if (n == 0 || n > kChunkBytes) return false;
                r.Take(n);
            } else {
                return false;
            }
        }
        return r.ok;
    }

    // With recvNext_ at 10 and frames 12 and 13 waiting, the offsets are 1 and 2 and the result is
    // 6. Frames more than 32 past recvNext_ go unreported until it advances; if they are resent
    // meanwhile, Receive drops the copies.
    uint32_t AckBits() const {
        uint32_t bits = 0;
        for (auto it = early_.upper_bound(recvNext_); it != early_.end(); ++it) {
            const uint32_t off = it->first - recvNext_ - 1;
            if (off >= 32) break;
            bits |= 1u << off;
        }
        return bits;
    }

    bool HasResendDue(double now) {
        // The usual way out, which saves walking inFlight_. The stored time may be too early, as
        // acknowledged frames do not move it, but that costs only one extra scan.
        if (now < nextResendAt_) return false;
        double next = kNever;
        for (const Pending& p : inFlight_)
            if (!p.acked && p.sends > 0) {
                if (now >= p.resendAt) return true;
                next = std::min(next, p.resendAt);
            }
        nextResendAt_ = next;  // nothing is due before this
        return false;
    }

    // Releases what the peer has received, first everything before ackNext, then single frames
    // named by ackBits. An old acknowledgement that arrives late does no harm: it finds nothing to
    // remove or mark a second time.
    void TakeAck(uint32_t ackNext, uint32_t ackBits, double now) {
        if (SeqBefore(nextSeq_, ackNext)) return;  // acknowledges what was never sent: ignored
        auto sample = [&](const Pending& p) {
            if (p.sends != 1) return;  // a resent frame's acknowledgement times nothing
            const double rtt = now - p.sentAt;
            if (!haveRtt_) {
                // The first sample sets the averages directly. A round trip of 0.04 gives srtt_
                // 0.04 and rttVar_ 0.02, so rto_ becomes 0.04 + 0.08 + 0.07 = 0.19.
                srtt_ = rtt, rttVar_ = rtt / 2, haveRtt_ = true;
            } else {
                rttVar_ = 0.75 * rttVar_ + 0.25 * std::abs(srtt_ - rtt);
                srtt_ = 0.875 * srtt_ + 0.125 * rtt;
            }
            // kAckDelay is added because the peer may hold an acknowledgement that long; without
            // it, frames would be resent while their acknowledgement was merely waiting.
            rto_ = std::clamp(srtt_ + 4 * rttVar_ + kAckDelay, kMinRto, kMaxRto);
        };
        while (!inFlight_.empty() && SeqBefore(inFlight_.front().seq, ackNext)) {
            Pending& p = inFlight_.front();
            // A frame already marked by ackBits was sampled and subtracted then; doing it again
            // would make unackedBytes_ wrap below zero.
            if (!p.acked) {
                sample(p);
                unackedBytes_ -= p.bytes.size();
            }
            inFlight_.pop_front();
        }
        if (ackBits == 0 || inFlight_.empty()) return;
        for (Pending& p : inFlight_) {
            const uint32_t off = p.seq - ackNext - 1;
            // Has to come before the range check. For the frame equal to ackNext, `off` wraps to
            // 0xffffffff, and the break would end the loop before any later frame was looked at.
            if (int32_t(p.seq - ackNext) <= 0) continue;
            if (off >= 32) break;
            if (!p.acked && (ackBits >> off & 1u)) {
                sample(p);
                p.acked = true;
                unackedBytes_ -= p.bytes.size();
            }
        }
    }

    // A reference to the owner's options, so the transport must outlive its links. Both transports
    // keep the two as members and declare the options first, so the links are destroyed earlier.
    const UdpOptions& options_;
    // sending
    uint32_t nextSeq_ = 1;
    std::deque<Pending> inFlight_;
    size_t unackedBytes_ = 0;
    Buffer unreliableBytes_;  // queued unreliable messages, back to back
    std::vector<uint16_t> unreliableLens_;
    uint16_t unreliableSeq_ = 0;
    double srtt_ = 0, rttVar_ = 0, rto_ = kInitialRto;
    double nextResendAt_ = kNever;  // no unacknowledged frame is due before this
    bool haveRtt_ = false;
    // receiving
    uint32_t recvNext_ = 1;
    std::map<uint32_t, Chunk> early_;  // arrived ahead of recvNext_, within the window
    // Chunks of the reliable message being assembled, kept from one datagram to the next.
    Buffer partial_;
    uint16_t lastUnreliable_ = 0;
    bool haveUnreliable_ = false;
    bool ackDue_ = false;
    double ackSince_ = 0;
};

// Builds a connect, or an accept if `accepted` is given. The accept repeats the client's nonce, by
// which the client knows that it answers its current attempt.
Buffer Handshake(Kind kind, uint64_t nonce, const Link* accepted = nullptr) {
    Buffer b{kMagic, uint8_t(kind)};
    if (kind == Kind::Connect) b.push_back(kLinkVersion);
    Put(b, nonce);
    if (accepted) {
        Put(b, accepted->slot);
        Put(b, accepted->token);
    }
    return b;
}

Buffer CloseDatagram(const Link& link) {
    Buffer b{kMagic, uint8_t(Kind::Close)};
    Put(b, link.slot);
    Put(b, link.token);
    return b;
}

int OpenSocket(int bufferBytes) {
    // Non-blocking, because both Poll loops read until the socket has nothing left and must not
    // hang there.
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (bufferBytes > 0) {
        // The results are ignored: the kernel may grant less, and the socket works with smaller
        // buffers too.
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bufferBytes, sizeof bufferBytes);
    }
    return fd;
}

bool Resolve(const std::string& host, uint16_t port, sockaddr_in& out) {
    out = {};
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    // A numeric address is taken as it is; only a name goes on to getaddrinfo, which may block for
    // the lookup. Both paths are IPv4 only.
    if (inet_pton(AF_INET, host.c_str(), &out.sin_addr) == 1) return true;
    addrinfo hints{}, *res = nullptr;
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) return false;
    out.sin_addr = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr;
    freeaddrinfo(res);
    return true;
}

uint64_t AddressKey(const sockaddr_in& a) {
    return uint64_t(ntohl(a.sin_addr.s_addr)) << 16 | ntohs(a.sin_port);
}

TransportEvent DataEvent(PeerId peer, Channel ch, std::span<const uint8_t> bytes) {
    TransportEvent ev;
    ev.kind = TransportEvent::Kind::Data;
    ev.peer = peer;
    ev.channel = ch;
    // Copies the bytes, since the span refers to a receive buffer or to partial_, both of which
    // are reused.
    ev.data.assign(bytes.begin(), bytes.end());
    return ev;
}

// ---- server -----------------------------------------------------------------------------

class UdpServer final : public ServerTransport {
public:
    // Takes ownership of fd and closes it in the destructor. The peer limit is capped at 65535
    // because a slot travels as 16 bits.
    UdpServer(int fd, uint16_t port, size_t maxPeers, UdpOptions options)
        : fd_(fd), port_(port), maxPeers_(std::min<size_t>(maxPeers, 0xffff)), options_(options) {
        slots_.reserve(maxPeers_);  // peers are held by reference while a datagram is handled
        recvBuffers_.resize(kBatch * kDatagramBytes * 2);
        recvAddrs_.resize(kBatch);
        recvIov_.resize(kBatch);
        recvMsgs_.resize(kBatch);
        // The message headers hold raw pointers into the other vectors, so none of these may be
        // resized after this loop.
        for (size_t i = 0; i < kBatch; ++i) {
            recvIov_[i] = {recvBuffers_.data() + i * kDatagramBytes * 2, kDatagramBytes * 2};
            recvMsgs_[i].msg_hdr.msg_iov = &recvIov_[i];
            recvMsgs_[i].msg_hdr.msg_iovlen = 1;
            recvMsgs_[i].msg_hdr.msg_name = &recvAddrs_[i];
        }
        sendBuffers_.resize(kBatch * kDatagramBytes);
        sendIov_.resize(kBatch);
        sendMsgs_.resize(kBatch);
        sendAddrs_.resize(kBatch);
    }
    ~UdpServer() override {
        // Tells the connected peers at once, without waiting for queued messages to be
        // acknowledged.
        for (Peer& p : slots_)
            if (p.id) SendNow(p.addr, CloseDatagram(*p.link));
        SendBatch();
        close(fd_);
    }

    void Send(PeerId peer, Channel ch, std::span<const uint8_t> data) override {
        Peer* p = Find(peer);
        if (!p || p->closing) return;
        p->link->Queue(ch, data);
        MarkDirty(*p);
    }

    void Poll(std::vector<TransportEvent>& out, int timeoutMs) override {
        if (timeoutMs > 0) {
            pollfd pfd{fd_, POLLIN, 0};
            ::poll(&pfd, 1, timeoutMs);
        }
        const double now = NowSeconds();
        // Bounded, so that a flood cannot keep one poll going for ever.
        for (int batch = 0; batch < 64; ++batch) {
            // The kernel overwrites this with the length of the sender's address, so it must be
            // restored before each call.
            for (size_t i = 0; i < kBatch; ++i) recvMsgs_[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
            const int n = recvmmsg(fd_, recvMsgs_.data(), unsigned(kBatch), 0, nullptr);
            if (n <= 0) break;
            for (int i = 0; i < n; ++i)
                OnDatagram(recvAddrs_[size_t(i)],
                           std::span<const uint8_t>(static_cast<uint8_t*>(recvIov_[size_t(i)].iov_base),
                                                    recvMsgs_[size_t(i)].msg_len),
                           now, out);
            // A batch that is not full means the socket was drained, which saves a call that would
            // find nothing.
            if (size_t(n) < kBatch) break;
        }
        // Replies queued by OnDatagram leave with the sweep if one is due, otherwise with a full
        // batch or the next Flush.
        SweepTimers(now, out);
    }

    void Flush() override {
        const double now = NowSeconds();
        // The list holds ids, not pointers: a peer may have gone and its slot been reused since it
        // was marked. Find then fails on the generation and the entry is skipped.
        for (PeerId id : dirty_) {
            Peer* p = Find(id);
            if (!p) continue;
            p->dirty = false;
            PumpPeer(*p, now, false);
        }
        dirty_.clear();
        SendBatch();
    }

    // Closes gracefully: later Sends are ignored and incoming messages dropped, while queued ones
    // are still resent. SweepTimers removes the peer once all is acknowledged or it times out. No
    // Disconnected event follows, since the caller asked for this.
    void DisconnectPeer(PeerId peer) override {
        Peer* p = Find(peer);
        if (!p) return;
        p->closing = true;  // leaves once what was queued is acknowledged
        MarkDirty(*p);
    }

    uint16_t Port() const override { return port_; }

private:
    struct Peer {
        PeerId id = 0;  // 0: a free slot; else the generation in the high half, the slot below
        sockaddr_in addr{};
        uint64_t nonce = 0;
        std::unique_ptr<Link> link;
        bool closing = false, dirty = false;
    };

    Peer* Find(PeerId id) {
        const size_t slot = id & 0xffff;
        // Comparing the whole id rejects one left over from an earlier user of the slot, whose
        // generation differs.
        return id && slot < slots_.size() && slots_[slot].id == id ? &slots_[slot] : nullptr;
    }

    void MarkDirty(Peer& p) {
        if (p.dirty) return;
        p.dirty = true;
        dirty_.push_back(p.id);
    }

    void OnDatagram(const sockaddr_in& from, std::span<const uint8_t> bytes, double now,
                    std::vector<TransportEvent>& out) {
        Reader r{bytes.data(), bytes.size()};
        // An empty datagram reads as 0 here and is dropped as well.
        if (r.Get(1) != kMagic) return;
        const auto kind = Kind(r.Get(1));
        if (kind == Kind::Connect) return OnConnect(from, r, now, out);
        const auto slot = size_t(r.Get(2));
        const auto token = uint32_t(r.Get(4));
        if (!r.ok || slot >= slots_.size()) return;
        Peer& p = slots_[slot];
        // Stale, forged or from elsewhere: not this link's.
        if (!p.id || p.link->token != token || AddressKey(p.addr) != AddressKey(from)) return;
        // Kept for the callback, so that the events carry the id the peer had when the datagram
        // came.
        const PeerId id = p.id;
        if (kind == Kind::Close) return Remove(p, out, !p.closing);
        if (kind != Kind::Data) return;
        const bool closing = p.closing;
        const bool fine = p.link->Receive(r, now, [&](Channel ch, std::span<const uint8_t> msg) {
            if (!closing) out.push_back(DataEvent(id, ch, msg));
        });
        if (!fine || p.link->Overloaded()) {
            // The close datagram needs the link's slot and token, so it is built before Remove
            // destroys the link.
            SendNow(p.addr, CloseDatagram(*p.link));
            Remove(p, out, !closing);
        }
    }

    void OnConnect(const sockaddr_in& from, Reader& r, double now, std::vector<TransportEvent>& out) {
        if (r.Get(1) != kLinkVersion) return;
        const uint64_t nonce = r.Get(8);
        if (!r.ok || r.left != 0) return;
        const uint64_t key = AddressKey(from);
        if (auto known = byAddress_.find(key); known != byAddress_.end()) {
            Peer& p = slots_[known->second];
            // A repeated connect with the same nonce means that the accept was lost or is still on
            // its way. It is sent again with the same slot and token, and no second Connected
            // event is raised.
            if (p.nonce == nonce) return SendNow(from, Handshake(Kind::Accept, nonce, p.link.get()));
            // Also puts the slot on top of freeSlots_, so the new connection takes it over just
            // below, under a new generation.
            Remove(p, out, !p.closing);  // the same address starting over
        }
        size_t slot = slots_.size();
        if (!freeSlots_.empty()) {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
        } else if (slot < maxPeers_) {
            slots_.emplace_back();
        } else {
            return;  // full: the client's connect times out
        }
        Peer& p = slots_[slot];
        // One counter serves all slots and skips 0 on wraparound, 65535 being followed by 1, so a
        // valid id cannot be 0. Generation 3 in slot 5 gives 3 * 65536 + 5 = 196613.
        generation_ = uint16_t(generation_ + 1) ? uint16_t(generation_ + 1) : 1;
        p.id = PeerId(generation_) << 16 | PeerId(slot);
        p.addr = from;
        p.nonce = nonce;
        // The slot may be a reused one. An entry for its former user can still be in dirty_, but
        // carries the old id, so the new peer needs its own.
        p.closing = p.dirty = false;
        p.link = std::make_unique<Link>(options_);
        p.link->slot = uint16_t(slot);
        p.link->token = RandomNonZero(rng_);
        // Starts the timeout at the handshake; left at 0, the peer could be timed out by the next
        // sweep.
        p.link->lastHeard = now;
        byAddress_[key] = uint16_t(slot);
        SendNow(from, Handshake(Kind::Accept, nonce, p.link.get()));
        out.push_back({TransportEvent::Kind::Connected, p.id, Channel::Reliable, {}});
    }

    void SweepTimers(double now, std::vector<TransportEvent>& out) {
        if (now < nextSweep_) return;
        nextSweep_ = now + kTimerSweep;
        // Removing peers inside this loop is fine, as Remove only empties the slot and does not
        // shrink slots_.
        for (Peer& p : slots_) {
            if (!p.id) continue;
            if (now - p.link->lastHeard > options_.timeoutSeconds) {
                Remove(p, out, !p.closing);
            } else if (p.closing && p.link->AllAcked()) {
                SendNow(p.addr, CloseDatagram(*p.link));
                Remove(p, out, false);
            } else {
                PumpPeer(p, now, true);
            }
        }
        SendBatch();
    }

    // Frees the slot but leaves the Peer object in place. The event, the address entry and the
    // free list all need the old id or address, so the id is cleared after them. Callers must not
    // use p.link afterwards.
    void Remove(Peer& p, std::vector<TransportEvent>& out, bool report) {
        if (report) out.push_back({TransportEvent::Kind::Disconnected, p.id, Channel::Reliable, {}});
        byAddress_.erase(AddressKey(p.addr));
        freeSlots_.push_back(uint16_t(p.id & 0xffff));
        p.id = 0;
        p.link.reset();
    }

    void PumpPeer(Peer& p, double now, bool timersOnly) {
        p.link->Pump(now, timersOnly, [&](std::span<const uint8_t> dg) { SendNow(p.addr, dg); });
    }

    // Queues a datagram for the next sendmmsg; sends the batch when it is full.
    void SendNow(const sockaddr_in& to, std::span<const uint8_t> dg) {
        if (dg.size() > kDatagramBytes) return;
        if (queued_ == kBatch) SendBatch();
        // Copies the datagram, because callers pass temporaries or Pump's shared buffer, which are
        // gone or overwritten before the batch is sent.
        uint8_t* buf = sendBuffers_.data() + queued_ * kDatagramBytes;
        std::memcpy(buf, dg.data(), dg.size());
        sendAddrs_[queued_] = to;
        sendIov_[queued_] = {buf, dg.size()};
        msghdr& h = sendMsgs_[queued_].msg_hdr;
        h = {};
        h.msg_name = &sendAddrs_[queued_];
        h.msg_namelen = sizeof(sockaddr_in);
        h.msg_iov = &sendIov_[queued_];
        h.msg_iovlen = 1;
        ++queued_;
    }
    void SendBatch() {
        size_t done = 0;
        while (done < queued_) {
            // May send fewer than asked, so the loop goes on from the first datagram not yet sent.
            const int n = sendmmsg(fd_, sendMsgs_.data() + done, unsigned(queued_ - done), 0);
            if (n > 0) {
                done += size_t(n);
                continue;
            }
            if (errno == EINTR) continue;
            ++done;  // a full buffer or an unreachable peer: the datagram is lost, resends cover it
        }
        queued_ = 0;
    }

    int fd_;
    uint16_t port_;
    size_t maxPeers_;
    UdpOptions options_;
    std::mt19937_64 rng_{std::random_device{}()};
    std::vector<Peer> slots_;
    std::vector<uint16_t> freeSlots_;
    uint16_t generation_ = 0;
    std::unordered_map<uint64_t, uint16_t> byAddress_;  // for handshakes only
    std::vector<PeerId> dirty_;
    double nextSweep_ = 0;
    // recvmmsg / sendmmsg batches
    std::vector<uint8_t> recvBuffers_, sendBuffers_;
    std::vector<sockaddr_in> recvAddrs_, sendAddrs_;
    std::vector<iovec> recvIov_, sendIov_;
    std::vector<mmsghdr> recvMsgs_, sendMsgs_;
    size_t queued_ = 0;
};

// ---- client -----------------------------------------------------------------------------

class UdpClient final : public ClientTransport {
public:
    explicit UdpClient(UdpOptions options) : options_(options) {}
    ~UdpClient() override { Disconnect(); }

    // Ends any earlier connection and starts a new attempt. True means only that the first connect
    // datagram was tried; success shows later as a Connected event from Poll.
    bool Connect(const std::string& host, uint16_t port) override {
        Disconnect();
        sockaddr_in to{};
        if (!Resolve(host, port, to)) return false;
        fd_ = OpenSocket(0);
        if (fd_ < 0) return false;
        // Sends nothing on a UDP socket. It fixes the destination for ::send and makes the kernel
        // drop datagrams from other addresses, so the client does not check the sender itself.
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            close(fd_);
            fd_ = -1;
            return false;
        }
        // A new nonce for each attempt, so that the server sees a fresh start and an accept for an
        // earlier attempt is ignored.
        nonce_ = rng_();
        link_ = std::make_unique<Link>(options_);
        connected_ = false;
        nextConnect_ = 0;
        SendConnect(NowSeconds());
        return true;
    }

    void Send(Channel ch, std::span<const uint8_t> data) override {
        // Messages sent before the Connected event are dropped, not kept for later.
        if (connected_) link_->Queue(ch, data);
    }

    void Poll(std::vector<TransportEvent>& out) override {
        if (fd_ < 0) return;
        const double now = NowSeconds();
        uint8_t buf[kDatagramBytes * 2];
        for (;;) {
            const ssize_t n = recv(fd_, buf, sizeof buf, 0);
            // Nothing left to read, or a socket error; either way the rest of Poll still runs. A
            // result of 0 is an empty datagram, not the end of a stream, so reading goes on.
            if (n < 0) break;
            // On false the socket is closed and link_ is null, so nothing below may run.
            if (!OnDatagram(std::span<const uint8_t>(buf, size_t(n)), now, out)) return;
        }
        if (!connected_) {
            // Repeats the connect every kConnectRetry seconds until an accept arrives or the
            // caller disconnects.
            SendConnect(now);
            return;
        }
        if (now - link_->lastHeard > options_.timeoutSeconds || link_->Overloaded()) return Lost(out);
        Pump(now, true);
    }

    void Flush() override {
        if (fd_ >= 0 && connected_) Pump(NowSeconds(), false);
    }

    void Disconnect() override {
        if (fd_ < 0) return;
        // Sends what is queued one last time, then says goodbye without waiting for
        // acknowledgements. No Disconnected event is raised, as the caller already knows.
        if (connected_) {
            Pump(NowSeconds(), false);
            const Buffer bye = CloseDatagram(*link_);
            for (int i = 0; i < 2; ++i) ::send(fd_, bye.data(), bye.size(), 0);  // no resends for this one
        }
        Reset();
    }

private:
    // False when the link ended (events are in `out`).
    bool OnDatagram(std::span<const uint8_t> bytes, double now, std::vector<TransportEvent>& out) {
        Reader r{bytes.data(), bytes.size()};
        if (r.Get(1) != kMagic) return true;
        const auto kind = Kind(r.Get(1));
        if (kind == Kind::Accept) {
            const uint64_t nonce = r.Get(8);
            const auto slot = uint16_t(r.Get(2));
            const auto token = uint32_t(r.Get(4));
            // `connected_` also turns away a second accept, which is normal when the connect was
            // repeated before the first answer came; otherwise Connected would be reported twice.
            if (!r.ok || r.left != 0 || nonce != nonce_ || connected_ || token == 0) return true;
            link_->slot = slot;
            link_->token = token;
            link_->lastHeard = now;
            connected_ = true;
            out.push_back({TransportEvent::Kind::Connected, 0, Channel::Reliable, {}});
            return true;
        }
        const auto slot = uint16_t(r.Get(2));
        const auto token = uint32_t(r.Get(4));
        // `connected_` is tested first because the link's slot and token mean nothing before the
        // accept.
        if (!connected_ || !r.ok || slot != link_->slot || token != link_->token) return true;
        if (kind == Kind::Close) {
            Lost(out);
            return false;
        }
        if (kind != Kind::Data) return true;
        const bool fine = link_->Receive(
            r, now, [&](Channel ch, std::span<const uint8_t> msg) { out.push_back(DataEvent(0, ch, msg)); });
        if (!fine) {
            Lost(out);
            return false;
        }
        return true;
    }

    void SendConnect(double now) {
        if (now < nextConnect_) return;
        nextConnect_ = now + kConnectRetry;
        const Buffer hello = Handshake(Kind::Connect, nonce_);
        ::send(fd_, hello.data(), hello.size(), 0);
    }

    void Pump(double now, bool timersOnly) {
        link_->Pump(now, timersOnly,
                    [&](std::span<const uint8_t> dg) { ::send(fd_, dg.data(), dg.size(), 0); });
    }

    // Ends the connection from this side and reports it. Callers must return at once, as Reset
    // destroys the link.
    void Lost(std::vector<TransportEvent>& out) {
        Reset();
        out.push_back({TransportEvent::Kind::Disconnected, 0, Channel::Reliable, {}});
    }

    // Can be called in any state and leaves the client ready for another Connect.
    void Reset() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        link_.reset();
        connected_ = false;
    }

    UdpOptions options_;
    std::mt19937_64 rng_{std::random_device{}()};
    int fd_ = -1;
    uint64_t nonce_ = 0;
    std::unique_ptr<Link> link_;
    bool connected_ = false;
    double nextConnect_ = 0;
};

}  // namespace

// Returns null if the address does not parse or the socket cannot be opened or bound. The host
// must be a numeric IPv4 address; names are not looked up here.
std::unique_ptr<ServerTransport> ListenUdp(const std::string& host, uint16_t port, size_t maxPeers,
                                           UdpOptions options) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) return nullptr;
    const int fd = OpenSocket(kServerSocketBuffer);
    if (fd < 0) return nullptr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return nullptr;
    }
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    // With port 0 the system picks a free port, so the real one is read back for Port().
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    return std::make_unique<UdpServer>(fd, ntohs(bound.sin_port), maxPeers, options);
}

std::unique_ptr<ClientTransport> CreateUdpClient(UdpOptions options) {
    return std::make_unique<UdpClient>(options);
}

ClientTransportFactory UdpClientFactory(UdpOptions options) {
    // Captures a copy of the options, so the factory can outlive the caller's; each call makes a
    // new, unconnected client.
    return [options] { return CreateUdpClient(options); };
}

}  // namespace net
