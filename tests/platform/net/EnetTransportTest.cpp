// The ENet link between real sockets on 127.0.0.1, through a proxy that loses, repeats, delays
// and reorders datagrams, goes silent on demand, and lets hostile datagrams onto the path.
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

namespace net {
namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;
using Kind = TransportEvent::Kind;

using raw::Loopback;

bool SameAddress(const sockaddr_in& a, const sockaddr_in& b) {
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
void PrintTo(const Faults& f, std::ostream* os) {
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

    // Datagrams forwarded so far (the first few hundred each way); the next ones start afresh.
    std::vector<Bytes> TakeCaptured(Dir dir) { return std::exchange(captured_[dir], {}); }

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
        while (auto d = front_.Receive(&from)) Forward(LinkFor(from), kToServer, std::move(*d));
        for (auto& link : links_)
            while (auto d = link->back.Receive()) Forward(*link, kToClient, std::move(*d));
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
        if (captured_[dir].size() < 400) captured_[dir].push_back(d);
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
};

// Test payloads carry who sent them, their channel and number, and a body derived from those,
// so the receiver can tell any damaged or made-up message from a real one.
constexpr size_t kHeader = 10;

Bytes Payload(uint8_t tag, Channel channel, uint32_t seq, size_t size) {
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

std::optional<PayloadHeader> ParsePayload(const Bytes& d) {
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
size_t ReliableSize(uint32_t seq) {
    if (seq == 250 || seq == 450) return 200000 + seq;
    if (seq % 100 == 37) return 20000 + seq;
    static constexpr size_t kSizes[] = {10, 33, 200, 999, 1200, 1400, 1500, 4000};
    return kSizes[seq % std::size(kSizes)];
}
size_t UnreliableSize(uint32_t seq) {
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

size_t Count(const std::vector<TransportEvent>& log, Kind kind, std::optional<PeerId> peer = {}) {
    return size_t(std::count_if(log.begin(), log.end(), [&](const TransportEvent& e) {
        return e.kind == kind && (!peer || e.peer == *peer);
    }));
}

bool Arrived(const std::vector<TransportEvent>& log, const Bytes& d) {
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
        for (auto& p : peers) p->RequestCookie();
        size_t keyed = 0;
        const bool all = RunUntil(
            [&] {
                for (auto& p : peers)
                    if (!p->keyed() && p->TakeReply()) ++keyed;
                return keyed == n;
            },
            30);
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
EnetOptions Roomy() {
    EnetOptions o;
    o.maxQueuedBytes = o.maxWaitingBytes = 16 << 20;
    o.deadlineSeconds = 30;
    return o;
}

TEST_F(EnetTransportTest, LossyLinkCarriesBothChannelsBothWaysForTwoClients) {
    Listen(8, Roomy());
    // The faults start once both are connected: a connect's retries under loss run on ENet's
    // timers, and enough lost in a row on a starved machine would end it (the connect has its own
    // tests).
    StartProxy({});
    const PeerId peers[2] = {ConnectClient(Roomy()), ConnectClient(Roomy())};
    ASSERT_NE(peers[0], 0u);
    ASSERT_NE(peers[1], 0u);
    ASSERT_NE(peers[0], peers[1]);
    proxy->SetFaults({.loss = 0.2, .duplicate = 0.1, .reorder = 0.1, .jitterMs = 5});

    std::vector<StreamCheck> checks;
    ASSERT_TRUE(ExchangeWithTwoClients(peers, 500, 300, checks))
        << checks[0].reliable << " " << checks[1].reliable << " " << checks[2].reliable << " "
        << checks[3].reliable;
    for (auto& check : checks) {
        // How many get through is the machine's as much as the link's (ENet's throttle drops more
        // unreliable data when a loaded host answers late); that they flow is the link's.
        EXPECT_GT(check.unreliable, 0u) << "unreliable messages must get through 20% loss";
        EXPECT_LE(check.unreliable, 300u);
    }
    for (auto& c : clients) EXPECT_EQ(Count(c->events, Kind::Connected), 1u);
    EXPECT_EQ(Count(serverEvents, Kind::Connected), 2u);
    EXPECT_EQ(Count(serverEvents, Kind::Disconnected), 0u);
    for (auto& c : clients) EXPECT_EQ(Count(c->events, Kind::Disconnected), 0u);
}

TEST_F(EnetTransportTest, SequenceNumbersCrossTheirWrapOnBothChannels) {
    EnetOptions options = Roomy();
    options.firstSequence = 0xFFF0;  // reliable, unreliable and unsequenced numbers all wrap early
    Listen(8, options);
    StartProxy({.loss = 0.05, .duplicate = 0.05, .reorder = 0.05, .jitterMs = 3});
    const PeerId peers[2] = {ConnectClient(options), ConnectClient(options)};
    ASSERT_NE(peers[1], 0u);
    std::vector<StreamCheck> checks;
    auto flowing = [&] {
        for (auto& check : checks)
            if (check.unreliable < 200) return false;
        return true;
    };
    ASSERT_TRUE(ExchangeWithTwoClients(peers, 300, 2000, checks, flowing));
    for (auto& check : checks) {
        EXPECT_EQ(check.reliable, 300u);
        EXPECT_GE(check.unreliable, 200u) << "unreliable data must still flow past the wrap";
    }
    EXPECT_EQ(Count(serverEvents, Kind::Disconnected), 0u);
}

TEST_F(EnetTransportTest, EmptyMessagesAreCarriedAndNothingFreezes) {
    Listen(8);
    const PeerId peer = ConnectClient();
    ASSERT_NE(peer, 0u);
    const Bytes empty;
    for (int i = 0; i < 3; ++i) {
        clients[0]->transport->Send(Channel::Reliable, empty);
        server->Send(peer, Channel::Reliable, empty);
    }
    StreamSender up{0, clients[0]->Sender(), 20, 0}, down{0, ServerSender(peer), 20, 0};
    while (!up.Done()) up.Step(), down.Step();
    size_t emptyAtServer = 0, emptyAtClient = 0;
    StreamCheck atServer{&serverEvents, peer, 0}, atClient{&clients[0]->events, 0, 0};
    ASSERT_TRUE(RunUntil(
        [&] {
            for (; atServer.cursor < serverEvents.size(); ++atServer.cursor) {
                const auto& e = serverEvents[atServer.cursor];
                if (e.kind != Kind::Data) continue;
                if (e.data.empty())
                    ++emptyAtServer;
                else
                    atServer.Take(e);
            }
            for (; atClient.cursor < clients[0]->events.size(); ++atClient.cursor) {
                const auto& e = clients[0]->events[atClient.cursor];
                if (e.kind != Kind::Data) continue;
                if (e.data.empty())
                    ++emptyAtClient;
                else
                    atClient.Take(e);
            }
            return atServer.reliable == 20 && atClient.reliable == 20;
        },
        10));
    EXPECT_EQ(emptyAtServer, 3u);
    EXPECT_EQ(emptyAtClient, 3u);
}

class EnetTransportEnds : public EnetTransportTest, public ::testing::WithParamInterface<Faults> {};

TEST_P(EnetTransportEnds, QueuedDataArrivesBeforeTheEnd) {
    // Far beyond the deadlines below: the ends must be the orderly ones, not timeouts.
    EnetOptions options = Roomy();
    options.deadlineSeconds = 60;
    Listen(8, options);
    StartProxy(GetParam());
    const PeerId a = ConnectClient(options), b = ConnectClient(options);
    ASSERT_NE(a, b);

    // Both ends are asked for right behind the data, before anything of it has left.
    constexpr uint32_t kMessages = 40;
    StreamSender fromA{0, clients[0]->Sender(), kMessages, 0}, toB{1, ServerSender(b), kMessages, 0};
    while (!fromA.Done()) fromA.Step();
    while (!toB.Done()) toB.Step();
    clients[0]->transport->Disconnect();
    server->DisconnectPeer(b);
    const size_t aEvents = clients[0]->events.size();

    StreamCheck atServer{&serverEvents, a, 0}, atB{&clients[1]->events, 0, 1};
    ASSERT_TRUE(RunUntil(
        [&] {
            atServer.Update();
            atB.Update();
            return Count(serverEvents, Kind::Disconnected, a) > 0 &&
                   Count(clients[1]->events, Kind::Disconnected) > 0;
        },
        30));
    // Anything late or repeated from A is in now. The clients that ended (A, and B at its end)
    // have closed their sockets: nothing more can reach them.
    ASSERT_TRUE(SettledAtServer());
    atServer.Update();
    atB.Update();

    // A client's own end sends what it queued once and does not wait for it (it is gone
    // straight after), so on a lossy link only the order is certain; the server's end waits.
    if (GetParam().loss == 0)
        EXPECT_EQ(atServer.reliable, kMessages);
    else
        EXPECT_LE(atServer.reliable, kMessages);
    auto aEnd = std::find_if(serverEvents.begin(), serverEvents.end(), [&](const TransportEvent& e) {
        return e.kind == Kind::Disconnected && e.peer == a;
    });
    ASSERT_NE(aEnd, serverEvents.end());
    EXPECT_TRUE(std::none_of(aEnd + 1, serverEvents.end(), [&](const TransportEvent& e) {
        return e.peer == a;
    })) << "events for a peer after its end";
    EXPECT_EQ(clients[0]->events.size(), aEvents) << "the client that ended its link reports nothing more";

    EXPECT_EQ(atB.reliable, kMessages);
    ASSERT_FALSE(clients[1]->events.empty());
    EXPECT_EQ(clients[1]->events.back().kind, Kind::Disconnected) << "the end comes after all the data";
    EXPECT_EQ(clients[1]->events.back().cause, LinkCause::Closed);
    EXPECT_EQ(Count(clients[1]->events, Kind::Disconnected), 1u);
}

INSTANTIATE_TEST_SUITE_P(Links, EnetTransportEnds,
                         ::testing::Values(Faults{}, Faults{.loss = 0.2, .duplicate = 0.1, .reorder = 0.1}),
                         [](const auto& info) { return info.param.loss > 0 ? "Lossy" : "Clean"; });

TEST_F(EnetTransportTest, SilenceEndsBothSides) {
    EnetOptions options;
    options.deadlineSeconds = 1;
    Listen(8, options);
    StartProxy({});
    const PeerId peer = ConnectClient(options);
    ASSERT_NE(peer, 0u);

    // Idle for twice the deadline; then a message each way shows the link is still up.
    PassTime(2 * options.deadlineSeconds);
    const Bytes up{1}, down{2};
    clients[0]->transport->Send(Channel::Reliable, up);
    server->Send(peer, Channel::Reliable, down);
    EXPECT_TRUE(RunUntil([&] { return Arrived(serverEvents, up) && Arrived(clients[0]->events, down); }, 30));
    EXPECT_EQ(Count(serverEvents, Kind::Disconnected), 0u);
    EXPECT_EQ(Count(clients[0]->events, Kind::Disconnected), 0u);

    proxy->SetBlackhole(true);
    EXPECT_TRUE(RunUntil(
        [&] {
            return Count(serverEvents, Kind::Disconnected, peer) == 1 &&
                   Count(clients[0]->events, Kind::Disconnected) == 1;
        },
        10));
    EXPECT_EQ(clients[0]->events.back().cause, LinkCause::TimedOut);
}

// Reliable messages of about a remote call's size, stamped with the time they were sent, both
// ways through a lossy proxy: every one arrives, in order; returns the p99 of their delay in ms.
struct CallStream {
    uint32_t sent = 0, received = 0;
    std::vector<double> delays;
};
Bytes CallMessage(uint32_t seq) {
    Bytes b(64, uint8_t(seq));
    const double t = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    std::memcpy(b.data(), &seq, 4);
    std::memcpy(b.data() + 8, &t, 8);
    return b;
}
void TakeCall(CallStream& s, const TransportEvent& e) {
    if (e.kind != Kind::Data || e.channel != Channel::Reliable) return;
    ASSERT_EQ(e.data.size(), 64u);
    uint32_t seq = 0;
    double t = 0;
    std::memcpy(&seq, e.data.data(), 4);
    std::memcpy(&t, e.data.data() + 8, 8);
    ASSERT_EQ(seq, s.received) << "a reliable call lost, repeated or out of order";
    ++s.received;
    s.delays.push_back(1000 * (std::chrono::duration<double>(Clock::now().time_since_epoch()).count() - t));
}
double P99(std::vector<double> v) {
    if (v.empty()) return 1e9;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(0.99 * double(v.size())))];
}

class EnetTransportLoss : public EnetTransportTest,
                          public ::testing::WithParamInterface<std::pair<double, uint32_t>> {};

TEST_P(EnetTransportLoss, ReliableCallsArriveCompleteAndInOrder) {
    const auto [loss, calls] = GetParam();
    EnetOptions options;
    Listen(8, options);
    StartProxy({.loss = loss, .duplicate = 0.01, .reorder = 0.01, .jitterMs = 4});
    constexpr int kClients = 3;
    PeerId peers[kClients];
    for (auto& p : peers) ASSERT_NE(p = ConnectClient(options), 0u);
    CallStream up[kClients], down[kClients];
    size_t cursor[kClients] = {}, serverCursor = 0;
    const Bytes state(60, 7);
    auto lastSend = Clock::now();
    size_t tick = 0;
    // Each client's calls each way, as a player in a room sends them: about 20 states and 5 calls
    // a second. The bound only ends a hung run.
    auto allSent = [&] {
        for (int c = 0; c < kClients; ++c)
            if (up[c].sent < calls) return false;
        return true;
    };
    ASSERT_TRUE(RunUntil(allSent, 30 + calls / 2.0, [&] {
        if (Clock::now() - lastSend < std::chrono::milliseconds(50)) return;
        lastSend = Clock::now();
        ++tick;
        for (int c = 0; c < kClients; ++c) {
            clients[size_t(c)]->transport->Send(Channel::Unreliable, state);
            server->Send(peers[c], Channel::Unreliable, state);
            if (tick % 4 == size_t(c) && up[c].sent < calls) {
                clients[size_t(c)]->transport->Send(Channel::Reliable, CallMessage(up[c].sent++));
                server->Send(peers[c], Channel::Reliable, CallMessage(down[c].sent++));
            }
        }
        for (; serverCursor < serverEvents.size(); ++serverCursor)
            for (int c = 0; c < kClients; ++c)
                if (serverEvents[serverCursor].peer == peers[c]) TakeCall(up[c], serverEvents[serverCursor]);
        for (int c = 0; c < kClients; ++c)
            for (auto& ev = clients[size_t(c)]->events; cursor[c] < ev.size(); ++cursor[c])
                TakeCall(down[c], ev[cursor[c]]);
    }));
    // What is still on its way arrives.
    ASSERT_TRUE(RunUntil(
        [&] {
            for (; serverCursor < serverEvents.size(); ++serverCursor)
                for (int c = 0; c < kClients; ++c)
                    if (serverEvents[serverCursor].peer == peers[c])
                        TakeCall(up[c], serverEvents[serverCursor]);
            bool done = true;
            for (int c = 0; c < kClients; ++c) {
                for (auto& ev = clients[size_t(c)]->events; cursor[c] < ev.size(); ++cursor[c])
                    TakeCall(down[c], ev[cursor[c]]);
                done = done && up[c].received == up[c].sent && down[c].received == down[c].sent;
            }
            return done;
        },
        20));
    std::vector<double> all;
    for (int c = 0; c < kClients; ++c) {
        EXPECT_EQ(down[c].sent, calls);
        all.insert(all.end(), up[c].delays.begin(), up[c].delays.end());
        all.insert(all.end(), down[c].delays.begin(), down[c].delays.end());
    }
    EXPECT_EQ(Count(serverEvents, Kind::Disconnected), 0u) << "no client is dropped";
    for (auto& c : clients) EXPECT_EQ(Count(c->events, Kind::Disconnected), 0u);
    const double p99 = P99(all);
    // The delay is the machine's as much as the link's: said, not judged (vdr_net_load measures it).
    std::printf("loss %.0f%% each way: %zu reliable calls, p99 %.1f ms\n", 100 * loss, all.size(), p99);
}

INSTANTIATE_TEST_SUITE_P(Loss, EnetTransportLoss,
                         ::testing::Values(std::pair{0.02, 100u}, std::pair{0.10, 300u}),
                         [](const auto& info) { return info.param.first > 0.05 ? "Ten" : "Two"; });

// ---- the front: hostile traffic against a live server ----------------------------------

// ENet's own checksum for a connection: a CRC-32 seeded with its connect id (0: unconnected).
void SumWithConnectId(Bytes& d, uint32_t connectId) {
    const size_t at = raw::TagAt(d);
    std::memcpy(d.data() + at, &connectId, 4);
    ENetBuffer buf{d.data(), d.size()};
    const uint32_t sum = enet_crc32(&buf, 1);
    std::memcpy(d.data() + at, &sum, 4);
}

// A hand-made ENet connect, as a client that had the given cookie (and no session) would send it.
Bytes ConnectDatagram(uint32_t cookie, uint32_t connectId) {
    Bytes d = raw::ConnectDatagram(cookie, connectId);
    SumWithConnectId(d, 0);
    return d;
}
using raw::CookieRequest;
using BoundSocket = raw::Socket;

uint32_t CookieOf(const Bytes& reply) {
    return raw::Be32(reply.data() + 8);
}

TEST_F(EnetTransportTest, ConnectFloodsNeitherHoldTheSlotsNorAmplify) {
    EnetOptions options;
    options.maxPeersPerAddress = 6;
    options.connectsPerSecondPerAddress = 50;
    Listen(32, options);
    const sockaddr_in to = Loopback(server->Port());
    std::mt19937 rng(9);

    // Unproven: connects without a cookie, or with a made-up one, from many ports of many
    // addresses. Nothing is spent on them and nothing comes back.
    std::vector<std::unique_ptr<BoundSocket>> strangers;
    for (uint32_t host = 2; host < 10; ++host)
        for (int port = 0; port < 20; ++port)
            strangers.push_back(std::make_unique<BoundSocket>(0x7F000000 | host));
    // Each round is read and refused before the next.
    auto refused = [&](uint64_t n) {
        return RunUntil([&] { return server->Stats().refusedUnproven >= n; }, 30);
    };
    for (int round = 0; round < 5; ++round) {
        for (auto& s : strangers) s->SendTo(to, ConnectDatagram(uint32_t(rng()), uint32_t(rng())));
        ASSERT_TRUE(refused(strangers.size() * size_t(round + 1)));
    }
    // Proven, but with no session key: each socket asks for its cookie and sends ENet's connect.
    std::vector<std::unique_ptr<BoundSocket>> keyless;
    for (int i = 0; i < 20; ++i) keyless.push_back(std::make_unique<BoundSocket>(0x7F00000B));
    for (auto& s : keyless) s->SendTo(to, CookieRequest());
    // A second answer would leave right behind the first.
    std::vector<std::vector<Bytes>> replies(keyless.size());
    ASSERT_TRUE(RunUntil(
        [&] {
            bool all = true;
            for (size_t i = 0; i < keyless.size(); ++i) {
                for (Bytes& reply : keyless[i]->ReceiveAll()) replies[i].push_back(std::move(reply));
                all = all && !replies[i].empty();
            }
            return all;
        },
        30));
    for (size_t i = 0; i < keyless.size(); ++i) {
        EXPECT_EQ(replies[i].size(), 1u) << "each request gets exactly one answer";
        ASSERT_EQ(replies[i][0].size(), kCookieReplyBytes);
        keyless[i]->SendTo(to, ConnectDatagram(CookieOf(replies[i][0]), uint32_t(rng())));
    }
    ASSERT_TRUE(refused(strangers.size() * 5 + keyless.size()));
    // Real clients, all from one host: each tries until it is let in or refused over the limits.
    EnetOptions fromOneHost = options;
    fromOneHost.clientBindHost = "127.0.0.10";
    for (int i = 0; i < 100; ++i) AddClient(server->Port(), fromOneHost);
    ASSERT_TRUE(RunUntil(
        [&] {
            return server->Stats().refusedLimits >=
                   100 - options.maxPeersPerAddress - options.maxHalfOpenPerAddress;
        },
        30));

    const TransportStats st = server->Stats();
    EXPECT_LE(st.peers, options.maxPeersPerAddress + options.maxHalfOpenPerAddress)
        << "one host holds no more than its share";
    EXPECT_LT(st.bufferedBytes, 16u * 1024) << "nothing is buffered for the flood";
    EXPECT_GE(st.refusedUnproven, strangers.size() * 5 + keyless.size());
    EXPECT_GE(st.refusedLimits, 100 - options.maxPeersPerAddress - options.maxHalfOpenPerAddress);
    for (auto& s : strangers) EXPECT_TRUE(s->ReceiveAll().empty()) << "an unproven source got an answer";
    for (auto& s : keyless) EXPECT_TRUE(s->ReceiveAll().empty()) << "a connect without its key got an answer";

    // Real clients from elsewhere still get in.
    for (int i = 0; i < 3; ++i) EXPECT_NE(ConnectClient(options), 0u);
}

TEST_F(EnetTransportTest, AnswersToUnprovenSourcesAreNeverLargerThanTheRequest) {
    Listen(8);
    const sockaddr_in to = Loopback(server->Port());
    BoundSocket s(0x7F000001);
    std::mt19937 rng(4);
    struct Case {
        Bytes request;
        size_t answers;
    };
    Bytes wrongVersion = CookieRequest();
    wrongVersion[7] = 9;
    Bytes shortRequest = CookieRequest();
    shortRequest.resize(kCookieReplyBytes);
    Bytes junk(kCookieRequestBytes);
    for (auto& b : junk) b = uint8_t(rng());
    const std::vector<Case> cases = {
        {CookieRequest(), 1},       {wrongVersion, 0},   {shortRequest, 0}, {junk, 0},
        {ConnectDatagram(0, 1), 0}, {Bytes(1, 0xFF), 0}, {Bytes(), 0},
    };
    // The server reads its socket in order and answers at once: once the answer to a request
    // sent after the case's is here, any answer to the case's is too.
    BoundSocket marker(0x7F000002);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        s.SendTo(to, cases[i].request);
        marker.SendTo(to, CookieRequest());
        ASSERT_TRUE(RunUntil([&] { return !marker.ReceiveAll().empty(); }, 30));
        const auto got = s.ReceiveAll();
        EXPECT_EQ(got.size(), cases[i].answers);
        for (const Bytes& g : got) EXPECT_LE(g.size(), cases[i].request.size());
    }
    EXPECT_EQ(server->Stats().peers, 0u);
}

TEST_F(EnetTransportTest, ForgedConnectsAndDatagramsFromAPlayersAddressLeaveThePlayerConnected) {
    Listen(8, Roomy());
    StartProxy({});
    const PeerId peer = ConnectClient(Roomy());
    ASSERT_NE(peer, 0u);
    // The player's own connect, as it went: a valid cookie for this address.
    Bytes realConnect;
    for (Bytes& d : proxy->TakeCaptured(LossyProxy::kToServer))
        if (d.size() == 2 + 2 + 4 + sizeof(ENetProtocolConnect)) realConnect = d;
    ASSERT_FALSE(realConnect.empty());
    ENetProtocolConnect c;
    std::memcpy(&c, realConnect.data() + 8, sizeof c);

    StreamSender up{0, clients[0]->Sender(), 300, 300}, down{0, ServerSender(peer), 300, 300};
    StreamCheck atServer{&serverEvents, peer, 0}, atClient{&clients[0]->events, 0, 0};
    std::mt19937 rng(2);
    int forged = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            atServer.Update();
            atClient.Update();
            return atServer.reliable == 300 && atClient.reliable == 300 && forged >= 600;
        },
        30,
        [&] {
            up.Step();
            down.Step();
            for (int i = 0; i < 3; ++i, ++forged) {
                // A connect that starts over (new id, same valid cookie), a replay of the real one,
                // a disconnect in the player's name, and random data for its slot.
                Bytes d;
                switch (forged % 4) {
                    case 0:
                        d = ConnectDatagram(ENET_NET_TO_HOST_32(c.data), uint32_t(rng()));
                        break;
                    case 1:
                        d = realConnect;
                        break;
                    case 2: {
                        d = {0x80, 0x00, 0, 0, 0, 0, 0, 0, ENET_PROTOCOL_COMMAND_DISCONNECT | 0x80,
                             0xFF, 0,    1, 0, 0, 0, 0};
                        d[1] = uint8_t(rng() % 8);
                        break;
                    }
                    default:
                        d.resize(8 + rng() % 200);
                        for (auto& b : d) b = uint8_t(rng());
                        d[0] &= 0x8F;  // a connected peer's header, slots 0-7 of any session
                        d[0] |= uint8_t(rng() % 4) << 4;
                        d[1] = uint8_t(rng() % 8);
                }
                proxy->InjectToServer(0, d);
            }
        }));
    EXPECT_EQ(Count(serverEvents, Kind::Disconnected), 0u);
    EXPECT_EQ(Count(clients[0]->events, Kind::Disconnected), 0u);
    EXPECT_EQ(Count(serverEvents, Kind::Connected), 1u) << "no second link beside the player's";
    EXPECT_EQ(server->Stats().peers, 1u);
    for (const TransportEvent& e : serverEvents)
        EXPECT_FALSE(e.kind == Kind::Data && e.peer != peer) << "data from a peer nobody connected";
}

// A peer the server keeps writing to that never acknowledges (its path back is cut, but it
// still talks) or stops reading altogether (its program hangs): each is cut off with its cause,
// at the deadline when written to slowly, at its cap when flooded, and what the server held for
// it is freed.
class EnetTransportCaps : public EnetTransportTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EnetTransportCaps, ReadersThatNeverAcknowledgeOrStopReadingAreCutOff) {
    const bool flood = GetParam();
    EnetOptions options;
    // Flooded, the deadline is far off: the cap ends the links however slowly the machine writes.
    options.deadlineSeconds = flood ? 30 : 1.5;
    options.maxQueuedBytes = 64 << 10;
    Listen(8, options);
    StartProxy({});
    const PeerId deaf = ConnectClient(Roomy()), stalled = ConnectClient(Roomy()),
                 healthy = ConnectClient(Roomy());
    ASSERT_NE(healthy, 0u);
    const size_t baseline = server->Stats().bufferedBytes;
    proxy->CutLink(0, LossyProxy::kToClient);
    clients[1]->paused = true;

    // Slowly: a 100-byte call every 20 ms, far below the cap. Flooded: a kilobyte every step.
    const Bytes call(flood ? 1000 : 100, 1);
    size_t peak = 0;
    const auto start = Clock::now();
    auto last = start;
    auto cut = [&](PeerId p) { return Count(serverEvents, Kind::Disconnected, p) == 1; };
    ASSERT_TRUE(RunUntil([&] { return cut(deaf) && cut(stalled); }, 20,
                         [&] {
                             if (!flood && Clock::now() - last < std::chrono::milliseconds(20)) return;
                             last = Clock::now();
                             for (PeerId p : {deaf, stalled, healthy})
                                 server->Send(p, Channel::Reliable, call);
                             peak = std::max(peak, server->Stats().bufferedBytes);
                         }));
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    for (const TransportEvent& e : serverEvents) {
        if (e.kind == Kind::Disconnected) {
            EXPECT_EQ(e.cause, flood ? LinkCause::OverCapacity : LinkCause::TimedOut) << "peer " << e.peer;
        }
    }
    // Never before the deadline (a loaded machine only makes it later).
    if (!flood) {
        EXPECT_GE(took, options.deadlineSeconds - 0.2);
    }
    EXPECT_LE(peak, 3 * options.maxQueuedBytes + (64 << 10)) << "each peer's buffers are capped";
    // What was held is freed once the healthy reader has acknowledged what it was sent, and a
    // message after all that still reaches it.
    const Bytes marker{9, 9, 9};
    server->Send(healthy, Channel::Reliable, marker);
    EXPECT_TRUE(RunUntil(
        [&] {
            return Arrived(clients[2]->events, marker) &&
                   server->Stats().bufferedBytes <= baseline + 16 * 1024;
        },
        30))
        << "what was held is freed: " << server->Stats().bufferedBytes << " bytes, " << baseline << " before";
    EXPECT_FALSE(cut(healthy)) << "the healthy reader is not touched";
    EXPECT_EQ(server->Stats().cutOff, 2u);
}

INSTANTIATE_TEST_SUITE_P(Writers, EnetTransportCaps, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Flooded" : "Slow"; });

// Where hostile datagrams come from, and what they are.
// Bytes flipped on the path are left out: UDP's checksum stops corruption, and an attacker on
// the path can forge anything anyway.
enum class Attack { StrangerGarbage, StrangerDamagedCopies, PathGarbage, PathTruncatedCopies };

const char* Name(Attack a) {
    static const char* const kNames[] = {"StrangerGarbage", "StrangerDamagedCopies", "PathGarbage",
                                         "PathTruncatedCopies"};
    return kNames[int(a)];
}
void PrintTo(Attack a, std::ostream* os) {
    *os << Name(a);
}

class EnetTransportHostile : public EnetTransportTest, public ::testing::WithParamInterface<Attack> {};

TEST_P(EnetTransportHostile, DatagramsChangeNothingTheRealClientSees) {
    Listen(8, Roomy());
    StartProxy({});
    const PeerId peer = ConnectClient(Roomy());
    ASSERT_NE(peer, 0u);
    std::vector<Bytes> handshake;
    for (auto dir : {LossyProxy::kToServer, LossyProxy::kToClient})
        for (Bytes& d : proxy->TakeCaptured(dir)) handshake.push_back(std::move(d));

    StreamSender up{0, clients[0]->Sender(), 100, 400}, down{0, ServerSender(peer), 100, 400};
    StreamCheck atServer{&serverEvents, peer, 0}, atClient{&clients[0]->events, 0, 0};
    auto both = [&] {
        up.Step();
        down.Step();
    };
    auto received = [&](uint32_t n) {
        atServer.Update();
        atClient.Update();
        return atServer.reliable >= n && atClient.reliable >= n;
    };
    // Real traffic first, to have real datagrams to damage and replay.
    ASSERT_TRUE(RunUntil([&] { return received(100); }, 30, both));
    std::vector<Bytes> live;
    for (auto dir : {LossyProxy::kToServer, LossyProxy::kToClient})
        for (Bytes& d : proxy->TakeCaptured(dir)) live.push_back(std::move(d));
    std::vector<Bytes> any = handshake;
    any.insert(any.end(), live.begin(), live.end());
    ASSERT_FALSE(live.empty());

    std::mt19937 rng(11);
    auto garbage = [&] {
        Bytes d(rng() % 1500);
        for (auto& b : d) b = uint8_t(rng());
        return d;
    };
    auto truncated = [&](const std::vector<Bytes>& from) {
        Bytes d = from[rng() % from.size()];
        d.resize(d.empty() ? 0 : rng() % d.size());
        return d;
    };
    auto flipped = [&](const std::vector<Bytes>& from) {
        Bytes d = from[rng() % from.size()];
        for (int i = 0, flips = 1 + int(rng() % 3); i < flips && !d.empty(); ++i)
            d[rng() % d.size()] ^= uint8_t(1 + rng() % 255);
        return d;
    };
    auto hostile = [&]() -> Bytes {
        switch (GetParam()) {
            case Attack::StrangerGarbage:
            case Attack::PathGarbage:
                return garbage();
            case Attack::StrangerDamagedCopies:
                return rng() % 2 ? truncated(any) : flipped(any);
            case Attack::PathTruncatedCopies:
                return truncated(live);
        }
        return {};
    };
    const bool onPath = GetParam() >= Attack::PathGarbage;
    Socket stranger;
    const sockaddr_in serverAddress = Loopback(server->Port()), clientAddress = proxy->ClientAddress(0);
    int sent = 0;
    auto attack = [&] {
        both();
        for (int i = 0; i < 4 && sent < 4000; ++i, ++sent) {
            const Bytes d = hostile();
            if (!onPath)
                stranger.SendTo(i % 2 ? serverAddress : clientAddress, d);
            else if (i % 2)
                proxy->InjectToServer(0, d);
            else
                proxy->InjectToClient(0, d);
        }
        while (stranger.Receive()) {
        }
    };
    up.reliableTotal = down.reliableTotal = 600;
    ASSERT_TRUE(RunUntil(
        [&] {
            const bool ended =
                Count(serverEvents, Kind::Disconnected) + Count(clients[0]->events, Kind::Disconnected) > 0;
            return ended || (received(600) && sent >= 4000);
        },
        30, attack))
        << atServer.reliable << " " << atClient.reliable;
    EXPECT_EQ(Count(serverEvents, Kind::Disconnected, peer), 0u) << "after " << sent << " hostile datagrams";
    EXPECT_EQ(Count(clients[0]->events, Kind::Disconnected), 0u) << "after " << sent << " hostile datagrams";
    EXPECT_EQ(atServer.reliable, 600u);
    EXPECT_EQ(atClient.reliable, 600u);
    EXPECT_GT(atServer.unreliable, 0u);
    EXPECT_GT(atClient.unreliable, 0u);
    EXPECT_EQ(Count(clients[0]->events, Kind::Connected), 1u);
    for (const TransportEvent& e : serverEvents)
        EXPECT_FALSE(e.kind == Kind::Data && e.peer != peer)
            << "data from peer " << e.peer << " that no client sent";
}

INSTANTIATE_TEST_SUITE_P(Attacks, EnetTransportHostile,
                         ::testing::Values(Attack::StrangerGarbage, Attack::StrangerDamagedCopies,
                                           Attack::PathGarbage, Attack::PathTruncatedCopies),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST_F(EnetTransportTest, ClientNeverConnectsWhereNoServerAnswers) {
    enum class Answer { NoSocket, Silence, Echo, Garbage };
    for (Answer answer : {Answer::NoSocket, Answer::Silence, Answer::Echo, Answer::Garbage}) {
        SCOPED_TRACE(int(answer));
        auto responder = std::make_unique<Socket>();
        const uint16_t port = responder->Port();
        if (answer == Answer::NoSocket) responder.reset();
        clients.clear();
        Client& c = AddClient(port);
        std::mt19937 rng(5);
        // The client asks again while it has no answer: once its fourth try is in, it has read
        // what was said to the first three. With no socket there nothing can be watched, so the
        // client is only given the time of those tries.
        int tries = 0;
        auto answerTries = [&] {
            if (!responder) return;
            sockaddr_in from{};
            while (auto d = responder->Receive(&from)) {
                ++tries;
                if (answer == Answer::Echo) responder->SendTo(from, *d);
                if (answer == Answer::Garbage)
                    for (int i = 0; i < 3; ++i) {
                        Bytes junk(1 + rng() % 1400);
                        for (auto& b : junk) b = uint8_t(rng());
                        responder->SendTo(from, junk);
                    }
            }
        };
        if (responder)
            ASSERT_TRUE(RunUntil([&] { return tries >= 4; }, 30, answerTries));
        else
            PassTime(1.0);
        EXPECT_EQ(Count(c.events, Kind::Connected), 0u);
        EXPECT_EQ(Count(c.events, Kind::Data), 0u);
    }
}

TEST_F(EnetTransportTest, ServerTurnsAwayClientsBeyondItsLimit) {
    Listen(2);
    const PeerId peers[2] = {ConnectClient(), ConnectClient()};
    ASSERT_NE(peers[0], peers[1]);
    Client& third = AddClient(server->Port());

    // The third is told the server is full, while the two in it go on.
    std::vector<StreamCheck> checks;
    const auto toldBusy = [&] {
        return std::any_of(third.events.begin(), third.events.end(), [](const TransportEvent& e) {
            return e.kind == Kind::Disconnected && e.cause == LinkCause::Busy;
        });
    };
    ASSERT_TRUE(ExchangeWithTwoClients(peers, 50, 0, checks, toldBusy));
    EXPECT_GE(server->Stats().refusedBusy, 1u);
    EXPECT_EQ(Count(third.events, Kind::Connected), 0u);
    EXPECT_EQ(Count(serverEvents, Kind::Connected), 2u);
    for (const TransportEvent& e : serverEvents)
        EXPECT_TRUE(e.peer == peers[0] || e.peer == peers[1]) << "event for peer " << e.peer;
}

// ---- sessions keyed at the handshake -----------------------------------------------------

// What someone who sees a session's datagrams knows: the connect id, in the clear in the connect,
// and the header the client puts on its datagrams (slot and session bits).
struct Onlooker {
    uint32_t connectId = 0;
    uint8_t head[2] = {0, 0};
};
Onlooker Watch(LossyProxy& proxy) {
    Onlooker o;
    for (const Bytes& d : proxy.TakeCaptured(LossyProxy::kToServer)) {
        if (d.size() == 2 + 2 + 4 + sizeof(ENetProtocolConnect))
            std::memcpy(&o.connectId, d.data() + 8 + offsetof(ENetProtocolConnect, connectID), 4);
        else if (d.size() >= 2 && (d[0] & 0x0F) != 0x0F)
            o.head[0] = d[0], o.head[1] = d[1];
    }
    return o;
}

// A reliable message on channel 0 with the given sequence number, as the client would send it.
Bytes ForgedReliable(const Onlooker& o, uint16_t sequence, const Bytes& payload) {
    Bytes d = {uint8_t(o.head[0] | 0x80), o.head[1], 0x12, 0x34, 0, 0, 0, 0};
    ENetProtocolSendReliable c{};
    c.header.command =
        uint8_t(int(ENET_PROTOCOL_COMMAND_SEND_RELIABLE) | int(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE));
    c.header.channelID = 0;
    c.header.reliableSequenceNumber = ENET_HOST_TO_NET_16(sequence);
    c.dataLength = ENET_HOST_TO_NET_16(uint16_t(payload.size()));
    const auto* raw = reinterpret_cast<const uint8_t*>(&c);
    d.insert(d.end(), raw, raw + sizeof c);
    d.insert(d.end(), payload.begin(), payload.end());
    SumWithConnectId(d, o.connectId);
    return d;
}

// The 14-byte goodbye: no sent time, unsequenced, so ENet acts on it at once.
Bytes ForgedDisconnect(const Onlooker& o) {
    Bytes d = {uint8_t(o.head[0] & 0x7F), o.head[1], 0, 0, 0, 0};
    ENetProtocolDisconnect c{};
    c.header.command =
        uint8_t(int(ENET_PROTOCOL_COMMAND_DISCONNECT) | int(ENET_PROTOCOL_COMMAND_FLAG_UNSEQUENCED));
    c.header.channelID = 0xFF;
    const auto* raw = reinterpret_cast<const uint8_t*>(&c);
    d.insert(d.end(), raw, raw + sizeof c);
    SumWithConnectId(d, o.connectId);
    return d;
}

enum class Forgery { ReliableCall, Disconnect };

class EnetTransportForged : public EnetTransportTest, public ::testing::WithParamInterface<Forgery> {};

TEST_P(EnetTransportForged, DatagramsOfAnOnlookerFromThePlayersAddressAreDroppedUnseen) {
    Listen(8, Roomy());
    StartProxy({});
    const PeerId peer = ConnectClient(Roomy());
    ASSERT_NE(peer, 0u);
    // Some real calls first, so the next sequence number is known.
    constexpr uint32_t kBefore = 5;
    StreamSender up{0, clients[0]->Sender(), kBefore, 0};
    StreamCheck atServer{&serverEvents, peer, 0};
    while (!up.Done()) up.Step();
    ASSERT_TRUE(RunUntil(
        [&] {
            atServer.Update();
            return atServer.reliable == kBefore;
        },
        30));
    const Onlooker o = Watch(*proxy);
    ASSERT_NE(o.connectId, 0u);

    const Bytes call = Payload(9, Channel::Reliable, kBefore, 40);  // in the player's place in the stream
    proxy->InjectToServer(
        0, GetParam() == Forgery::ReliableCall ? ForgedReliable(o, kBefore + 1, call) : ForgedDisconnect(o));
    // The player's own next calls come after it on the same path: once they are in, the forgery
    // has been dealt with.
    up.reliableTotal = kBefore + 3;
    ASSERT_TRUE(RunUntil(
        [&] {
            atServer.Update();
            return atServer.reliable == up.reliableTotal || Count(serverEvents, Kind::Disconnected) > 0;
        },
        30, [&] { up.Step(); }));
    EXPECT_EQ(Count(serverEvents, Kind::Disconnected), 0u) << "the player was dropped";
    EXPECT_EQ(Count(clients[0]->events, Kind::Disconnected), 0u);
    EXPECT_EQ(atServer.reliable, up.reliableTotal) << "the player's own calls, each once, in order";
    EXPECT_GE(server->Stats().refusedForged + server->Stats().refusedReplayed, 1u);
}

INSTANTIATE_TEST_SUITE_P(Forgeries, EnetTransportForged,
                         ::testing::Values(Forgery::ReliableCall, Forgery::Disconnect), [](const auto& info) {
                             return info.param == Forgery::Disconnect ? "Disconnect" : "ReliableCall";
                         });

// Datagrams of a live session sent again from the player's address, at once or some seconds
// later: nothing arrives twice, the link holds, and the late ones never reach ENet.
class EnetTransportReplay : public EnetTransportTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EnetTransportReplay, DatagramsPlayedAgainAreRefused) {
    const bool late = GetParam();
    Listen(8, Roomy());
    StartProxy({});
    const PeerId peer = ConnectClient(Roomy());
    ASSERT_NE(peer, 0u);
    StreamSender up{0, clients[0]->Sender(), 40, 40};
    StreamCheck atServer{&serverEvents, peer, 0};
    proxy->TakeCaptured(LossyProxy::kToServer);
    ASSERT_TRUE(RunUntil(
        [&] {
            atServer.Update();
            return atServer.reliable == 40 && up.Done();
        },
        30, [&] { up.Step(); }));
    std::vector<Bytes> seen = proxy->TakeCaptured(LossyProxy::kToServer);
    const size_t stamped =
        size_t(std::count_if(seen.begin(), seen.end(), [](const Bytes& d) { return d[0] & 0x80; }));
    ASSERT_GT(stamped, 0u);
    // Late: the player's clock, as its own stamped datagrams (its pings) carry it to the server,
    // moves on 3 s past the newest of them, beyond the replay window.
    if (late) {
        auto isStamped = [](const Bytes& d) { return d.size() >= 4 && (d[0] & 0x80); };
        auto stamp = [](const Bytes& d) { return uint16_t(d[2] << 8 | d[3]); };
        std::optional<uint16_t> newest;
        for (const Bytes& d : seen)
            if (isStamped(d) && (!newest || int16_t(uint16_t(stamp(d) - *newest)) > 0)) newest = stamp(d);
        bool moved = false;
        ASSERT_TRUE(RunUntil([&] { return moved; }, 30,
                             [&] {
                                 for (const Bytes& d : proxy->TakeCaptured(LossyProxy::kToServer))
                                     moved = moved ||
                                             (isStamped(d) && int16_t(uint16_t(stamp(d) - *newest)) > 3000);
                             }));
    }
    const TransportStats before = server->Stats();
    for (const Bytes& d : seen) proxy->InjectToServer(0, d);
    up.reliableTotal = 50;
    ASSERT_TRUE(RunUntil(
        [&] {
            atServer.Update();
            return atServer.reliable == 50;
        },
        30, [&] { up.Step(); }));
    const TransportStats after = server->Stats();
    EXPECT_EQ(Count(serverEvents, Kind::Disconnected), 0u);
    EXPECT_EQ(Count(clients[0]->events, Kind::Disconnected), 0u);
    if (late) {
        EXPECT_GE(after.refusedReplayed - before.refusedReplayed, stamped);
    }
}

INSTANTIATE_TEST_SUITE_P(When, EnetTransportReplay, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SecondsLater" : "AtOnce"; });

// 130 hosts each finish the cookie exchange, send their session key and a connect tagged under
// it, then never acknowledge the server's answer. The client slots stay free for real players,
// who get in at once while the half-open places are all taken (the oldest give way), and the
// half-open links go at their deadline.
struct HalfOpenCase {
    double seconds;
    bool waitForDeadline;
};

class EnetTransportHalfOpen : public EnetTransportTest, public ::testing::WithParamInterface<HalfOpenCase> {};

TEST_P(EnetTransportHalfOpen, ConnectsNeverCompletedHoldNoClientSlot) {
    EnetOptions options;
    options.halfOpenSeconds = GetParam().seconds;
    constexpr size_t kSlots = 6, kAttackers = 130;
    Listen(kSlots, options);
    std::vector<std::unique_ptr<raw::Peer>> attackers = KeyedRawPeers(kAttackers, 0x7F010000);
    ASSERT_EQ(attackers.size(), kAttackers);
    const TransportStats before = server->Stats();
    for (auto& a : attackers) a->SendKeyAndConnect();
    ASSERT_TRUE(RunUntil(
        [&] {
            const TransportStats now = server->Stats();
            return now.halfOpen == options.maxHalfOpen && now.peers == options.maxHalfOpen &&
                   now.refusedLimits - before.refusedLimits >= kAttackers - options.maxHalfOpen;
        },
        30));

    // Real players get every client slot, while the half-open places are still all taken.
    for (size_t i = 0; i < kSlots; ++i) EXPECT_NE(ConnectClient(options), 0u) << "player " << i;
    EXPECT_EQ(Count(serverEvents, Kind::Connected), kSlots);
    if (!GetParam().waitForDeadline) {
        EXPECT_GT(server->Stats().halfOpen, 0u) << "still there, beside the players";
        return;
    }
    // The half-open ones go at their deadline (the bound only ends a hung run), the players stay.
    EXPECT_TRUE(
        RunUntil([&] { return server->Stats().halfOpen == 0 && server->Stats().peers == kSlots; }, 30));
    EXPECT_EQ(Count(serverEvents, Kind::Disconnected), 0u);
}

INSTANTIATE_TEST_SUITE_P(Deadlines, EnetTransportHalfOpen,
                         ::testing::Values(HalfOpenCase{1.5, true}, HalfOpenCase{600, false}),
                         [](const auto& info) {
                             return info.param.waitForDeadline ? "AtTheirDeadline" : "WhileTheyHold";
                         });

// The server acknowledges what it reads in the datagram its flush sends the peer anyway, not in
// one of its own while reading: a client whose every call is answered in the same tick gets one
// datagram back per call, not two. (A stalled run may add ENet's pings and resends; far fewer.)
TEST_F(EnetTransportTest, AcknowledgementsLeaveWithTheDataOfTheFlush) {
    Listen(8);
    ConnectClient();
    ClientTransport& client = *clients[0]->transport;
    const TransportStats before = server->Stats();
    constexpr uint32_t kCalls = 200;
    uint32_t sent = 0, answered = 0;
    std::vector<TransportEvent> got;
    const auto deadline = Clock::now() + std::chrono::seconds(60);  // only ends a hung run
    while (answered < kCalls && Clock::now() < deadline) {
        got.clear();
        server->Poll(got, 0);
        for (const TransportEvent& e : got)
            if (e.kind == Kind::Data) server->Send(e.peer, Channel::Reliable, e.data);
        server->Flush();
        got.clear();
        client.Poll(got);
        answered += uint32_t(Count(got, Kind::Data));
        if (sent == answered && sent < kCalls) client.Send(Channel::Reliable, CallMessage(sent++));
        client.Flush();
        testsupport::PollPause();
    }
    ASSERT_EQ(answered, kCalls);
    const TransportStats after = server->Stats();
    const uint64_t resent = after.reliableResent - before.reliableResent;
    EXPECT_LT(after.ackOnlySent - before.ackOnlySent, kCalls / 10);
    EXPECT_LT(after.sentOutsideFlush - before.sentOutsideFlush, resent + kCalls / 10);
    EXPECT_LT(after.datagramsSent - before.datagramsSent, resent + kCalls + kCalls / 10);
}

// Half-open links have places of their own, so more proven connects can be on their way than
// client slots are free. Those that complete once the slots are taken are told the server is busy
// and get no slot: raw clients that all complete at once, and a real client whose acknowledgement
// of the server's answer is held back until they have.
TEST_F(EnetTransportTest, ConnectsCompletingPastTheSlotsAreToldBusy) {
    constexpr size_t kSlots = 3, kRaw = 6;
    EnetOptions options = Roomy();
    options.halfOpenSeconds = 30;  // the real client's link must not end at this deadline first
    Listen(kSlots, options);
    StartProxy({});
    std::vector<std::unique_ptr<raw::Peer>> raws = KeyedRawPeers(kRaw, 0x7F020000);
    ASSERT_EQ(raws.size(), kRaw);
    for (auto& r : raws) r->SendKeyAndConnect();

    // The real client's connect is answered, and its path to the server goes dark before its
    // acknowledgement of the answer can pass.
    Client& late = AddClient(proxy->Port(), options);
    ASSERT_TRUE(RunUntil([&] { return AnsweredConnect(); }, 30,
                         [&] {
                             if (AnsweredConnect()) proxy->SetBlackhole(LossyProxy::kToServer, true);
                         }));

    size_t completed = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            for (auto& r : raws)
                if (!r->connected() && r->Complete()) ++completed;
            return completed == kRaw &&
                   Count(serverEvents, Kind::Connected) + server->Stats().refusedBusy == kRaw;
        },
        30));
    EXPECT_EQ(Count(serverEvents, Kind::Connected), kSlots);
    EXPECT_EQ(server->Stats().refusedBusy, kRaw - kSlots);

    proxy->SetBlackhole(LossyProxy::kToServer, false);
    ASSERT_TRUE(RunUntil(
        [&] {
            return std::any_of(late.events.begin(), late.events.end(), [](const TransportEvent& e) {
                return e.kind == Kind::Disconnected && e.cause == LinkCause::Busy;
            });
        },
        30));
    EXPECT_EQ(Count(serverEvents, Kind::Connected), kSlots);
    EXPECT_EQ(server->Stats().peers, kSlots) << "those turned away hold no peer";
}

// All peers' data together has a cap beside each one's. At it newcomers are told the server is
// busy; a send past it cuts off a peer holding more than twice its share, never one within that,
// and what that frees lets newcomers in again. The one that stays gets all it was sent.
TEST_F(EnetTransportTest, AtTheCapOfAllPeersNewcomersAreToldBusyAndTheLargestHolderGoes) {
    // Messages of one unit each, as the caps count them.
    const Bytes message(1024 - kQueuedMessageOverhead, 7);
    constexpr size_t kUnit = 1024;
    EnetOptions options = Roomy();
    options.maxTotalBytes = 64 * kUnit;
    Listen(8, options);
    const PeerId big = ConnectClient(Roomy()), small = ConnectClient(Roomy());
    ConnectClient(Roomy());
    ASSERT_NE(ConnectClient(Roomy()), 0u);           // four peers: twice a share is half the cap
    clients[0]->paused = clients[1]->paused = true;  // neither acknowledges what it is sent
    auto send = [&](PeerId p, int n) {
        for (int i = 0; i < n; ++i) server->Send(p, Channel::Reliable, message);
    };
    send(big, 40);
    send(small, 24);  // the cap exactly
    auto toldBusy = [](const Client& c) {
        return std::any_of(c.events.begin(), c.events.end(), [](const TransportEvent& e) {
            return e.kind == Kind::Disconnected && e.cause == LinkCause::Busy;
        });
    };
    Client& turnedAway = AddClient(server->Port());
    ASSERT_TRUE(RunUntil([&] { return toldBusy(turnedAway); }, 30));
    EXPECT_EQ(Count(turnedAway.events, Kind::Connected), 0u);

    send(small, 8);  // past the cap, but within its half
    EXPECT_EQ(server->Stats().cutOff, 0u);
    send(big, 1);  // past the cap and its half
    EXPECT_EQ(server->Stats().cutOff, 1u);
    ASSERT_TRUE(RunUntil([&] { return Count(serverEvents, Kind::Disconnected, big) == 1; }, 30));
    EXPECT_EQ(serverEvents.back().cause, LinkCause::OverCapacity);
    EXPECT_LE(server->Stats().bufferedBytes, options.maxTotalBytes);

    EXPECT_NE(ConnectClient(Roomy()), 0u) << "room again once the largest holder is gone";
    clients[1]->paused = false;
    EXPECT_TRUE(RunUntil([&] { return Count(clients[1]->events, Kind::Data) == 32; }, 30));
    EXPECT_EQ(Count(serverEvents, Kind::Disconnected, small), 0u);
}

// The client's acknowledgements of the server's answer to its connect are lost for a while (its
// path to the server is dark from the moment that answer is on its way). The answer comes again
// within the half-open deadline, often enough that the connect completes once the path is back,
// and the link carries data both ways.
TEST_F(EnetTransportTest, AConnectWhoseAcknowledgementsAreLostCompletesOnceThePathIsBack) {
    Listen(8, Roomy());
    StartProxy({});
    Client& c = AddClient(proxy->Port(), Roomy());
    // ENet's datagrams towards the client, not the cookie exchange's.
    size_t answers = 0;
    auto countAnswers = [&] {
        for (const Bytes& d : proxy->TakeCaptured(LossyProxy::kToClient))
            if (d.size() < sizeof raw::kHead || std::memcmp(d.data(), raw::kHead, sizeof raw::kHead) != 0)
                ++answers;
    };
    ASSERT_TRUE(RunUntil([&] { return answers > 0; }, 30,
                         [&] {
                             countAnswers();
                             if (answers > 0) proxy->SetBlackhole(LossyProxy::kToServer, true);
                         }));
    // Three more answers while dark; on ENet's own schedule (half a second, then a second more)
    // the second came at the deadline and no more.
    EXPECT_TRUE(RunUntil([&] { return answers >= 4; }, 30, countAnswers)) << answers << " answers";
    EXPECT_EQ(Count(serverEvents, Kind::Connected), 0u);
    proxy->SetBlackhole(LossyProxy::kToServer, false);
    ASSERT_TRUE(RunUntil(
        [&] { return Count(serverEvents, Kind::Connected) == 1 && Count(c.events, Kind::Connected) == 1; },
        30));
    const PeerId peer = serverEvents.back().peer;
    const Bytes up{1, 2, 3}, down{4, 5, 6};
    c.transport->Send(Channel::Reliable, up);
    server->Send(peer, Channel::Reliable, down);
    EXPECT_TRUE(RunUntil([&] { return Arrived(serverEvents, up) && Arrived(c.events, down); }, 30));
    EXPECT_EQ(Count(serverEvents, Kind::Disconnected) + Count(c.events, Kind::Disconnected), 0u);
}

// A client that pins the server's key connects to that server only; without a pin it takes the
// key it is given. A key file is made owner-only and read back; a file others may read, or of
// the wrong size, is refused and left as it was.
TEST_F(EnetTransportTest, ClientsConnectOnlyToTheServerTheyPinned) {
    const ServerIdentity mine = NewServerIdentity(), other = NewServerIdentity();
    EnetOptions serverOptions;
    serverOptions.identity = mine;
    Listen(8, serverOptions);
    struct Case {
        std::optional<PublicKey> pin;
        bool connects;
    };
    for (const Case& c :
         {Case{mine.publicKey, true}, Case{std::nullopt, true}, Case{other.publicKey, false}}) {
        SCOPED_TRACE(c.pin ? KeyHex(*c.pin) : "no pin");
        clients.clear();
        EnetOptions o;
        o.serverKey = c.pin;
        Client& client = AddClient(server->Port(), o);
        ASSERT_TRUE(RunUntil([&] { return !client.events.empty(); }, 30));
        EXPECT_EQ(client.events.front().kind, c.connects ? Kind::Connected : Kind::Disconnected);
        if (!c.connects) {
            EXPECT_EQ(client.events.front().cause, LinkCause::Refused);
        }
    }
}

TEST(ServerIdentityFile, IsMadeOwnerOnlyAndReadBackAndABadOneIsRefused) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("vdr-key-" + std::to_string(getpid()));
    fs::remove_all(dir);
    std::string error;
    const auto made = LoadOrCreateServerIdentity((dir / "data").string(), error);
    ASSERT_TRUE(made) << error;
    const fs::path file = dir / "data" / "server.key";
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(dir / "data").permissions() & fs::perms::all, fs::perms::owner_all);
    const auto again = LoadOrCreateServerIdentity((dir / "data").string(), error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->publicKey, made->publicKey);
    EXPECT_EQ(ParseKeyHex(KeyHex(made->publicKey)), made->publicKey);
    for (const char* bad : {"", "zz", "00"}) EXPECT_FALSE(ParseKeyHex(bad)) << bad;

    struct Case {
        const char* name;
        fs::perms perms;
        size_t bytes;
        const char* says;
    };
    for (const Case& c :
         {Case{"readable", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read, 32,
               "read by others"},
          Case{"short", fs::perms::owner_read | fs::perms::owner_write, 7, "not a server key"}}) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / c.name;
        fs::create_directories(folder);
        {
            std::ofstream out(folder / "server.key", std::ios::binary);
            out << std::string(c.bytes, 'k');
        }
        fs::permissions(folder / "server.key", c.perms);
        error.clear();
        EXPECT_FALSE(LoadOrCreateServerIdentity(folder.string(), error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(fs::file_size(folder / "server.key"), c.bytes) << "the file is left as it was";
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace net
