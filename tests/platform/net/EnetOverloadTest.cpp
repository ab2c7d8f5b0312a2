// The ENet link past what a server can take: when one end is not run for a while (a stalled loop,
// a process the machine did not schedule), what the other end sent meanwhile waits in its socket
// and is no reason to cut it off; a server full or saturated tells newcomers so.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/net/transport/Admission.h"
#include "platform/net/transport/EnetTransport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Poll.h"

namespace net {
namespace {

using Clock = std::chrono::steady_clock;
using Kind = TransportEvent::Kind;

struct Stall {
    const char* name;
    bool server;  // which end stops running: the server, or the client
    // Whose deadline is short: the end that stops, or the other one, which then hears nothing
    // from a caller that stopped (a long frame) unless the link answers for it.
    bool stoppedEndShort = true;
};
void PrintTo(const Stall& s, std::ostream* os) {
    *os << s.name;
}

class EnetStall : public ::testing::TestWithParam<Stall> {
protected:
    std::unique_ptr<ServerTransport> server;
    std::unique_ptr<ClientTransport> client;
    std::vector<TransportEvent> serverEvents, clientEvents;
    PeerId peer = 0;
    uint32_t sentUp = 0, sentDown = 0;

    void PollClient() {
        std::vector<TransportEvent> got;
        client->Poll(got);
        for (auto& e : got) clientEvents.push_back(std::move(e));
        client->Flush();
    }
    // A reliable message numbered in order, from either end.
    static std::vector<uint8_t> Numbered(uint32_t n) {
        std::vector<uint8_t> d(40, 0);
        std::memcpy(d.data(), &n, sizeof n);
        return d;
    }
    void SendUp() { client->Send(Channel::Reliable, Numbered(sentUp++)); }
    void SendDown() { server->Send(peer, Channel::Reliable, Numbered(sentDown++)); }
    // The reliable messages in `events` are numbered 0, 1, 2... with none missing.
    static uint32_t InOrder(const std::vector<TransportEvent>& events) {
        uint32_t next = 0;
        for (const auto& e : events) {
            if (e.kind != Kind::Data || e.channel != Channel::Reliable) continue;
            uint32_t n = 0;
            std::memcpy(&n, e.data.data(), sizeof n);
            EXPECT_EQ(n, next) << "out of order or missing";
            next = n + 1;
        }
        return next;
    }
    static size_t Ends(const std::vector<TransportEvent>& events) {
        size_t n = 0;
        for (const auto& e : events) n += e.kind == Kind::Disconnected;
        return n;
    }
    // One look at the ends that run: the server's poll waits on its socket for what comes, a
    // client alone has no such wait and pauses instead.
    void Step(bool serverRuns, bool clientRuns) {
        if (serverRuns) {
            std::vector<TransportEvent> got;
            server->Poll(got, 1);
            for (auto& e : got) {
                if (e.kind == Kind::Connected) peer = e.peer;
                serverEvents.push_back(std::move(e));
            }
            server->Flush();
        } else {
            testsupport::PollPause();
        }
        if (clientRuns) PollClient();
    }
    // Both ends run until `done` holds; false at the bound, which only ends a hung run.
    template <class Done>
    bool RunUntil(Done done) {
        const auto bound = Clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (Clock::now() >= bound) return false;
            Step(true, true);
        }
        return true;
    }
    // The stall itself: only the end that does not stall runs, sending a message every 20 ms. Its
    // length against the stalled end's deadline is what the test is about, so it is time.
    void Stall(double seconds) {
        const bool serverRuns = !GetParam().server;
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        for (auto nextSend = Clock::now(); Clock::now() < until; Step(serverRuns, !serverRuns))
            if (Clock::now() >= nextSend) {
                nextSend += std::chrono::milliseconds(20);
                serverRuns ? SendDown() : SendUp();
            }
    }
};

TEST_P(EnetStall, AnEndNotRunPastTheDeadlineKeepsItsLink) {
    // A stall longer than one end's deadline, with the other end alive and sending throughout,
    // must not end the link at either end.
    EnetOptions shortDeadline, longDeadline;
    shortDeadline.deadlineSeconds = 1;
    longDeadline.deadlineSeconds = 30;
    const bool serverShort = GetParam().server == GetParam().stoppedEndShort;
    server = ListenEnet("127.0.0.1", 0, 4, serverShort ? shortDeadline : longDeadline);
    ASSERT_TRUE(server);
    client = CreateEnetClient(serverShort ? longDeadline : shortDeadline);
    ASSERT_TRUE(client->Connect("127.0.0.1", server->Port()));
    ASSERT_TRUE(RunUntil([&] { return peer != 0 && !clientEvents.empty(); }));
    ASSERT_EQ(clientEvents.size(), 1u);
    ASSERT_EQ(clientEvents[0].kind, Kind::Connected);

    // Ten messages each way, one at a time, so both ends have measured the round trip.
    for (int i = 0; i < 10; ++i) {
        SendUp();
        SendDown();
        ASSERT_TRUE(
            RunUntil([&] { return InOrder(serverEvents) == sentUp && InOrder(clientEvents) == sentDown; }));
    }
    // The stalling end has data out that the other end acknowledges while it stalls.
    if (GetParam().server) {
        SendDown();
        server->Flush();
    } else {
        SendUp();
        client->Flush();
    }
    Stall(2.5);
    // Both run again until everything arrived, or an end gave the link up.
    RunUntil([&] {
        return Ends(serverEvents) + Ends(clientEvents) > 0 ||
               (InOrder(serverEvents) == sentUp && InOrder(clientEvents) == sentDown);
    });

    EXPECT_EQ(Ends(serverEvents), 0u) << "the server ended the link";
    EXPECT_EQ(Ends(clientEvents), 0u) << "the client ended the link";
    EXPECT_EQ(InOrder(serverEvents), sentUp) << "every message up arrived";
    EXPECT_EQ(InOrder(clientEvents), sentDown) << "every message down arrived";
    if (GetParam().server) {
        EXPECT_GE(server->Stats().stalls, 1u) << "the stall was seen";
    }
}

// A server that takes no one new, because its client places are taken or because its socket
// overflowed a moment ago, keeps those already in. A full server says so at once, under the
// newcomer's session, and the newcomer ends its try; a saturated one seats only a trickle, one
// address in turn while two ask, and the rest keep trying and get in. Those it seats within a
// second wait without a word; one kept longer is told (before a key exchange is spent on it, so
// anyone could have said it: a hint).
TEST(EnetBusy, NewcomersAreToldWhenTheServerIsFullOrSaturated) {
    for (const bool saturate : {false, true}) {
        SCOPED_TRACE(saturate ? "saturated" : "full");
        auto server = ListenEnet("127.0.0.1", 0, saturate ? 16 : 1);
        ASSERT_TRUE(server);
        std::vector<TransportEvent> serverEvents;
        // Waits up to a millisecond on the server's socket for what comes.
        const auto pollServer = [&] {
            server->Poll(serverEvents, 1);
            server->Flush();
        };
        // Runs a client until its link is up, has ended, or `heard` holds; returns how it ended
        // (None: up or heard).
        const auto connect = [&](ClientTransport& c, const std::function<bool()>& heard = {}) {
            const auto bound = Clock::now() + std::chrono::seconds(60);  // only ends a hung run
            std::vector<TransportEvent> got;
            while (Clock::now() < bound) {
                pollServer();
                c.Poll(got);
                for (const auto& e : got) {
                    if (e.kind == Kind::Connected) return LinkCause::None;
                    if (e.kind == Kind::Disconnected) return e.cause;
                }
                if (heard && heard()) return LinkCause::None;
            }
            return LinkCause::TimedOut;
        };
        auto first = CreateEnetClient();
        ASSERT_TRUE(first->Connect("127.0.0.1", server->Port()));
        ASSERT_EQ(connect(*first), LinkCause::None);
        const auto seen = Clock::now() + std::chrono::seconds(60);  // only ends a hung run
        std::vector<TransportEvent> firstEvents;
        while (serverEvents.empty() && Clock::now() < seen) {
            pollServer();
            first->Poll(firstEvents);
        }
        ASSERT_FALSE(serverEvents.empty());
        ASSERT_EQ(serverEvents[0].kind, Kind::Connected);
        if (saturate) {
            // More than the socket holds, while the server does not read.
            const int fd = socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(server->Port());
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const std::vector<uint8_t> junk(1200, 0x5A);
            for (int i = 0; i < 40000; ++i)
                sendto(fd, junk.data(), junk.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
            close(fd);
            pollServer();
            EXPECT_GT(server->Stats().socketDrops, 0u);
        }
        if (!saturate) {
            auto second = CreateEnetClient();
            ASSERT_TRUE(second->Connect("127.0.0.1", server->Port()));
            EXPECT_EQ(connect(*second), LinkCause::Busy);
        } else {
            // Newcomers from two addresses at once, more from one than the trickle's burst.
            std::vector<std::unique_ptr<ClientTransport>> newcomers;
            for (int i = 0; i < 14; ++i) {
                EnetOptions from;
                from.clientBindHost = i % 4 == 3 ? "127.0.0.2" : "127.0.0.1";
                newcomers.push_back(CreateEnetClient(from));
                ASSERT_TRUE(newcomers.back()->Connect("127.0.0.1", server->Port()));
            }
            std::vector<bool> up(newcomers.size(), false);
            size_t toldSaturated = 0;
            std::vector<TransportEvent> got;
            const auto bound = Clock::now() + std::chrono::seconds(60);  // only ends a hung run
            while (std::count(up.begin(), up.end(), false) > 0 && Clock::now() < bound) {
                pollServer();
                for (size_t i = 0; i < newcomers.size(); ++i) {
                    got.clear();
                    newcomers[i]->Poll(got);
                    for (const auto& e : got) {
                        ASSERT_EQ(e.kind, Kind::Connected) << LinkCauseName(e.cause);
                        up[i] = true;
                        BusyReason said = BusyReason::None;
                        if (newcomers[i]->Unconfirmed(said) == LinkCause::Busy) {
                            EXPECT_EQ(said, BusyReason::Saturated);
                            ++toldSaturated;
                        }
                    }
                }
            }
            EXPECT_EQ(std::count(up.begin(), up.end(), true), 14)
                << "every newcomer, trying all along, is let in";
        }
        if (!saturate) EXPECT_GE(server->Stats().refusedBusy, 1u);
        first->Poll(firstEvents);
        for (const auto& e : firstEvents)
            EXPECT_NE(e.kind, Kind::Disconnected) << "the client in lost its place";
    }
}

// Bytes waiting in the receive queue of the UDP socket bound to `port`, from /proc/net/udp.
size_t QueuedAt(uint16_t port) {
    FILE* f = std::fopen("/proc/net/udp", "r");
    if (!f) return 0;
    char line[512];
    size_t queued = 0;
    std::fgets(line, sizeof line, f);  // the heading
    while (std::fgets(line, sizeof line, f)) {
        unsigned local = 0;
        unsigned long rx = 0;
        if (std::sscanf(line, " %*d: %*x:%x %*x:%*x %*x %*x:%lx", &local, &rx) == 2 && local == port)
            queued = rx;
    }
    std::fclose(f);
    return queued;
}

// A server behind on its socket reads on, and of what waits drops states (unreliable by
// contract) to handle acknowledgements and calls first: every call arrives, in order, and nothing
// is shed once it has caught up.
TEST(EnetBehind, ABackedUpSocketShedsStatesAndKeepsEveryCall) {
    auto server = ListenEnet("127.0.0.1", 0, 8);
    ASSERT_TRUE(server);
    std::vector<TransportEvent> serverEvents;
    const auto pollServer = [&] {
        server->Poll(serverEvents, 1);
        server->Flush();
    };
    constexpr size_t kClients = 4;
    std::vector<std::unique_ptr<ClientTransport>> clients;
    std::vector<std::vector<TransportEvent>> clientEvents(kClients);
    const auto pollClients = [&] {
        for (size_t c = 0; c < kClients; ++c) {
            clients[c]->Poll(clientEvents[c]);
            clients[c]->Flush();
        }
    };
    const auto serverSaw = [&](Kind kind, std::optional<Channel> channel = {}) {
        return size_t(std::count_if(serverEvents.begin(), serverEvents.end(), [&](const TransportEvent& e) {
            return e.kind == kind && (!channel || e.channel == *channel);
        }));
    };
    // Senders that only send while the server is behind: no link thread answers for them, or its
    // resends to a server that reads nothing would run into the link's deadline on a loaded machine.
    EnetOptions sender;
    sender.keepForSeconds = 0;
    for (size_t c = 0; c < kClients; ++c) {
        clients.push_back(CreateEnetClient(sender));
        ASSERT_TRUE(clients.back()->Connect("127.0.0.1", server->Port()));
    }
    const auto bound = Clock::now() + std::chrono::seconds(60);  // only ends a hung run
    while (serverSaw(Kind::Connected) < kClients && Clock::now() < bound) {
        pollServer();
        pollClients();
    }
    ASSERT_EQ(serverSaw(Kind::Connected), kClients);

    // The server's socket as the system granted it.
    const size_t size = server->Stats().receiveBuffer;
    ASSERT_GT(size, 0u);

    // The server does not read while each client sends states, one datagram each, and a call with
    // every eighth, until its socket is half full.
    const std::vector<uint8_t> state(60, 0x11);
    uint32_t calls = 0, states = 0;
    while (QueuedAt(server->Port()) < size / 2 && Clock::now() < bound)
        for (size_t c = 0; c < kClients; ++c) {
            clients[c]->Send(Channel::Unreliable, state);
            ++states;
            if (states % 8 == 0) {
                std::vector<uint8_t> call(40, 0);
                std::memcpy(call.data(), &calls, sizeof calls);
                clients[c]->Send(Channel::Reliable, call);
                ++calls;
            }
            clients[c]->Flush();
        }
    ASSERT_GT(calls, 0u);
    while (serverSaw(Kind::Data, Channel::Reliable) < calls && Clock::now() < bound) {
        pollServer();
        pollClients();
    }
    const TransportStats behind = server->Stats();
    std::vector<uint32_t> got;
    for (const TransportEvent& e : serverEvents)
        if (e.kind == Kind::Data && e.channel == Channel::Reliable) {
            uint32_t n = 0;
            std::memcpy(&n, e.data.data(), sizeof n);
            got.push_back(n);
        }
    EXPECT_EQ(got.size(), calls) << "every call arrived";
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
    EXPECT_EQ(serverSaw(Kind::Disconnected), 0u);
    EXPECT_GT(behind.statesShed, 0u);
    EXPECT_LT(serverSaw(Kind::Data, Channel::Unreliable), states) << "states were shed";
    EXPECT_LE(serverSaw(Kind::Data, Channel::Unreliable) + behind.statesShed, states);

    // Caught up, it sheds nothing.
    const size_t before = serverSaw(Kind::Data, Channel::Unreliable);
    for (int i = 0; i < 20; ++i) {
        for (auto& c : clients) c->Send(Channel::Unreliable, state);
        pollClients();
        pollServer();
    }
    while (serverSaw(Kind::Data, Channel::Unreliable) < before + 20 * kClients && Clock::now() < bound) {
        pollServer();
        pollClients();
        testsupport::PollPause();
    }
    EXPECT_EQ(serverSaw(Kind::Data, Channel::Unreliable), before + 20 * kClients);
    EXPECT_EQ(server->Stats().statesShed, behind.statesShed);
}

// A server made slow on purpose (while `stalling`, each tick held until the clients have sent more
// than its socket holds, however fast the machine runs them) under a ramp of connects:
// its socket backs up until the kernel drops datagrams (acknowledgements and calls among them),
// it sheds states and seats the newcomers (all from one address) at no more than its trickle
// (any it tells it is busy are told it is saturated), every seated client keeps its link and every
// call arrives once and in order both ways; once the stall ends, under a load paced by its own
// ticks, it comes back down to shedding nothing and seats everyone who was kept out.
TEST(EnetSlowServer, UnderAConnectRampKeepsEverySeatedClientAndEveryCallAndRecovers) {
    constexpr size_t kClients = 48;
    constexpr uint64_t kTicksPerSend = 8;
    std::atomic<bool> stalling{false}, stop{false};
    std::atomic<uint64_t> clientDatagrams{0};  // what the clients have sent
    uint64_t overflowing = 0;                  // datagrams more than the socket can hold
    EnetOptions options;
    options.receiveBufferBytes = 64 << 10;
    options.tickStall = [&] {
        const uint64_t from = clientDatagrams;
        for (const auto bound = testsupport::Bound(); stalling && clientDatagrams < from + overflowing;) {
            if (testsupport::Clock::now() > bound) return;  // only ends a hung run
            testsupport::PollPause();
        }
    };
    auto server = ListenEnet("127.0.0.1", 0, kClients, options);
    ASSERT_TRUE(server);
    const uint16_t port = server->Port();
    // The kernel counts each datagram at well over 128 bytes of the buffer it granted.
    overflowing = server->Stats().receiveBuffer / 128 + 1;

    // The server's loop on a thread of its own: each call is checked in order per client and sent
    // back to it; what the link says of itself is published after each tick.
    std::mutex statsMutex;
    TransportStats published;
    const auto seen = [&] {
        std::lock_guard lock(statsMutex);
        return published;
    };
    std::atomic<bool> callsInOrder{true};
    std::atomic<size_t> serverEnds{0};
    std::atomic<uint64_t> serverTicks{0};
    std::thread loop([&] {
        std::unordered_map<PeerId, uint32_t> next;
        std::vector<TransportEvent> events;
        while (!stop) {
            events.clear();
            server->Poll(events, 0);
            for (const TransportEvent& e : events) {
                if (e.kind == Kind::Connected) next[e.peer] = 0;
                if (e.kind == Kind::Disconnected) ++serverEnds;
                if (e.kind != Kind::Data || e.channel != Channel::Reliable) continue;
                uint32_t n = 0;
                std::memcpy(&n, e.data.data(), sizeof n);
                if (n != next[e.peer]++) callsInOrder = false;
                server->Send(e.peer, Channel::Reliable, e.data);
            }
            server->Flush();
            {
                std::lock_guard lock(statsMutex);
                published = server->Stats();
            }
            ++serverTicks;
            testsupport::PollPause();  // the tick
        }
    });

    struct Player {
        std::unique_ptr<ClientTransport> link = CreateEnetClient();
        bool seated = false, ended = false;
        int retryIn = -1;  // steps until it tries again after a busy answer
        uint32_t sent = 0, echoed = 0;
        uint64_t window = 0;  // of the server's ticks, the last it sent in
        size_t toldBusy = 0;
        BusyReason lastBusy = BusyReason::None;
    };
    std::vector<Player> players(kClients);
    size_t started = 0, steps = 0;
    bool sending = true, echoesInOrder = true;
    const auto step = [&] {
        ++steps;
        if (started < kClients && steps % 4 == 0) players[started++].link->Connect("127.0.0.1", port);
        for (size_t i = 0; i < started; ++i) {
            Player& p = players[i];
            std::vector<TransportEvent> events;
            p.link->Poll(events);
            for (const TransportEvent& e : events) {
                if (e.kind == Kind::Connected) p.seated = true;
                // Told it is busy, under its session or before (then it tried until its link's
                // deadline): it tries again a moment later.
                BusyReason heard = BusyReason::None;
                const bool busy = e.cause == LinkCause::Busy || p.link->Unconfirmed(heard) == LinkCause::Busy;
                if (e.kind == Kind::Disconnected && (p.seated || !busy)) p.ended = true;
                if (e.kind == Kind::Disconnected && !p.seated && busy) {
                    ++p.toldBusy;
                    p.lastBusy = e.cause == LinkCause::Busy ? e.busy : heard;
                    p.retryIn = 50;
                }
                if (e.kind == Kind::Data && e.channel == Channel::Reliable) {
                    uint32_t n = 0;
                    std::memcpy(&n, e.data.data(), sizeof n);
                    echoesInOrder = echoesInOrder && n == p.echoed++;
                }
            }
            if (p.retryIn >= 0 && p.retryIn-- == 0) p.link->Connect("127.0.0.1", port);
            // While the server stalls each client sends every step, to fill its socket. Otherwise
            // each sends once in a window of the server's ticks, the windows staggered, so the load
            // the server comes back under is set by its pace and not by how the machine shares its
            // cores between it and the clients.
            const uint64_t window = (serverTicks + i) / kTicksPerSend + 1;
            if (p.seated && !p.ended && sending && (stalling || window != p.window)) {
                p.window = window;
                p.link->Send(Channel::Unreliable, std::vector<uint8_t>(60, 0x22));
                ++clientDatagrams;
                if (!stalling || steps % 4 == 0) {
                    std::vector<uint8_t> call(40, 0);
                    std::memcpy(call.data(), &p.sent, sizeof p.sent);
                    p.link->Send(Channel::Reliable, call);
                    ++p.sent;
                }
            }
            p.link->Flush();
        }
        testsupport::PollPause();
    };
    const auto seatedCount = [&] {
        return size_t(
            std::count_if(players.begin(), players.end(), [](const Player& p) { return p.seated; }));
    };
    const auto runUntil = [&](const std::function<bool()>& done) {
        for (const auto bound = testsupport::Bound(); !done();) {
            if (testsupport::Clock::now() > bound) return false;  // only ends a hung run
            step();
        }
        return true;
    };

    EXPECT_TRUE(runUntil([&] { return seatedCount() >= 8; }));
    stalling = true;
    // Behind until the whole ramp has asked for its seats.
    EXPECT_TRUE(runUntil([&] {
        const TransportStats st = seen();
        return st.statesShed > 0 && st.socketDrops > 0 && started == kClients;
    })) << "the slow server's socket did not overflow, or it shed no state";
    const TransportStats behind = seen();
    stalling = false;
    EXPECT_TRUE(runUntil([&] {
        return seatedCount() == kClients &&
               std::all_of(players.begin(), players.end(), [](const Player& p) { return p.sent > 0; });
    })) << seatedCount()
        << " seated";
    sending = false;
    EXPECT_TRUE(runUntil([&] {
        const bool back = std::all_of(players.begin(), players.end(),
                                      [](const Player& p) { return p.ended || p.echoed == p.sent; });
        return back && seen().level == uint8_t(Admission::Level::Normal);
    })) << "the server did not come back down";
    stop = true;
    loop.join();
    EXPECT_GE(behind.level, uint8_t(Admission::Level::ShedStates));
    EXPECT_TRUE(callsInOrder) << "a call reached the server twice, out of order or not at all";
    EXPECT_TRUE(echoesInOrder);
    EXPECT_EQ(serverEnds, 0u);
    for (const Player& p : players) {
        EXPECT_FALSE(p.ended) << "a seated client lost its link, or one was refused without a reason";
        EXPECT_EQ(p.echoed, p.sent);
        EXPECT_GT(p.sent, 0u);
        // Told before its key exchange (a hint, and it kept trying), or under its session when its
        // connect completed past the client places.
        BusyReason heard = BusyReason::None;
        if (p.link->Unconfirmed(heard) == LinkCause::Busy) {
            EXPECT_EQ(heard, BusyReason::Saturated);
        }
        if (p.toldBusy > 0) {
            EXPECT_EQ(p.lastBusy, BusyReason::Saturated);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, EnetStall,
                         ::testing::Values(Stall{"Server", true}, Stall{"Client", false},
                                           Stall{"ClientPastTheServersDeadline", false, false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace net
