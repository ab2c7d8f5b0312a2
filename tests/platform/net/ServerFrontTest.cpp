// Through valdrune-server, the front of the link against hostile connects: one cookie sent with a
// thousand connect ids holds one place, and players connect beside it; a connect on an offer
// changed on the path is refused, and the one on the real offer is sealed with AES; a half-open
// flood from thousands of addresses, far past what the server reads, keeps no player out; and a
// player whose frames stall while it connects still gets in.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/NetworkClient.h"
#include "platform/net/transport/EnetTransport.h"
#include "platform/net/transport/fuzz/RawPeer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Poll.h"

namespace {

using testsupport::Bound;
using testsupport::Process;

struct Server {
    Process process;
    uint16_t port = 0;
    explicit Server(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{VDR_SERVER_EXE, "--address", "127.0.0.1", "--port", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        process = Process::Spawn(args);
        const std::string listening = process.ReadLine(Bound());
        const std::string prefix = "listening on 127.0.0.1:";
        if (listening.rfind(prefix, 0) == 0) port = uint16_t(std::stoi(listening.substr(prefix.size())));
    }
    ~Server() {
        if (process.pid > 0) kill(process.pid, SIGTERM);
    }
    // The peers the link holds, half-open ones included, from the operator's report.
    long Peers() {
        kill(process.pid, SIGUSR1);
        const std::string report = testsupport::ReadUntil(process, Bound(), "link: ");
        const size_t at = report.find(" in, ");
        if (at == std::string::npos) return -1;
        return std::stol(report.substr(at + 5));
    }
};

// Reads `p`'s socket until the cookie answer comes, asking again now and then; its datagrams
// before the request have then all been read by the server.
bool Answered(net::raw::Peer& p) {
    const auto deadline = Bound();
    for (int round = 0; testsupport::Clock::now() < deadline; ++round) {
        if (round % 200 == 0) p.RequestCookie();
        for (auto d = p.socket().Receive(); d; d = p.socket().Receive())
            if (d->size() == net::kCookieReplyBytes && net::link::TypeOf(d->data()) == net::link::kCookie)
                return true;
        testsupport::PollPause();
    }
    return false;
}

// A connected client of the server at `port` from `from`; false if it never connected.
bool Connects(uint16_t port, const std::string& from) {
    net::EnetOptions o;
    o.clientBindHost = from;
    auto client = net::CreateEnetClient(o);
    if (!client->Connect("127.0.0.1", port)) return false;
    std::vector<net::TransportEvent> events;
    const auto deadline = Bound();
    while (events.empty() && testsupport::Clock::now() < deadline) {
        client->Poll(events);
        client->Flush();
        testsupport::PollPause();
    }
    return !events.empty() && events[0].kind == net::TransportEvent::Kind::Connected;
}

TEST(ServerFront, OneCookieWithAThousandConnectIdsHoldsOnePlace) {
    Server server;
    ASSERT_NE(server.port, 0);
    ASSERT_EQ(server.process.ReadLine(Bound()).rfind("server key ", 0), 0u);
    net::raw::Peer p(0x7F180001, server.port);
    const auto deadline = Bound();
    for (int round = 0; !p.keyed() && testsupport::Clock::now() < deadline; ++round) {
        if (round % 200 == 0) p.RequestCookie();
        p.TakeReply();
        testsupport::PollPause();
    }
    ASSERT_TRUE(p.keyed());
    std::mt19937 rng(76);
    for (int i = 0; i < 1000; ++i) {
        p.SetConnectId(uint32_t(rng()) | 1);
        p.SendConnect();
        if (i % 100 == 99) ASSERT_TRUE(Answered(p));  // paced: the server's socket never overflows
    }
    EXPECT_EQ(server.Peers(), 1);
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(Connects(server.port, "127.0.1." + std::to_string(i)));
}

TEST(ServerFront, AConnectOnAnOfferChangedOnThePathIsRefusedAndTheRealOneSealsWithAes) {
    const uint8_t aes = uint8_t(net::link::Suite::Aes256Gcm);
    if (!(net::link::SuitesHere() & aes)) GTEST_SKIP() << "this machine has no AES instructions";
    Server server;
    ASSERT_NE(server.port, 0);
    ASSERT_EQ(server.process.ReadLine(Bound()).rfind("server key ", 0), 0u);
    net::raw::Peer p(0x7F190001, server.port);
    net::raw::Bytes reply;
    const auto deadline = Bound();
    for (int round = 0; reply.empty() && testsupport::Clock::now() < deadline; ++round) {
        if (round % 200 == 0) p.RequestCookie();
        if (auto d = p.socket().Receive(); d && d->size() == net::kCookieReplyBytes) reply = *d;
        testsupport::PollPause();
    }
    ASSERT_FALSE(reply.empty());
    ASSERT_EQ(reply.back(), net::link::SuitesHere());
    net::raw::Bytes changed = reply;
    changed.back() = uint8_t(net::link::Suite::ChaCha20Poly1305);
    ASSERT_TRUE(p.TakeReply(changed));
    p.SendConnect();
    ASSERT_TRUE(Answered(p));
    EXPECT_EQ(server.Peers(), 0) << "the connect on the changed offer made a place";

    ASSERT_TRUE(p.TakeReply(reply));
    EXPECT_EQ(p.session().keys.tx.suite, net::link::Suite::Aes256Gcm);
    bool connected = false;
    for (int round = 0; !connected && testsupport::Clock::now() < deadline; ++round) {
        if (round % 200 == 0) p.SendConnect();
        connected = p.Complete();
        testsupport::PollPause();
    }
    EXPECT_TRUE(connected) << "the server's answer opens under the AES session";
    EXPECT_EQ(server.Peers(), 1);
}

// A flood of connects that never complete from 3,000 addresses, each proven by its cookie, sent
// on threads of its own as fast as they send, asking for fresh cookies as it goes: far past what
// the server reads, so the kernel drops datagrams and the server is closed to newcomers. The flood
// has run a while first: every address of it has held a place. Six pairs of players, each pair
// from one address, connect meanwhile, every one of them.
TEST(ServerFront, AHalfOpenFloodFromThousandsOfAddressesKeepsNoPlayerOut) {
    Server server;
    ASSERT_NE(server.port, 0);
    ASSERT_EQ(server.process.ReadLine(Bound()).rfind("server key ", 0), 0u);
    constexpr size_t kAddresses = 3000, kPairs = 6;
    std::vector<std::unique_ptr<net::raw::Peer>> flood;
    for (uint32_t i = 0; i < kAddresses; ++i)
        flood.push_back(std::make_unique<net::raw::Peer>(0x7F1A0000 | (i + 1), server.port));
    // Whether the server answered `p`'s connect (a datagram of its session), left unacknowledged;
    // a fresh cookie is taken on the way.
    const auto answered = [](net::raw::Peer& p) {
        bool seated = false;
        for (net::raw::Bytes& d : p.socket().ReceiveAll())
            seated = p.TakeReply(d) ? seated : (p.Open(d) || seated);
        return seated;
    };
    // The flood keyed and each address seated once, a hundred at a step so the server keeps up.
    std::vector<bool> seated(kAddresses, false);
    size_t keyed = 0, placed = 0, next = 0;
    const auto deadline = Bound();
    while (placed < kAddresses && testsupport::Clock::now() < deadline) {
        for (size_t asked = 0, looked = 0; asked < 100 && looked < kAddresses; ++looked, ++next) {
            net::raw::Peer& p = *flood[next % kAddresses];
            if (seated[next % kAddresses]) continue;
            ++asked;
            p.keyed() ? p.SendConnect() : p.RequestCookie();
        }
        testsupport::PollPause();
        for (size_t i = 0; i < kAddresses; ++i) {
            net::raw::Peer& p = *flood[i];
            if (!p.keyed()) {
                keyed += p.TakeReply();
            } else if (!seated[i] && answered(p)) {
                seated[i] = true;
                ++placed;
            }
        }
    }
    ASSERT_EQ(keyed, kAddresses);
    ASSERT_EQ(placed, kAddresses) << "every address of the flood held a place";

    // Every address sends its connect in turn, and now and then a request; bounded in count. Three
    // threads, each over a third of the addresses, so even an optimized server falls behind.
    constexpr size_t kFlooders = 3, kEach = kAddresses / kFlooders;
    std::atomic<bool> flooding{true};
    std::atomic<uint64_t> sent{0};
    std::vector<std::thread> flooders;
    for (size_t t = 0; t < kFlooders; ++t)
        flooders.emplace_back([&, t] {
            for (uint64_t i = 0; flooding && i < 100'000'000; ++i) {
                net::raw::Peer& p = *flood[t * kEach + i % kEach];
                answered(p);
                (i / kEach) % 8 == 7 ? p.RequestCookie() : p.SendConnect();
                sent.fetch_add(1, std::memory_order_relaxed);
            }
        });
    const struct Stop {
        std::atomic<bool>& flooding;
        std::vector<std::thread>& flooders;
        ~Stop() {
            flooding = false;
            for (std::thread& f : flooders) f.join();
        }
    } stop{flooding, flooders};
    // Where the server reads those as fast as they come (an optimized one on a quiet machine), bulk
    // datagrams from another address join in, one more sender at a time, until its socket overflows.
    constexpr size_t kMaxBulk = 4;
    size_t bulk = 0;
    const auto addBulk = [&] {
        const size_t b = bulk++;
        flooders.emplace_back([&, b] {
            const net::raw::Socket socket(0x7F1D0001 + uint32_t(b));
            const sockaddr_in to = net::raw::Loopback(server.port);
            net::raw::Bytes junk(1400);
            std::mt19937 random(uint32_t(b + 1));
            for (uint8_t& x : junk) x = uint8_t(random());
            for (uint64_t i = 0; flooding && i < 100'000'000; ++i) socket.SendTo(to, junk);
        });
    };
    // The server's socket has overflowed: the kernel has dropped what it could not hold.
    const auto dropped = [&] {
        kill(server.process.pid, SIGUSR1);
        const std::string report = testsupport::ReadUntil(server.process, Bound(), "link: ");
        const size_t at = report.find(" dropped by the kernel");
        const size_t from = report.rfind("; ", at);
        return at != std::string::npos && from != std::string::npos &&
               std::stoull(report.substr(from + 2)) > 0;
    };
    const auto bound = Bound();
    for (int look = 1; !dropped() && testsupport::Clock::now() < bound; ++look) {
        if (look % 200 == 0 && bulk < kMaxBulk) addBulk();
        testsupport::PollPause();
    }
    ASSERT_TRUE(dropped()) << "the flood never overflowed the server's socket";
    std::fprintf(stderr, "the server's socket overflowed with %zu bulk senders beside the flood\n", bulk);

    struct Player {
        std::unique_ptr<net::ClientTransport> link;
        std::vector<net::TransportEvent> events;
        testsupport::Clock::duration took{};
    };
    std::vector<Player> players;
    const auto started = testsupport::Clock::now();
    for (size_t pair = 0; pair < kPairs; ++pair)
        for (int member = 0; member < 2; ++member) {
            net::EnetOptions o;
            o.clientBindHost = "127.0.3." + std::to_string(pair + 1);
            Player& p = players.emplace_back(Player{net::CreateEnetClient(o)});
            ASSERT_TRUE(p.link->Connect("127.0.0.1", server.port));
        }
    const auto heard = [](const Player& p) { return !p.events.empty(); };
    const uint64_t sentBefore = sent;
    for (const auto until = Bound();
         !std::all_of(players.begin(), players.end(), heard) && testsupport::Clock::now() < until;) {
        for (Player& p : players) {
            if (heard(p)) continue;
            p.link->Poll(p.events);
            p.link->Flush();
            if (heard(p)) p.took = testsupport::Clock::now() - started;
        }
        testsupport::PollPause();
    }
    const uint64_t sentMeanwhile = sent - sentBefore;
    EXPECT_TRUE(dropped());
    for (size_t i = 0; i < players.size(); ++i) {
        ASSERT_TRUE(heard(players[i])) << "player " << i << " heard nothing while the flood ran";
        EXPECT_EQ(players[i].events[0].kind, net::TransportEvent::Kind::Connected)
            << "player " << i << ": " << net::LinkCauseName(players[i].events[0].cause);
        std::fprintf(stderr, "player %zu connected after %.0f ms\n", i,
                     std::chrono::duration<double, std::milli>(players[i].took).count());
    }
    std::fprintf(stderr, "the flood sent %llu datagrams meanwhile\n", (unsigned long long)sentMeanwhile);
}

// A player's game whose frames run long while it connects (a loaded machine, a window slow to
// draw): the request, the connect and the read of the server's answer each wait out a frame
// longer than the server holds a half-open place, so the answer is read after the place has gone.
// The game still reaches the server's lobby, and a room.
TEST(ServerFront, APlayerWhoseFramesStallWhileItConnectsReachesTheServerAndARoom) {
    Server server;
    ASSERT_NE(server.port, 0);
    net::ClientSettings settings;
    settings.serverPort = server.port;
    settings.nickname = "Bob";
    net::NetworkClient client(settings, net::EnetClientFactory());
    ASSERT_TRUE(client.Connect());
    const auto until = [&](auto done) {
        for (const auto deadline = Bound(); !done() && testsupport::Clock::now() < deadline;) {
            client.Service();
            testsupport::PollPause();
        }
    };
    // Twice (the fresh connect too): played on until the server holds the game's half-open place,
    // then one frame that lasts until the server has let that place go, so the answer is read after.
    for (int stall = 0; stall < 2; ++stall) {
        until([&] { return client.State() != net::ClientState::Connecting || server.Peers() > 0; });
        if (client.State() != net::ClientState::Connecting) break;
        for (const auto deadline = Bound(); server.Peers() > 0 && testsupport::Clock::now() < deadline;)
            testsupport::PollPause();
        client.Service();
    }
    until([&] {
        return client.State() == net::ClientState::ConnectedToMaster ||
               client.State() == net::ClientState::Disconnected;
    });
    ASSERT_EQ(client.State(), net::ClientState::ConnectedToMaster);
    client.CreateRoom("stalled", {});
    until([&] { return client.InRoom() || client.State() == net::ClientState::Disconnected; });
    EXPECT_TRUE(client.InRoom());
}

}  // namespace
