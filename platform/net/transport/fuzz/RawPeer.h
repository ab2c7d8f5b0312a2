#pragma once
// The link's wire by hand, from a plain UDP socket on a loopback address of our choice: the
// cookie exchange, ENet's connect and the acknowledgement of its answer, and datagrams sealed
// under the session as a real client seals them (through the link's own handshake and seal). For
// the fuzz harness and the tests, which play clients that stop anywhere in the handshake or send
// whatever they like.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "platform/net/transport/EnetTransport.h"
#include "platform/net/transport/Handshake.h"
#include "platform/net/transport/Seal.h"

namespace net::raw {

using Bytes = std::vector<uint8_t>;

inline constexpr uint8_t kHead[] = {0xFF, 0xFF, 'V', 'D', 'R', 'C'};
static_assert(sizeof kHead == link::kMagic.size());
inline constexpr uint8_t kRequest = link::kRequest, kVersion = link::kVersion;
// ENet's connect as ENet makes it (before it is sealed): the peer word, the sent time, the
// checksum field and the command.
inline constexpr size_t kConnectBytes = 2 + 2 + 4 + sizeof(ENetProtocolConnect);

inline sockaddr_in Loopback(uint16_t port, uint32_t hostOrderAddress = INADDR_LOOPBACK) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(hostOrderAddress);
    return a;
}

// A request with this nonce and key (none: zeros).
inline Bytes CookieRequest(const uint8_t* nonce = nullptr, const uint8_t* key = nullptr) {
    Bytes r(kCookieRequestBytes, 0);
    link::PutHead(r.data(), kRequest);
    if (nonce) std::memcpy(r.data() + link::kHead, nonce, link::kNonceBytes);
    if (key) std::memcpy(r.data() + link::kHead + link::kNonceBytes, key, link::kKeyBytes);
    return r;
}

// ENet's connect before it is sealed; its checksum field is left zero.
inline Bytes ConnectDatagram(uint32_t connectId, uint16_t sentTime = 0) {
    Bytes d(kConnectBytes, 0);
    d[0] = uint8_t((int(ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) | int(ENET_PROTOCOL_MAXIMUM_PEER_ID)) >> 8);
    d[1] = uint8_t(ENET_PROTOCOL_MAXIMUM_PEER_ID & 0xff);
    d[2] = uint8_t(sentTime >> 8), d[3] = uint8_t(sentTime);
    ENetProtocolConnect c{};
    c.header.command =
        uint8_t(int(ENET_PROTOCOL_COMMAND_CONNECT) | int(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE));
    c.header.channelID = 0xFF;
    c.header.reliableSequenceNumber = ENET_HOST_TO_NET_16(1);
    c.incomingSessionID = c.outgoingSessionID = 0xFF;
    c.mtu = ENET_HOST_TO_NET_32(1400);
    c.windowSize = ENET_HOST_TO_NET_32(32768);
    c.channelCount = ENET_HOST_TO_NET_32(2);
    c.packetThrottleInterval = ENET_HOST_TO_NET_32(5000);
    c.packetThrottleAcceleration = c.packetThrottleDeceleration = ENET_HOST_TO_NET_32(2);
    c.connectID = connectId;
    std::memcpy(d.data() + 8, &c, sizeof c);
    return d;
}

// Where a datagram's checksum field sits: after the peer word and the sent time, if any.
inline size_t TagAt(const Bytes& d) {
    return d.size() >= 2 && (d[0] & 0x80) ? 4 : 2;
}

// A UDP socket on 127.x.y.z (port 0: a free one), non-blocking.
class Socket {
public:
    explicit Socket(uint32_t hostOrderAddress = INADDR_LOOPBACK) {
        fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const sockaddr_in self = Loopback(0, hostOrderAddress);
        if (fd_ < 0 || bind(fd_, reinterpret_cast<const sockaddr*>(&self), sizeof self) != 0)
            throw std::runtime_error("cannot open a UDP socket on loopback");
    }
    ~Socket() { close(fd_); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    void SendTo(const sockaddr_in& to, std::span<const uint8_t> d) const {
        sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    std::optional<Bytes> Receive(sockaddr_in* from = nullptr) const {
        uint8_t buf[2048];
        socklen_t len = sizeof(sockaddr_in);
        const ssize_t n =
            recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(from), from ? &len : nullptr);
        if (n < 0) return std::nullopt;
        return Bytes(buf, buf + n);
    }
    uint16_t Port() const {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        return ntohs(a.sin_port);
    }
    std::vector<Bytes> ReceiveAll() const {
        std::vector<Bytes> got;
        while (auto d = Receive()) got.push_back(std::move(*d));
        return got;
    }

private:
    int fd_ = -1;
};

// One client of the server at `serverPort`, by hand. Each step sends or reads what is there and
// returns at once; the caller services the server in between.
class Peer {
public:
    Peer(uint32_t hostOrderAddress, uint16_t serverPort)
        : socket_(hostOrderAddress), server_(Loopback(serverPort)), start_(std::chrono::steady_clock::now()) {
        if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
        crypto_kx_keypair(publicKey_.data(), secretKey_.data());
        randombytes_buf(&connectId_, sizeof connectId_);
        randombytes_buf(nonce_.data(), nonce_.size());
    }

    const Socket& socket() const { return socket_; }
    uint32_t connectId() const { return connectId_; }
    bool keyed() const { return keyed_; }
    bool connected() const { return connected_; }
    const link::Nonce& nonce() const { return nonce_; }
    const PublicKey& publicKey() const { return publicKey_; }

    // The counter the next datagram is sealed with, and the connect id of the next connect.
    void SetCounter(uint64_t counter) { session_.sent = counter; }
    void SetConnectId(uint32_t id) { connectId_ = id; }
    const link::Session& session() const { return session_; }

    void RequestCookie() const { socket_.SendTo(server_, CookieRequest(nonce_.data(), publicKey_.data())); }

    // Takes the cookie answer if it has come; false while it has not.
    bool TakeReply() {
        for (auto d = socket_.Receive(); d; d = socket_.Receive())
            if (TakeReply(*d)) return true;
        return false;
    }
    // Takes this answer, as it came or as someone on the path changed it.
    bool TakeReply(const Bytes& d) {
        if (d.size() != kCookieReplyBytes || link::TypeOf(d.data()) != link::kCookie ||
            std::memcmp(d.data() + link::kHead, nonce_.data(), nonce_.size()) != 0)
            return false;
        const uint8_t* server = d.data() + link::kHead + link::kNonceBytes + link::kCookieBytes;
        const std::optional<link::Suite> suite = link::Agreed(link::SuitesHere(), server[link::kKeyBytes]);
        if (!suite) return false;
        proof_ = link::MakeProof(d.data(), nonce_.data(), publicKey_.data(), *suite);
        session_ = {};
        if (!link::ClientKeys(session_, *suite, publicKey_, secretKey_, server)) return false;
        keyed_ = true;
        return true;
    }

    // A datagram as ENet makes it (the peer word, the sent time if flagged, the checksum field, the
    // commands) sealed as this peer's link would seal it, the proof with it while unconnected.
    Bytes Sealed(const Bytes& enet) {
        const size_t header = TagAt(enet) + 4;
        if (enet.size() < header) return enet;
        Bytes b = enet;
        ENetBuffer parts[2] = {{b.data(), header}, {b.data() + header, b.size() - header}};
        const bool early = link::Unconnected(b.data());
        Bytes out(b.size() + link::kSealOverhead + link::kProofBytes);
        // Any counter, the last one too, as a hostile peer might seal with.
        const link::Sealer sealer{&session_.keys.tx, session_.sent++,
                                  early ? std::span<const uint8_t>(proof_) : std::span<const uint8_t>()};
        out.resize(link::SealDatagram(sealer, parts, 2, out.data(), out.size()));
        return out;
    }

    // This session's connect, sealed with its proof.
    Bytes Connect() { return Sealed(ConnectDatagram(connectId_, uint16_t(Clock()))); }
    void SendConnect() { socket_.SendTo(server_, Connect()); }
    // Makes a datagram one sent before the connect was answered: the unconnected peer word (the
    // flags stay as they were), a connect-sized one this session's connect, sealed with the proof.
    Bytes MakeUnconnected(Bytes d) {
        if (d.size() < 2) return d;
        d[0] |= 0x0F, d[1] = 0xFF;
        if (d.size() == kConnectBytes && (d[0] & 0x80)) {
            const auto t = uint16_t(Clock());
            d[2] = uint8_t(t >> 8), d[3] = uint8_t(t);
            std::memcpy(d.data() + 8 + offsetof(ENetProtocolConnect, connectID), &connectId_, 4);
        }
        return Sealed(d);
    }

    // Reads the server's answer to the connect and acknowledges it: the link is then up on the
    // server's side. False while the answer has not come.
    bool Complete() {
        for (auto d = socket_.Receive(); d; d = socket_.Receive()) {
            if (!Open(*d)) continue;
            const size_t at = TagAt(*d) + 4;
            ENetProtocolVerifyConnect v;
            if (d->size() < at + sizeof v || !((*d)[0] & 0x80)) continue;
            std::memcpy(&v, d->data() + at, sizeof v);
            if ((v.header.command & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_VERIFY_CONNECT)
                continue;
            peerWord_ = uint16_t(ENET_NET_TO_HOST_16(v.outgoingPeerID) |
                                 (v.outgoingSessionID << ENET_PROTOCOL_HEADER_SESSION_SHIFT));
            ENetProtocolAcknowledge ack{};
            ack.header.command = ENET_PROTOCOL_COMMAND_ACKNOWLEDGE;
            ack.header.channelID = 0xFF;
            ack.header.reliableSequenceNumber = v.header.reliableSequenceNumber;
            ack.receivedReliableSequenceNumber = v.header.reliableSequenceNumber;
            std::memcpy(&ack.receivedSentTime, d->data() + 2, 2);
            Bytes out = Header(false);
            const auto* raw = reinterpret_cast<const uint8_t*>(&ack);
            out.insert(out.end(), raw, raw + sizeof ack);
            socket_.SendTo(server_, Sealed(out));
            connected_ = true;
            return true;
        }
        return false;
    }
    // Opens one of the server's datagrams of this session in place into ENet's form.
    bool Open(Bytes& d) {
        if (!keyed_ || link::IsOurs(d.data(), d.size())) return false;
        size_t n = d.size();
        if (link::Open(session_, d.data(), n, 0) != link::Verdict::Pass) return false;
        d.resize(n);
        return true;
    }

    // A datagram's first bytes as this peer's would be before it is sealed: its slot and session,
    // the sent time if asked for, and the checksum field.
    Bytes Header(bool stamped) const {
        Bytes h = {uint8_t(peerWord_ >> 8), uint8_t(peerWord_)};
        if (stamped) {
            h[0] |= 0x80;
            const auto t = uint16_t(Clock());
            h.push_back(uint8_t(t >> 8));
            h.push_back(uint8_t(t));
        }
        h.insert(h.end(), 4, 0);
        return h;
    }
    // Makes any datagram one of this session's: its slot and session in the peer word (the flags
    // stay as they were), the sent time if it has one, sealed.
    Bytes MakeSessionDatagram(Bytes d) {
        if (d.size() < 2) return d;
        d[0] = uint8_t((d[0] & 0xC0) | (peerWord_ >> 8 & 0x3F));
        d[1] = uint8_t(peerWord_);
        if ((d[0] & 0x80) && d.size() >= 4) {
            const auto t = uint16_t(Clock());
            d[2] = uint8_t(t >> 8), d[3] = uint8_t(t);
        }
        return Sealed(d);
    }

    void Send(std::span<const uint8_t> d) const { socket_.SendTo(server_, d); }

    // This peer's clock in ms, as ENet keeps one: the sent times come from it.
    uint32_t Clock() const {
        using namespace std::chrono;
        return 1000 + uint32_t(duration_cast<milliseconds>(steady_clock::now() - start_).count());
    }

private:
    Socket socket_;
    sockaddr_in server_;
    std::chrono::steady_clock::time_point start_;
    PublicKey publicKey_{};
    std::array<uint8_t, crypto_kx_SECRETKEYBYTES> secretKey_{};
    link::Nonce nonce_{};
    link::Proof proof_{};
    link::Session session_;
    uint32_t connectId_ = 0;
    uint16_t peerWord_ = 0;
    bool keyed_ = false, connected_ = false;
};

}  // namespace net::raw
