#pragma once
// What the ENet link's tests share: real sockets on 127.0.0.1, a proxy that loses, repeats,
// delays and reorders datagrams, goes silent on demand and lets hostile datagrams onto the path,
// message streams that check what arrives, and the fixture that pumps a server and its clients.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "platform/net/transport/EnetTransport.h"
#include "platform/net/transport/fuzz/RawPeer.h"
#include "tests/support/Poll.h"

namespace net::enet_test {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;
using Kind = TransportEvent::Kind;

using raw::Loopback;

inline bool SameAddress(const sockaddr_in& a, const sockaddr_in& b) {
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

// A non-blocking UDP socket bound to 127.0.0.1 (port 0: a free one).
class Socket {
public:
    Socket() : buffer_(65536) {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        const sockaddr_in self = Loopback(0);
        if (fd_ < 0 || fcntl(fd_, F_SETFL, O_NONBLOCK) != 0 ||
            bind(fd_, reinterpret_cast<const sockaddr*>(&self), sizeof self) != 0)
            throw std::runtime_error("cannot open a UDP socket on 127.0.0.1");
        // Bursts of a large message must not be lost in the proxy's own buffers on top of the
        // loss it makes on purpose.
        const int size = 4 << 20;
        setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    }
    ~Socket() { close(fd_); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    uint16_t Port() const {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        return ntohs(a.sin_port);
    }
    void SendTo(const sockaddr_in& to, std::span<const uint8_t> data) const {
        sendto(fd_, data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    std::optional<Bytes> Receive(sockaddr_in* from = nullptr) {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        const ssize_t n =
            recvfrom(fd_, buffer_.data(), buffer_.size(), 0, reinterpret_cast<sockaddr*>(&a), &len);
        if (n < 0) return std::nullopt;
        if (from) *from = a;
        return Bytes(buffer_.begin(), buffer_.begin() + n);
    }

private:
    int fd_ = -1;
    Bytes buffer_;
};

struct Faults {
    double loss = 0, duplicate = 0, reorder = 0;
    double jitterMs = 0;  // each datagram is held back up to this long, so some overtake others
};
inline void PrintTo(const Faults& f, std::ostream* os) {
    *os << "loss " << f.loss << ", duplicate " << f.duplicate << ", reorder " << f.reorder << ", jitter "
        << f.jitterMs << " ms";
}

// Sits between clients and the server. Every client address gets its own socket towards the
// server, so the server still tells the clients apart.
class LossyProxy {
public:
    enum Dir { kToServer = 0, kToClient = 1 };

    LossyProxy(uint16_t serverPort, Faults faults, uint32_t seed)
        : server_(Loopback(serverPort)), faults_(faults), rng_(seed) {}

    uint16_t Port() const { return front_.Port(); }
    void SetFaults(Faults faults) { faults_ = faults; }
    void SetBlackhole(bool on) { blackhole_[0] = blackhole_[1] = on; }
    void SetBlackhole(Dir dir, bool on) { blackhole_[dir] = on; }
    // One client's path only, in one direction.
    void CutLink(size_t link, Dir dir) { links_[link]->cut[dir] = true; }
    size_t Links() const { return links_.size(); }
    sockaddr_in ClientAddress(size_t link) const { return links_[link]->client; }

    // Datagrams forwarded so far (the first few hundred each way, or all of them once
    // SetCaptureAll); the next ones start afresh.
    std::vector<Bytes> TakeCaptured(Dir dir) { return std::exchange(captured_[dir], {}); }
    void SetCaptureAll(bool on) { captureAll_ = on; }
    // Datagrams read from either end so far, each way (held, lost and delivered alike).
    uint64_t Read(Dir dir) const { return read_[dir]; }
    // Holds everything going one way until released, then lets it go in order: what is injected
    // meanwhile overtakes it.
    void Hold(Dir dir, bool on) {
        held_[dir] = on;
        if (on) return;
        for (auto& [link, d] : std::exchange(waiting_[dir], {})) Forward(*link, dir, std::move(d));
    }

    // Datagrams that look to the server as if the client sent them, and the other way round.
    void InjectToServer(size_t link, std::span<const uint8_t> d) { links_[link]->back.SendTo(server_, d); }
    void InjectToClient(size_t link, std::span<const uint8_t> d) { front_.SendTo(links_[link]->client, d); }

    // Nothing held back or delayed: all it read has gone on.
    bool Idle() const {
        for (const auto& link : links_)
            if (link->held[0] || link->held[1]) return false;
        return delayed_.empty();
    }

    void Pump() {
        sockaddr_in from{};
        while (auto d = front_.Receive(&from)) {
            ++read_[kToServer];
            Forward(LinkFor(from), kToServer, std::move(*d));
        }
        for (auto& link : links_)
            while (auto d = link->back.Receive()) {
                ++read_[kToClient];
                Forward(*link, kToClient, std::move(*d));
            }
        // A held datagram that nothing follows still leaves, only late.
        const auto now = Clock::now();
        for (auto& link : links_)
            for (int dir : {kToServer, kToClient})
                if (link->held[dir] && now - link->heldSince[dir] > std::chrono::milliseconds(20)) {
                    if (!blackhole_[dir]) Deliver(*link, dir, *link->held[dir]);
                    link->held[dir].reset();
                }
        while (!delayed_.empty() && delayed_.begin()->first <= now) {
            auto node = delayed_.extract(delayed_.begin());
            Send(*node.mapped().link, node.mapped().dir, node.mapped().bytes);
        }
    }

private:
    struct Link {
        sockaddr_in client{};
        Socket back;
        std::optional<Bytes> held[2];
        bool cut[2] = {false, false};
        Clock::time_point heldSince[2];
    };

    Link& LinkFor(const sockaddr_in& from) {
        for (auto& link : links_)
            if (SameAddress(link->client, from)) return *link;
        links_.push_back(std::make_unique<Link>());
        links_.back()->client = from;
        return *links_.back();
    }
    bool Chance(double p) { return p > 0 && std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

    void Forward(Link& link, int dir, Bytes d) {
        if (held_[dir]) {
            waiting_[dir].emplace_back(&link, std::move(d));
            return;
        }
        if (captureAll_ || captured_[dir].size() < 400) captured_[dir].push_back(d);
        if (blackhole_[dir] || link.cut[dir] || Chance(faults_.loss)) return;
        if (auto& held = link.held[dir]) {
            Deliver(link, dir, d);
            Deliver(link, dir, *held);
            held.reset();
            return;
        }
        if (Chance(faults_.reorder)) {
            link.held[dir] = std::move(d);
            link.heldSince[dir] = Clock::now();
            return;
        }
        Deliver(link, dir, d);
        if (Chance(faults_.duplicate)) Deliver(link, dir, d);
    }
    void Deliver(Link& link, int dir, const Bytes& d) {
        if (faults_.jitterMs > 0) {
            const auto delay = std::chrono::duration<double, std::milli>(
                std::uniform_real_distribution<double>(0, faults_.jitterMs)(rng_));
            delayed_.emplace(Clock::now() + std::chrono::duration_cast<Clock::duration>(delay),
                             Delayed{&link, dir, d});
            return;
        }
        Send(link, dir, d);
    }
    void Send(Link& link, int dir, const Bytes& d) {
        if (dir == kToServer)
            link.back.SendTo(server_, d);
        else
            front_.SendTo(link.client, d);
    }

    Socket front_;
    sockaddr_in server_;
    Faults faults_;
    std::mt19937 rng_;
    bool blackhole_[2] = {false, false};
    std::vector<std::unique_ptr<Link>> links_;
    struct Delayed {
        Link* link;
        int dir;
        Bytes bytes;
    };
    std::multimap<Clock::time_point, Delayed> delayed_;
    std::vector<Bytes> captured_[2];
    bool captureAll_ = false;
    uint64_t read_[2] = {0, 0};
    bool held_[2] = {false, false};
    std::vector<std::pair<Link*, Bytes>> waiting_[2];
};

// Test payloads carry who sent them, their channel and number, and a body derived from those,
// so the receiver can tell any damaged or made-up message from a real one.
constexpr size_t kHeader = 10;

inline Bytes Payload(uint8_t tag, Channel channel, uint32_t seq, size_t size) {
    Bytes out(std::max(size, kHeader));
    const auto n = uint32_t(out.size());
    out[0] = tag;
    out[1] = uint8_t(channel);
    for (int i = 0; i < 4; ++i) {
        out[2 + i] = uint8_t(seq >> (8 * i));
        out[6 + i] = uint8_t(n >> (8 * i));
    }
    uint32_t x = (seq * 2654435761u) ^ (uint32_t(tag) << 24) ^ (uint32_t(channel) << 16) ^ 0x9e3779b9u;
    for (size_t k = kHeader; k < out.size(); ++k) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[k] = uint8_t(x);
    }
    return out;
}

struct PayloadHeader {
    uint8_t tag;
    Channel channel;
    uint32_t seq;
};

inline std::optional<PayloadHeader> ParsePayload(const Bytes& d) {
    if (d.size() < kHeader || d[1] > 1) return std::nullopt;
    uint32_t seq = 0, n = 0;
    for (int i = 0; i < 4; ++i) {
        seq |= uint32_t(d[2 + i]) << (8 * i);
        n |= uint32_t(d[6 + i]) << (8 * i);
    }
    const PayloadHeader h{d[0], Channel(d[1]), seq};
    if (n != d.size() || Payload(h.tag, h.channel, h.seq, n) != d) return std::nullopt;
    return h;
}

// Mostly datagram-sized messages, with some that must be split across many datagrams.
inline size_t ReliableSize(uint32_t seq) {
    if (seq == 250 || seq == 450) return 200000 + seq;
    if (seq % 100 == 37) return 20000 + seq;
    static constexpr size_t kSizes[] = {10, 33, 200, 999, 1200, 1400, 1500, 4000};
    return kSizes[seq % std::size(kSizes)];
}
inline size_t UnreliableSize(uint32_t seq) {
    return kHeader + (seq * 37) % 600;
}

using SendFn = std::function<void(Channel, std::span<const uint8_t>)>;

// One sender's stream towards one receiver, a few messages per pump step.
struct StreamSender {
    uint8_t tag;
    SendFn send;
    uint32_t reliableTotal, unreliableTotal;
    uint32_t reliable = 0, unreliable = 0;

    void Step() {
        for (int i = 0; i < 3 && reliable < reliableTotal; ++i, ++reliable)
            send(Channel::Reliable, Payload(tag, Channel::Reliable, reliable, ReliableSize(reliable)));
        if (unreliable < unreliableTotal) {
            send(Channel::Unreliable,
                 Payload(tag, Channel::Unreliable, unreliable, UnreliableSize(unreliable)));
            ++unreliable;
        }
    }
    bool Done() const { return reliable == reliableTotal && unreliable == unreliableTotal; }
};

// What one receiver must see from one sender: every reliable message once, in order and
// unchanged; unreliable ones unchanged, at most once, and never an older one after a newer.
struct StreamCheck {
    const std::vector<TransportEvent>* log;
    PeerId peer;
    uint8_t tag;
    size_t cursor = 0;
    uint32_t reliable = 0, unreliable = 0;
    int64_t lastUnreliable = -1;
    std::set<uint32_t> seenUnreliable{};

    void Update() {
        for (; cursor < log->size(); ++cursor) {
            const TransportEvent& e = (*log)[cursor];
            if (e.kind == Kind::Data && e.peer == peer) Take(e);
        }
    }
    void Take(const TransportEvent& e) {
        const auto h = ParsePayload(e.data);
        ASSERT_TRUE(h) << "a message nobody sent arrived from peer " << peer << " (" << e.data.size()
                       << " bytes)";
        ASSERT_EQ(h->tag, tag) << "a message for another peer";
        ASSERT_EQ(h->channel, e.channel);
        if (e.channel == Channel::Reliable) {
            ASSERT_EQ(h->seq, reliable) << "reliable message lost, repeated or out of order";
            ++reliable;
        } else {
            // Towards the server one link is one sender, so it stays in order; towards a client
            // it may not (the client orders per sender and view), but it never repeats.
            if (peer != 0) {
                ASSERT_GT(int64_t(h->seq), lastUnreliable) << "unreliable message older after newer";
                lastUnreliable = h->seq;
            }
            ASSERT_TRUE(seenUnreliable.insert(h->seq).second) << "unreliable message repeated";
            ++unreliable;
        }
    }
};

inline size_t Count(const std::vector<TransportEvent>& log, Kind kind, std::optional<PeerId> peer = {}) {
    return size_t(std::count_if(log.begin(), log.end(), [&](const TransportEvent& e) {
        return e.kind == kind && (!peer || e.peer == *peer);
    }));
}

inline bool Arrived(const std::vector<TransportEvent>& log, const Bytes& d) {
    return std::any_of(log.begin(), log.end(),
                       [&](const TransportEvent& e) { return e.kind == Kind::Data && e.data == d; });
}

struct Client {
    std::unique_ptr<ClientTransport> transport;
    std::vector<TransportEvent> events;
    bool paused = false;  // its program has stopped: it neither polls nor flushes
    SendFn Sender() {
        return [this](Channel c, std::span<const uint8_t> d) { transport->Send(c, d); };
    }
};

class EnetTransportTest : public ::testing::Test {
protected:
    std::unique_ptr<ServerTransport> server;
    std::vector<TransportEvent> serverEvents;
    std::vector<std::unique_ptr<Client>> clients;
    std::unique_ptr<LossyProxy> proxy;

    void Listen(size_t maxPeers, EnetOptions options = {}) {
        server = ListenEnet("127.0.0.1", 0, maxPeers, options);
        ASSERT_TRUE(server);
        ASSERT_NE(server->Port(), 0);
    }
    void StartProxy(Faults faults, uint32_t seed = 7) {
        proxy = std::make_unique<LossyProxy>(server->Port(), faults, seed);
    }
    uint16_t ClientTarget() const { return proxy ? proxy->Port() : server->Port(); }

    Client& AddClient(uint16_t port, EnetOptions options = {}) {
        clients.push_back(std::make_unique<Client>());
        Client& c = *clients.back();
        options.keepForSeconds = 0;  // a paused client is a stopped program, its link's thread too
        c.transport = CreateEnetClient(options);
        EXPECT_TRUE(c.transport->Connect("127.0.0.1", port));
        return c;
    }
    // Connects one more client and returns the peer id the server gave it.
    PeerId ConnectClient(EnetOptions options = {}) {
        const size_t before = Count(serverEvents, Kind::Connected);
        Client& c = AddClient(ClientTarget(), options);
        EXPECT_TRUE(RunUntil(
            [&] {
                return Count(c.events, Kind::Connected) == 1 && Count(serverEvents, Kind::Connected) > before;
            },
            60));  // only ends a hung run
        for (const TransportEvent& e : c.events) EXPECT_EQ(e.peer, 0u);
        auto it = std::find_if(
            serverEvents.begin(), serverEvents.end(),
            [n = before](const TransportEvent& e) mutable { return e.kind == Kind::Connected && n-- == 0; });
        return it == serverEvents.end() ? 0 : it->peer;
    }
    // The link of `c`, the server's newest, carries a message each way, and neither end has been
    // told of a loss.
    void ExpectTheNewestLinkCarriesBothWays(Client& c) {
        const PeerId peer = serverEvents.back().peer;
        const Bytes up{1, 2, 3}, down{4, 5, 6};
        c.transport->Send(Channel::Reliable, up);
        server->Send(peer, Channel::Reliable, down);
        EXPECT_TRUE(RunUntil([&] { return Arrived(serverEvents, up) && Arrived(c.events, down); }, 30));
        EXPECT_EQ(Count(serverEvents, Kind::Disconnected) + Count(c.events, Kind::Disconnected), 0u);
    }
    SendFn ServerSender(PeerId peer) {
        return [this, peer](Channel c, std::span<const uint8_t> d) { server->Send(peer, c, d); };
    }

    void Step(const std::function<void()>& each) {
        std::vector<TransportEvent> got;
        if (server) {
            server->Poll(got, 0);
            serverEvents.insert(serverEvents.end(), got.begin(), got.end());
            server->Flush();
        }
        for (auto& c : clients) {
            if (c->paused) continue;
            got.clear();
            c->transport->Poll(got);
            c->events.insert(c->events.end(), got.begin(), got.end());
            c->transport->Flush();
        }
        if (proxy) proxy->Pump();
        if (each) each();
        std::this_thread::sleep_for(std::chrono::microseconds(100));  // paces the pumping, no more
    }
    // Pumps everything until done() holds; false on the deadline or once a check has failed.
    bool RunUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& each = {}) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (HasFailure() || Clock::now() > deadline) return false;
            Step(each);
        }
        return true;
    }
    // Only where the time itself is the case (a link idle past its deadline) or nothing can be
    // watched; never to wait for something to arrive.
    void PassTime(double seconds) {
        RunUntil([] { return false; }, seconds);
    }
    // Everything on its way to the server has been handled: the proxy holds nothing back, and a
    // marker sent along every client's path behind it has been refused unanswered.
    bool SettledAtServer() {
        if (!RunUntil([&] { return proxy->Idle(); }, 30)) return false;
        const uint64_t before = server->Stats().refusedUnproven;
        for (size_t link = 0; link < proxy->Links(); ++link) proxy->InjectToServer(link, Marker());
        return RunUntil([&] { return server->Stats().refusedUnproven >= before + proxy->Links(); }, 30);
    }
    // A cookie request of another version: the server refuses it unanswered, and counts it.
    static Bytes Marker() {
        Bytes m = raw::CookieRequest();
        m[sizeof raw::kHead + 1] = raw::kVersion + 1;
        return m;
    }
    // Raw clients on 127.x.y.1, .2, ... (`subnet` gives x.y), each through the cookie exchange
    // with its session keys made; none if they do not all get there.
    std::vector<std::unique_ptr<raw::Peer>> KeyedRawPeers(size_t n, uint32_t subnet) {
        std::vector<std::unique_ptr<raw::Peer>> peers;
        for (uint32_t i = 0; i < n; ++i)
            peers.push_back(std::make_unique<raw::Peer>(subnet | (i + 1), server->Port()));
        size_t keyed = 0, next = 0;
        // A hundred requests a step, round the peers not keyed yet: thousands at once would
        // overflow the server's socket, and one lost is asked again.
        const bool all = RunUntil(
            [&] {
                for (auto& p : peers)
                    if (!p->keyed() && p->TakeReply()) ++keyed;
                return keyed == n;
            },
            60,
            [&] {
                for (size_t asked = 0, looked = 0; asked < 100 && looked < n; ++looked, ++next)
                    if (raw::Peer& p = *peers[next % n]; !p.keyed()) p.RequestCookie(), ++asked;
            });
        if (!all) peers.clear();
        return peers;
    }
    // Whether the proxy has passed on an ENet datagram from the server (not the cookie exchange's):
    // its answer to a connect, the first time.
    bool AnsweredConnect() {
        for (const Bytes& d : proxy->TakeCaptured(LossyProxy::kToClient))
            if (d.size() < sizeof raw::kHead || std::memcmp(d.data(), raw::kHead, sizeof raw::kHead) != 0)
                answered_ = true;
        return answered_;
    }
    bool answered_ = false;
    // The first two clients and the server send each other these many messages; true once all are
    // sent, every reliable one has arrived and `also` holds.
    bool ExchangeWithTwoClients(const PeerId (&peers)[2], uint32_t reliable, uint32_t unreliable,
                                std::vector<StreamCheck>& checks, const std::function<bool()>& also = {}) {
        std::vector<StreamSender> senders;
        checks.clear();
        for (uint8_t c = 0; c < 2; ++c) {
            senders.push_back({c, clients[c]->Sender(), reliable, unreliable});
            senders.push_back({c, ServerSender(peers[c]), reliable, unreliable});
            checks.push_back({&serverEvents, peers[c], c});
            checks.push_back({&clients[c]->events, 0, c});
        }
        return RunUntil(
            [&] {
                // Everything sent, so what arrives depends on the link, not on how many steps a
                // busy machine managed in the time.
                bool done = !also || also();
                for (auto& s : senders) done = done && s.Done();
                for (auto& check : checks) {
                    check.Update();
                    done = done && check.reliable == reliable;
                }
                return done;
            },
            90,
            [&] {
                for (auto& s : senders) s.Step();
            });
    }
};

// Room for the test streams' large messages; the caps have tests of their own.
inline EnetOptions Roomy() {
    EnetOptions o;
    o.maxQueuedBytes = o.maxWaitingBytes = 16 << 20;
    o.deadlineSeconds = 30;
    return o;
}

// ENet's own checksum for a connection: a CRC-32 seeded with its connect id (0: unconnected).
inline void SumWithConnectId(Bytes& d, uint32_t connectId) {
    const size_t at = raw::TagAt(d);
    std::memcpy(d.data() + at, &connectId, 4);
    ENetBuffer buf{d.data(), d.size()};
    const uint32_t sum = enet_crc32(&buf, 1);
    std::memcpy(d.data() + at, &sum, 4);
}

// A reliable message of about a remote call's size, numbered and stamped with its send time.
inline Bytes CallMessage(uint32_t seq) {
    Bytes b(64, uint8_t(seq));
    const double t = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    std::memcpy(b.data(), &seq, 4);
    std::memcpy(b.data() + 8, &t, 8);
    return b;
}

}  // namespace net::enet_test
