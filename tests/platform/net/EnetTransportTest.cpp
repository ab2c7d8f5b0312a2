// The ENet link carrying both channels between real sockets, through loss, repeats, delay and
// reordering, to its ends.
#include <gtest/gtest.h>

#include "tests/platform/net/EnetHarness.h"

namespace net::enet_test {
namespace {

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

// The server's socket is read and written many datagrams to a system call: a burst that waits for
// it is read in a few calls and its answers leave in a few, every one of them there.
TEST_F(EnetTransportTest, ABurstIsReadAndAnsweredManyDatagramsToASystemCall) {
    Listen(8);
    constexpr size_t kBurst = 100;
    std::vector<std::unique_ptr<raw::Socket>> askers;
    for (uint32_t i = 0; i < kBurst; ++i)
        askers.push_back(std::make_unique<raw::Socket>(0x7F000200 | (i + 1)));
    const TransportStats before = server->Stats();
    const sockaddr_in to = Loopback(server->Port());
    for (auto& a : askers) a->SendTo(to, raw::CookieRequest());  // on loopback, in its socket at once
    std::vector<TransportEvent> got;
    server->Poll(got, 0);
    server->Flush();
    const TransportStats after = server->Stats();
    EXPECT_EQ(after.datagramsRead - before.datagramsRead, kBurst);
    EXPECT_LE(after.receiveCalls - before.receiveCalls, (kBurst + 63) / 64 + 1);
    EXPECT_EQ(after.datagramsWritten - before.datagramsWritten, kBurst);
    EXPECT_LE(after.sendCalls - before.sendCalls, (kBurst + 63) / 64 + 1);
    for (auto& a : askers) {
        const std::vector<Bytes> replies = a->ReceiveAll();
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].size(), kCookieReplyBytes);
    }
}

}  // namespace
}  // namespace net::enet_test
