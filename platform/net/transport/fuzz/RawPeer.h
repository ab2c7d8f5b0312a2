#pragma once
// The link's wire by hand, from a plain UDP socket on a loopback address of our choice: the
// cookie exchange, the session key, ENet's connect and the acknowledgement of its answer, and
// datagrams tagged under the session as a real client tags them. For the fuzz harness and the
// tests, which play clients that stop anywhere in the handshake or send whatever they like.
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

namespace net::raw {

using Bytes = std::vector<uint8_t>;

inline constexpr uint8_t kHead[] = {0xFF, 0xFF, 'V', 'D', 'R', 'C'};
inline constexpr uint8_t kRequest = 1, kReply = 2, kKey = 3, kVersion = 3;
inline constexpr size_t kConnectBytes = 2 + 2 + 4 + sizeof(ENetProtocolConnect);

inline sockaddr_in Loopback(uint16_t port, uint32_t hostOrderAddress = INADDR_LOOPBACK) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(hostOrderAddress);
    return a;
}

inline Bytes CookieRequest() {
    Bytes r(kCookieRequestBytes, 0);
    std::memcpy(r.data(), kHead, sizeof kHead);
    r[sizeof kHead] = kRequest;
    r[sizeof kHead + 1] = kVersion;
    return r;
}

inline uint32_t Be32(const uint8_t* at) {
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}
inline void PutBe32(uint8_t* at, uint32_t v) {
    at[0] = uint8_t(v >> 24), at[1] = uint8_t(v >> 16), at[2] = uint8_t(v >> 8), at[3] = uint8_t(v);
}

// ENet's connect, as a client holding this cookie sends it; its checksum field is left zero.
inline Bytes ConnectDatagram(uint32_t cookie, uint32_t connectId, uint16_t sentTime = 0) {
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
    c.data = ENET_HOST_TO_NET_32(cookie);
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
    }

    const Socket& socket() const { return socket_; }
    uint32_t connectId() const { return connectId_; }
    bool keyed() const { return keyed_; }
    bool connected() const { return connected_; }

    void RequestCookie() const { socket_.SendTo(server_, CookieRequest()); }

    // Takes the cookie reply if it has come; false while it has not.
    bool TakeReply() {
        for (auto d = socket_.Receive(); d; d = socket_.Receive()) {
            if (d->size() != kCookieReplyBytes || (*d)[sizeof kHead] != kReply) continue;
            cookie_ = Be32(d->data() + 8);
            uint8_t rx[crypto_kx_SESSIONKEYBYTES], tx[crypto_kx_SESSIONKEYBYTES];
            if (crypto_kx_client_session_keys(rx, tx, publicKey_.data(), secretKey_.data(), d->data() + 16) !=
                0)
                return false;
            std::memcpy(tx_.data(), tx, tx_.size());
            keyed_ = true;
            return true;
        }
        return false;
    }

    // The session key, which the server takes in without an answer.
    void SendKey() const {
        Bytes key(kSessionKeyBytes, 0);
        std::memcpy(key.data(), kHead, sizeof kHead);
        key[sizeof kHead] = kKey;
        key[sizeof kHead + 1] = kVersion;
        PutBe32(key.data() + 8, cookie_);
        std::memcpy(key.data() + 12, &connectId_, 4);
        PutBe32(key.data() + 16, Clock());
        std::memcpy(key.data() + 20, publicKey_.data(), publicKey_.size());
        crypto_shorthash(key.data() + 52, key.data(), 52, tx_.data());
        socket_.SendTo(server_, key);
    }
    // Makes a connect-sized datagram this session's connect: its cookie, connect id and sent
    // time, and the tag over all.
    void MakeConnect(Bytes& d) const {
        if (d.size() != kConnectBytes) return;
        d[0] |= 0x80;
        const auto t = uint16_t(Clock());
        d[2] = uint8_t(t >> 8), d[3] = uint8_t(t);
        const uint32_t cookie = ENET_HOST_TO_NET_32(cookie_);
        std::memcpy(d.data() + 8 + offsetof(ENetProtocolConnect, connectID), &connectId_, 4);
        std::memcpy(d.data() + 8 + offsetof(ENetProtocolConnect, data), &cookie, 4);
        Seal(d, 0);
    }
    void SendKeyAndConnect() const {
        SendKey();
        Bytes connect = ConnectDatagram(cookie_, connectId_);
        MakeConnect(connect);
        socket_.SendTo(server_, connect);
    }

    // Reads the server's answer to the connect and acknowledges it: the link is then up on the
    // server's side. False while the answer has not come.
    bool Complete() {
        for (auto d = socket_.Receive(); d; d = socket_.Receive()) {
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
            Seal(out, connectId_);
            socket_.SendTo(server_, out);
            connected_ = true;
            return true;
        }
        return false;
    }

    // A datagram's first bytes as this peer's would be: its slot and session, the sent time if
    // asked for, and room for the tag.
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

    // Writes this session's tag over the checksum field, as the real client's link does: over the
    // datagram with the field holding `field` (the connect id once connected, 0 before) mixed
    // with the upper half of the sender's clock. The sent time, if any, should be Clock()'s.
    void Seal(Bytes& d, uint32_t field) const {
        const size_t at = TagAt(d);
        if (d.size() < at + 4) return;
        uint32_t f = field ^ uint16_t(Clock() >> 16);
        std::memcpy(d.data() + at, &f, 4);
        uint8_t out[crypto_shorthash_BYTES];
        crypto_shorthash(out, d.data(), d.size(), tx_.data());
        std::memcpy(d.data() + at, out, 4);
    }
    // Makes any datagram one of this session's: its slot and session in the peer word (the flags
    // stay as they were), the sent time if it has one, and the tag.
    void MakeSessionDatagram(Bytes& d) const {
        if (d.size() < 2) return;
        d[0] = uint8_t((d[0] & 0xC0) | (peerWord_ >> 8 & 0x3F));
        d[1] = uint8_t(peerWord_);
        if ((d[0] & 0x80) && d.size() >= 4) {
            const auto t = uint16_t(Clock());
            d[2] = uint8_t(t >> 8), d[3] = uint8_t(t);
        }
        Seal(d, connectId_);
    }

    void Send(std::span<const uint8_t> d) const { socket_.SendTo(server_, d); }

    // This peer's clock in ms, as ENet keeps one: the sent times and the tags come from it.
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
    std::array<uint8_t, crypto_shorthash_KEYBYTES> tx_{};
    uint32_t connectId_ = 0, cookie_ = 0;
    uint16_t peerWord_ = 0;
    bool keyed_ = false, connected_ = false;
};

}  // namespace net::raw
