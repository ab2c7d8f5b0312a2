// The link's client end: one ENet host and peer, through the cookie exchange to a sealed session.
#include <enet/enet.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/transport/Commands.h"
#include "platform/net/transport/EnetLink.h"
#include "platform/net/transport/EnetTransport.h"
#include "platform/net/transport/Handshake.h"
#include "platform/net/transport/Seal.h"

namespace net {

namespace {

using namespace link;

// Cookie answers name the request's nonce, but anyone who saw the request could answer it too:
// each distinct answer is a candidate, the connect's tries go round them, and the one whose
// session the server's reply opens under is the server's. Answers past these many take the place
// of the candidate tried most.
constexpr size_t kCandidates = 4;
// While the connect is on its way the request goes again this often: a real answer that a
// forger's overtook, or that was lost, comes again.
constexpr double kRequestAgainSeconds = 0.5;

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
        randombytes_buf(nonce_.data(), nonce_.size());
        chosen_ = false;
        refused_ = heard_ = LinkCause::None;
        refusedBusy_ = heardBusy_ = BusyReason::None;
        nextRequest_ = 0;
        SendRequest(NowSeconds());
        return true;
    }

    LinkCause Unconfirmed(BusyReason& busy) const override {
        busy = heardBusy_;
        return heard_;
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
        if (refused_ != LinkCause::None) {
            // The server refused this connect, in a refusal only it could have made.
            const LinkCause cause = refused_;
            const BusyReason why = refusedBusy_;
            Close();
            out.push_back(EndEvent(0, cause));
            out.back().busy = why;
            return;
        }
        if (peer_ && connected_) CapResendWaits(peer_);
        // ENet tries a connect again after half a second, then one, two, four: a try refused for
        // want of a half-open place or a seat would wait seconds for the next. Every try carries
        // its proof, so tries come often instead.
        if (peer_ && !connected_) CapResendWaits(peer_, kConnectRetryMs, true);
        if (!chosen_) SendRequest(NowSeconds());
        if (peer_ || candidates_.empty()) return;
        peer_ = enet_host_connect(host_, &server_, kChannels, 0);
        if (!peer_) {
            Close();
            out.push_back(EndEvent(0, LinkCause::Refused));
            return;
        }
        SetUpPeer(peer_, options_);
        enet_host_flush(host_);  // the connect, sealed, with its proof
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
    struct Candidate {
        Session session;
        Proof proof{};
        PublicKey server{};
        int tries = 0;
    };

    bool InFlight() const {
        return !enet_list_empty(&peer_->sentReliableCommands) || !enet_list_empty(&peer_->outgoingCommands);
    }

    void Close() {
        peer_ = nullptr;
        lastRead_ = 0;
        roundTrip_ = {};
        connected_ = chosen_ = false;
        if (host_) enet_host_destroy(host_);
        host_ = nullptr;
        sodium_memzero(secretKey_.data(), secretKey_.size());
        sodium_memzero(&session_, sizeof session_);
        Forget();
    }
    void Forget() {
        for (Candidate& c : candidates_) sodium_memzero(&c, sizeof c);
        candidates_.clear();
    }

    void SendRequest(double now) {
        if (now < nextRequest_) return;
        nextRequest_ = now + (candidates_.empty() ? kRequestRetrySeconds : kRequestAgainSeconds);
        uint8_t req[kCookieRequestBytes] = {};
        PutHead(req, kRequest);
        std::memcpy(req + kHead, nonce_.data(), nonce_.size());
        std::memcpy(req + kHead + kNonceBytes, publicKey_.data(), publicKey_.size());
        ENetBuffer buf{req, sizeof req};
        enet_socket_send(host_->socket, &server_, &buf, 1);
    }

    // The server's answers of our own kind, each naming this connect's nonce: a cookie, taken as a
    // candidate, or a refusal, which ends the try only when it holds under a candidate's session
    // (only the server could have made it) and is otherwise a hint.
    void TakeAnswer(const uint8_t* d, size_t n) {
        const bool ours =
            n >= kHead + kNonceBytes && sodium_memcmp(d + kHead, nonce_.data(), kNonceBytes) == 0;
        if (!ours || chosen_) return;
        if (TypeOf(d) == kRefusal && n >= kRefusalBytes) {
            const uint8_t reason = d[kHead + kNonceBytes];
            const LinkCause cause = reason == kOtherVersion ? LinkCause::OtherVersion : LinkCause::Busy;
            const BusyReason busy = cause == LinkCause::Busy ? ReasonOf(reason) : BusyReason::None;
            const bool authentic =
                n == kSignedRefusalBytes &&
                std::any_of(candidates_.begin(), candidates_.end(),
                            [&](const Candidate& c) { return RefusalHolds(d, c.session.keys.rxMac); });
            if (authentic) {
                refused_ = cause, refusedBusy_ = busy;
                return;
            }
            heard_ = cause, heardBusy_ = busy;
            // Asked again later: a server that is busy is not asked five times a second.
            nextRequest_ = std::max(nextRequest_, NowSeconds() + kBusyRetrySeconds);
            return;
        }
        if (TypeOf(d) != kCookie || VersionOf(d) != kVersion || n != kCookieReplyBytes) return;
        const uint8_t* cookie = d + kHead + kNonceBytes;
        const uint8_t* server = cookie + kCookieBytes;
        const std::optional<Suite> suite = Agreed(SuitesOffered(options_), server[kKeyBytes]);
        if (!suite) {
            heard_ = LinkCause::OtherVersion, heardBusy_ = BusyReason::None;
            return;
        }
        // Not the server this client was told to trust: a forger's, perhaps, so the real answer
        // may still come.
        if (options_.serverKey && sodium_memcmp(options_.serverKey->data(), server, kKeyBytes) != 0) {
            heard_ = LinkCause::Refused, heardBusy_ = BusyReason::None;
            return;
        }
        // An answer whose offer differs is another candidate: one of the two was changed on the
        // path, and the server refuses the connect that names the changed one.
        for (const Candidate& c : candidates_)
            if (sodium_memcmp(c.proof.data() + kNonceBytes + kKeyBytes, cookie, kCookieBytes) == 0 &&
                sodium_memcmp(c.server.data(), server, kKeyBytes) == 0 &&
                c.proof[kProofOfferAt] == server[kKeyBytes])
                return;  // the same answer again
        Candidate c;
        if (!ClientKeys(c.session, *suite, publicKey_, secretKey_, server))
            return;  // a key no exchange can use
        c.proof = MakeProof(d, nonce_.data(), publicKey_.data(), *suite);
        std::memcpy(c.server.data(), server, kKeyBytes);
        if (candidates_.size() < kCandidates) {
            candidates_.push_back(c);
        } else {
            auto most =
                std::max_element(candidates_.begin(), candidates_.end(),
                                 [](const Candidate& a, const Candidate& b) { return a.tries < b.tries; });
            *most = c;
        }
        sodium_memzero(&c, sizeof c);
    }

    // The server's first sealed datagram: the candidate it opens under is the session.
    bool Choose(const uint8_t* d, size_t n) {
        for (Candidate& c : candidates_)
            if (SealHolds(c.session.keys.rx, d, n, 0)) {
                session_ = c.session;
                chosen_ = true;
                sodium_memzero(secretKey_.data(), secretKey_.size());
                Forget();
                return true;
            }
        return false;
    }

    int Intercept(ENetHost* host) override {
        if (host != host_ || !SameAddress(host->receivedAddress, server_)) return 1;
        uint8_t* d = host->receivedData;
        size_t n = host->receivedDataLength;
        if (IsOurs(d, n)) {
            TakeAnswer(d, n);
            return 1;
        }
        if (!peer_ || n < kMinSealed) return 1;
        const auto peerId = uint16_t((d[0] << 8 | d[1]) &
                                     ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK));
        if (peerId != 0 || (!chosen_ && !Choose(d, n))) return 1;
        const Verdict verdict = Open(session_, d, n, 0);
        // The server's counters used up: the link cannot go on, and ends at this Poll.
        if (verdict == Verdict::Spent && refused_ == LinkCause::None) refused_ = LinkCause::Refused;
        if (verdict != Verdict::Pass) return 1;
        host->receivedDataLength = n;
        if (connected_)
            roundTrip_.Sample(d, n, peer_->channelCount, host->maximumPacketSize, host->serviceTime);
        return 0;
    }

    enet_uint32 Checksum(const ENetBuffer* b, size_t count) override {
        if (!host_) return 0;
        if (count == 1 && b->data == host_->receivedData) return 0;  // opened already, its field zero
        // Every datagram of ours goes sealed; the ones before the connection is answered carry the
        // proof the server checks before it spends anything on them, each try a candidate's.
        size_t n = 0;
        if (count > 0 && b[0].dataLength >= kPeerWordBytes) {
            const bool early = Unconnected(static_cast<const uint8_t*>(b[0].data));
            if (chosen_) {
                n = Seal(session_, {}, b, count, sealed_.data(), sealed_.size());
            } else if (early && !candidates_.empty()) {
                Candidate& c = *std::min_element(
                    candidates_.begin(), candidates_.end(),
                    [](const Candidate& a, const Candidate& b) { return a.tries < b.tries; });
                ++c.tries;
                n = Seal(c.session, c.proof, b, count, sealed_.data(), sealed_.size());
            }
        }
        host_->buffers[0] = {sealed_.data(), n};  // nothing leaves unsealed
        host_->bufferCount = 1;
        return 0;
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

    // A reason this end does not know is none said.
    static BusyReason ReasonOf(uint8_t said) {
        return said <= uint8_t(BusyReason::Memory) ? BusyReason(said) : BusyReason::None;
    }

    EnetOptions options_;
    bool initialized_;
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    ENetAddress server_{};
    bool connected_ = false;
    bool chosen_ = false;                  // the server answered under one candidate's session: session_
    LinkCause refused_ = LinkCause::None;  // what an authenticated refusal said
    BusyReason refusedBusy_ = BusyReason::None;
    LinkCause heard_ = LinkCause::None;  // what the last answer that could be forged said
    BusyReason heardBusy_ = BusyReason::None;
    Nonce nonce_{};
    double nextRequest_ = 0;
    PublicKey publicKey_{};
    std::array<uint8_t, crypto_kx_SECRETKEYBYTES> secretKey_{};
    std::vector<Candidate> candidates_;
    Session session_;
    RoundTrip roundTrip_;
    enet_uint32 lastRead_ = 0;  // ENet's clock at the end of the last Poll's reading (0: none yet)
    std::array<uint8_t, ENET_PROTOCOL_MAXIMUM_MTU + kSealOverhead + kProofBytes> sealed_{};
};

}  // namespace

std::unique_ptr<ClientTransport> CreateEnetClient(EnetOptions options) {
    return std::make_unique<EnetClient>(std::move(options));
}

ClientTransportFactory EnetClientFactory(EnetOptions options) {
    return [options] { return CreateEnetClient(options); };
}

}  // namespace net
