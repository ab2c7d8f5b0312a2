// The link's client end: one ENet host and peer, through the cookie exchange to a keyed session.
#include <enet/enet.h>
#include <sodium.h>

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/transport/Commands.h"
#include "platform/net/transport/EnetLink.h"
#include "platform/net/transport/EnetTransport.h"
#include "platform/net/transport/Handshake.h"

namespace net {

namespace {

using namespace link;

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
            const BusyReason why = busyReason_;
            Close();
            out.push_back(EndEvent(0, cause));
            out.back().busy = why;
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
        if (n == kBusyBytes && d[kMagic.size()] == kBusy && d[kMagic.size() + 1] == kVersion) {
            // An answer to this client's request, or to the key of its connect in progress.
            std::array<uint8_t, kNonceBytes> keyProof{};
            PutBe32(keyProof.data(), cookie_);
            if (peer_) std::memcpy(keyProof.data() + 4, &peer_->connectID, 4);
            const bool toRequest =
                proving_ && !haveCookie_ && sodium_memcmp(d + kHead, nonce_.data(), kNonceBytes) == 0;
            const bool toKey = !proving_ && peer_ && !connected_ &&
                               sodium_memcmp(d + kHead, keyProof.data(), kNonceBytes) == 0;
            if (toRequest || toKey) {
                busy_ = true;
                busyReason_ = ReasonOf(d[kHead + kNonceBytes]);
            }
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
                out.push_back(EndEvent(0, ev.data == kByeServer          ? LinkCause::Closed
                                          : ev.data == kByeCutOff        ? LinkCause::OverCapacity
                                          : (ev.data & 0xFF) == kByeBusy ? LinkCause::Busy
                                                                         : LinkCause::TimedOut));
                if ((ev.data & 0xFF) == kByeBusy) out.back().busy = ReasonOf(uint8_t(ev.data >> 8));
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
    // A reason this end does not know is none said.
    static BusyReason ReasonOf(uint8_t said) {
        return said <= uint8_t(BusyReason::Memory) ? BusyReason(said) : BusyReason::None;
    }

    bool connected_ = false, proving_ = false, haveCookie_ = false, wrongServer_ = false, busy_ = false;
    BusyReason busyReason_ = BusyReason::None;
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

std::unique_ptr<ClientTransport> CreateEnetClient(EnetOptions options) {
    return std::make_unique<EnetClient>(std::move(options));
}

ClientTransportFactory EnetClientFactory(EnetOptions options) {
    return [options] { return CreateEnetClient(options); };
}

}  // namespace net
