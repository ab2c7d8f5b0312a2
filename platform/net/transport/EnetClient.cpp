// The link's client end: one ENet host and peer, through the cookie exchange to a sealed session.
#include <enet/enet.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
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
// The server lets a half-open place go after 1.5 s (by default). An answer to the connect read
// after a gap this long may have waited past that in our socket: the link is then up at this end
// only, and the server refuses all it sends. Unless the server acknowledges something within
// kConfirmMs of listening, the connect starts afresh.
constexpr enet_uint32 kLateAnswerMs = 1000;
constexpr enet_uint32 kConfirmMs = 1000;
// The server cuts off a member it hears nothing from for its deadline, however alive the game
// behind it is. While the caller has not polled for this long (a long frame on a loaded machine,
// a slow disk), the link's own thread reads and acknowledges for it, and holds what it read.
constexpr enet_uint32 kKeepAfterMs = 250;
constexpr auto kKeeperPeriod = std::chrono::milliseconds(50);
// A caller gone longer than the options' keepForSeconds is taken for hung: the link is left to
// the server's deadline, so a game that will not come back gives its place in the room up.
// What the keeper holds, over the caller's cap on waiting data: past it states are dropped (they
// are unreliable, and a newer one follows), and past this many times that reading stops.
constexpr size_t kHeldReliableFactor = 4;

class EnetClient;

// One thread for all the process's links; each is looked at every kKeeperPeriod, and only
// serviced when its caller is late. It runs while there are links.
class Keeper {
public:
    static Keeper& Get() {
        static Keeper* keeper = new Keeper;  // never destroyed: links may outlive any static
        return *keeper;
    }
    void Add(EnetClient* c);
    void Remove(EnetClient* c);

private:
    void Run();

    std::mutex life_;  // adding and removing, so a thread that ends is joined before another starts
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<EnetClient*> clients_;
    std::thread thread_;
    bool stop_ = false;
};

class EnetClient final : public ClientTransport, Interceptor {
public:
    explicit EnetClient(EnetOptions options)
        : options_(std::move(options)),
          initialized_(AcquireEnet()),
          keepForMs_(enet_uint32(std::clamp(options_.keepForSeconds, 0.0, 3600.0) * 1000)) {
        if (initialized_) Keeper::Get().Add(this);
    }
    ~EnetClient() override {
        if (initialized_) Keeper::Get().Remove(this);
        Disconnect();
        if (initialized_) ReleaseEnet();
    }

    bool Connect(const std::string& host, uint16_t port) override {
        Disconnect();
        std::lock_guard lock(mutex_);
        if (!initialized_) return false;
        server_ = {};
        if (enet_address_set_host_ip(&server_, host.c_str()) != 0 &&
            enet_address_set_host(&server_, host.c_str()) != 0)
            return false;
        server_.port = port;
        return Start();
    }

    LinkCause Unconfirmed(BusyReason& busy) const override {
        std::lock_guard lock(mutex_);
        busy = heardBusy_;
        return heard_;
    }

    void Send(Channel channel, std::span<const uint8_t> data) override {
        std::lock_guard lock(mutex_);
        if (!peer_ || !connected_ || data.size() > options_.maxMessageBytes) return;
        ENetPacket* packet = enet_packet_create(data.data(), data.size(),
                                                channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        roundTrip_.Give(*peer_);
        if (packet && enet_peer_send(peer_, uint8_t(channel), packet) != 0) enet_packet_destroy(packet);
    }

    void Poll(std::vector<TransportEvent>& out) override {
        std::lock_guard lock(mutex_);
        polled_ = enet_time_get();
        TakeHeld(out);
        if (!host_) return;
        ActiveScope scope(this);
        const enet_uint32 late = LateBy(lastRead_);
        if (peer_ && late) SkipGap(peer_, late);
        readLate_ = lastRead_ != 0 && enet_time_get() - lastRead_ >= kLateAnswerMs;
        confirmBy_ += late;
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
        if (doubted_ && roundTrip_.Heard()) doubted_ = false;
        if (doubted_ && int32_t(enet_time_get() - confirmBy_) >= 0) {
            // A bye under the session, in case the server holds the link after all.
            enet_peer_disconnect_now(peer_, kByeClient);
            Close();
            if (!Start()) out.push_back(EndEvent(0, LinkCause::Refused));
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
        std::lock_guard lock(mutex_);
        if (!host_) return;
        ActiveScope scope(this);
        enet_host_flush(host_);
    }

    void Disconnect() override {
        std::lock_guard lock(mutex_);
        held_.clear();
        heldBytes_ = 0;
        heldFull_ = false;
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

    // On the keeper's thread: reads for a caller that is late, as its Poll would, and holds what
    // came for that Poll. A caller in the middle of a call is not late.
    void KeepAlive() {
        std::unique_lock lock(mutex_, std::try_to_lock);
        if (!lock || !host_ || !peer_ || !connected_ || !chosen_ || doubted_ || heldFull_ ||
            refused_ != LinkCause::None)
            return;
        const enet_uint32 late = enet_time_get() - polled_;
        if (late < kKeepAfterMs || late > keepForMs_) return;
        ActiveScope scope(this);
        ENetEvent ev;
        int r = enet_host_service(host_, &ev, 0);
        while (r > 0 && host_) {
            Hold(ev);
            r = host_ ? enet_host_check_events(host_, &ev) : 0;
        }
        if (!host_) return;
        lastRead_ = enet_time_get();
        lastRead_ += lastRead_ == 0;
    }

private:
    struct Candidate {
        Session session;
        Proof proof{};
        PublicKey server{};
        int tries = 0;
    };

    void Hold(ENetEvent& ev) {
        const size_t first = held_.size();
        Handle(ev, held_);
        const size_t cap = options_.maxWaitingBytes;
        for (size_t i = first; i < held_.size();) {
            const TransportEvent& e = held_[i];
            if (e.kind == TransportEvent::Kind::Data && e.channel == Channel::Unreliable &&
                heldBytes_ >= cap) {
                held_.erase(held_.begin() + std::ptrdiff_t(i));
                continue;
            }
            heldBytes_ += e.data.size();
            ++i;
        }
        if (heldBytes_ >= kHeldReliableFactor * cap) heldFull_ = true;
    }

    void TakeHeld(std::vector<TransportEvent>& out) {
        if (held_.empty()) return;
        out.insert(out.end(), std::make_move_iterator(held_.begin()), std::make_move_iterator(held_.end()));
        held_.clear();
        heldBytes_ = 0;
        heldFull_ = false;
    }

    bool InFlight() const {
        return !enet_list_empty(&peer_->sentReliableCommands) || !enet_list_empty(&peer_->outgoingCommands);
    }

    void Close() {
        peer_ = nullptr;
        lastRead_ = 0;
        roundTrip_ = {};
        connected_ = chosen_ = doubted_ = false;
        if (host_) enet_host_destroy(host_);
        host_ = nullptr;
        sodium_memzero(secretKey_.data(), secretKey_.size());
        sodium_memzero(&session_, sizeof session_);
        Forget();
    }

    // A connect to server_ from a fresh host, through the cookie exchange.
    bool Start() {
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
                if (readLate_) {
                    // Something the server must acknowledge, whatever the caller sends.
                    doubted_ = true;
                    confirmBy_ = enet_time_get() + kConfirmMs;
                    enet_peer_ping(peer_);
                }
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
                if (ev.peer == peer_) out.push_back(DataEvent(0, ev)), doubted_ = false;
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
    enet_uint32 keepForMs_;
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    ENetAddress server_{};
    bool connected_ = false;
    bool chosen_ = false;                  // the server answered under one candidate's session: session_
    bool readLate_ = false;                // this Poll read after a gap of kLateAnswerMs or more
    bool doubted_ = false;                 // up at this end after a late read, nothing heard back yet
    enet_uint32 confirmBy_ = 0;            // ENet's clock, moved on past stalls: when doubt ends it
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
    enet_uint32 lastRead_ = 0;  // ENet's clock at the end of the last reading (0: none yet)
    enet_uint32 polled_ = 0;    // ENet's clock at the caller's last Poll
    // What the keeper read while the caller was late, for its next Poll.
    std::vector<TransportEvent> held_;
    size_t heldBytes_ = 0;
    bool heldFull_ = false;
    mutable std::mutex mutex_;  // the caller's thread and the keeper's
    std::array<uint8_t, ENET_PROTOCOL_MAXIMUM_MTU + kSealOverhead + kProofBytes> sealed_{};
};

void Keeper::Add(EnetClient* c) {
    std::lock_guard life(life_);
    std::lock_guard lock(mutex_);
    clients_.push_back(c);
    if (thread_.joinable()) return;
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
}

void Keeper::Remove(EnetClient* c) {
    std::lock_guard life(life_);
    std::thread ending;
    {
        std::lock_guard lock(mutex_);
        std::erase(clients_, c);
        if (!clients_.empty() || !thread_.joinable()) return;
        stop_ = true;
        ending = std::move(thread_);
    }
    wake_.notify_all();
    ending.join();
}

void Keeper::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        wake_.wait_for(lock, kKeeperPeriod);
        if (stop_) break;
        for (EnetClient* c : clients_) c->KeepAlive();
    }
}

}  // namespace

std::unique_ptr<ClientTransport> CreateEnetClient(EnetOptions options) {
    return std::make_unique<EnetClient>(std::move(options));
}

ClientTransportFactory EnetClientFactory(EnetOptions options) {
    return [options] { return CreateEnetClient(options); };
}

}  // namespace net
