// The link's front against hostile traffic at a live server: floods of connects, answers that
// never amplify, forged and damaged datagrams, the caps on each reader, half-open links, and
// newcomers told the server is busy.
#include <gtest/gtest.h>

#include "tests/platform/net/EnetHarness.h"

namespace net::enet_test {
namespace {

// ---- the front: hostile traffic against a live server ----------------------------------

using raw::CookieRequest;
using BoundSocket = raw::Socket;

// A connect as one sent before the server answered: the unconnected peer word, a counter, the
// proof (nonce, key, cookie, suite) in the clear, then what would be sealed, and a tag; all made up.
Bytes MadeUpConnect(std::mt19937& rng, const uint8_t* proof = nullptr) {
    Bytes d(2 + 8 + link::kProofBytes + raw::kConnectBytes - 6 + 16);
    for (auto& b : d) b = uint8_t(rng());
    d[0] = 0x8F, d[1] = 0xFF;
    if (proof) std::memcpy(d.data() + 10, proof, link::kProofBytes);
    return d;
}
// The proof a cookie answer makes for a request of this nonce and key.
link::Proof ProofOf(const Bytes& reply, const uint8_t* nonce, const uint8_t* key) {
    return link::MakeProof(reply.data(), nonce, key, link::Suite::ChaCha20Poly1305);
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
        for (auto& s : strangers) s->SendTo(to, MadeUpConnect(rng));
        ASSERT_TRUE(refused(strangers.size() * size_t(round + 1)));
    }
    // Proven, but the cookie is another key's: each socket asks for its cookie with one key and
    // sends a connect proving another.
    std::vector<std::unique_ptr<BoundSocket>> borrowed;
    for (int i = 0; i < 20; ++i) borrowed.push_back(std::make_unique<BoundSocket>(0x7F00000B));
    const Bytes nonce(link::kNonceBytes, 7), asked(link::kKeyBytes, 1), shown(link::kKeyBytes, 2);
    for (auto& s : borrowed) s->SendTo(to, CookieRequest(nonce.data(), asked.data()));
    // A second answer would leave right behind the first.
    std::vector<std::vector<Bytes>> replies(borrowed.size());
    ASSERT_TRUE(RunUntil(
        [&] {
            bool all = true;
            for (size_t i = 0; i < borrowed.size(); ++i) {
                for (Bytes& reply : borrowed[i]->ReceiveAll()) replies[i].push_back(std::move(reply));
                all = all && !replies[i].empty();
            }
            return all;
        },
        30));
    const uint64_t before = server->Stats().refusedUnproven;
    for (size_t i = 0; i < borrowed.size(); ++i) {
        EXPECT_EQ(replies[i].size(), 1u) << "each request gets exactly one answer";
        ASSERT_EQ(replies[i][0].size(), kCookieReplyBytes);
        borrowed[i]->SendTo(to,
                            MadeUpConnect(rng, ProofOf(replies[i][0], nonce.data(), shown.data()).data()));
    }
    ASSERT_TRUE(refused(before + borrowed.size()));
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
    EXPECT_GE(st.refusedLimits, 100 - options.maxPeersPerAddress - options.maxHalfOpenPerAddress);
    for (auto& s : strangers) EXPECT_TRUE(s->ReceiveAll().empty()) << "an unproven source got an answer";
    for (auto& s : borrowed)
        EXPECT_TRUE(s->ReceiveAll().empty()) << "a connect with another's cookie got an answer";

    // Real clients from elsewhere still get in.
    for (int i = 0; i < 3; ++i) EXPECT_NE(ConnectClient(options), 0u);
}

TEST_F(EnetTransportTest, AnswersToUnprovenSourcesAreNeverLargerThanTheRequest) {
    Listen(8);
    const sockaddr_in to = Loopback(server->Port());
    BoundSocket s(0x7F000001);
    std::mt19937 rng(4);
    const Bytes nonce = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        Bytes request;
        uint8_t answer;  // the kind of answer (0: none)
    };
    Bytes wrongVersion = CookieRequest(nonce.data());
    wrongVersion[7] = 9;
    Bytes shortRequest = CookieRequest(nonce.data());
    shortRequest.resize(kCookieReplyBytes);
    Bytes junk(kCookieRequestBytes);
    for (auto& b : junk) b = uint8_t(rng());
    const std::vector<Case> cases = {
        {CookieRequest(nonce.data()), link::kCookie},
        {wrongVersion, link::kRefusal},
        {shortRequest, 0},
        {junk, 0},
        {MadeUpConnect(rng), 0},
        {Bytes(1, 0xFF), 0},
        {Bytes(), 0},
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
        EXPECT_EQ(got.size(), cases[i].answer ? 1u : 0u);
        for (const Bytes& g : got) {
            EXPECT_LE(g.size(), cases[i].request.size());
            ASSERT_GE(g.size(), link::kHead + link::kNonceBytes);
            EXPECT_EQ(link::TypeOf(g.data()), cases[i].answer);
            EXPECT_TRUE(std::equal(nonce.begin(), nonce.end(), g.begin() + link::kHead))
                << "it names the request";
        }
    }
    EXPECT_EQ(server->Stats().peers, 0u);
}

TEST_F(EnetTransportTest, ForgedConnectsAndDatagramsFromAPlayersAddressLeaveThePlayerConnected) {
    Listen(8, Roomy());
    StartProxy({});
    const PeerId peer = ConnectClient(Roomy());
    ASSERT_NE(peer, 0u);
    // The player's own connect, as it went: its proof holds for this address.
    Bytes realConnect;
    for (Bytes& d : proxy->TakeCaptured(LossyProxy::kToServer))
        if (d.size() >= 2 && link::Unconnected(d.data()) && !link::IsOurs(d.data(), d.size()))
            realConnect = d;
    ASSERT_FALSE(realConnect.empty());
    const uint8_t* proof = realConnect.data() + 10;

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
                // A connect that starts over with the player's proof (and a seal nobody can make),
                // a replay of the real one, ENet's plain disconnect in the player's name, and
                // random data for its slot.
                Bytes d;
                switch (forged % 4) {
                    case 0:
                        d = MadeUpConnect(rng, proof);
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

// A flood of connects that never complete, from 3,000 addresses, each its cookie's own: the
// half-open links fill every peer the server has, and the flood keeps trying all along as fast
// as the server takes them. Real players still get in, every one, each before its link gives up:
// a place of an address that holds more than theirs gives way once it has had a round trip's
// time. None of the flood's links ever counts as connected, and once it stops they go at their
// deadline.
TEST_F(EnetTransportTest, AHalfOpenFloodFromThousandsOfAddressesKeepsNoPlayerOut) {
    EnetOptions options;
    constexpr size_t kSlots = 200, kAddresses = 3000, kPlayers = 6;
    Listen(kSlots, options);
    std::vector<std::unique_ptr<raw::Peer>> flood = KeyedRawPeers(kAddresses, 0x7F140000);
    ASSERT_EQ(flood.size(), kAddresses);
    size_t next = 0;
    bool flooding = true;
    // Each step forty of the flood send their connect again, so the flood keeps pace with the
    // server (thousands a second; far past what it reads, a server is behind on its socket and
    // closed to everyone new): whoever has no place asks for one, and what the server answers is
    // never acknowledged.
    const auto floodStep = [&] {
        if (!flooding) return;
        for (int i = 0; i < 40; ++i, ++next) {
            raw::Peer& p = *flood[next % kAddresses];
            p.socket().ReceiveAll();
            p.SendConnect();
        }
    };
    const size_t peers = kSlots + options.maxHalfOpen;
    ASSERT_TRUE(RunUntil([&] { return server->Stats().halfOpen == peers; }, 60, floodStep))
        << server->Stats().halfOpen << " of " << peers << " places";

    for (size_t i = 0; i < kPlayers; ++i) AddClient(server->Port());
    ASSERT_TRUE(RunUntil(
        [&] {
            return std::all_of(clients.begin(), clients.end(),
                               [](const auto& c) { return !c->events.empty(); });
        },
        60, floodStep));
    for (const auto& c : clients) {
        ASSERT_EQ(c->events.front().kind, Kind::Connected) << LinkCauseName(c->events.front().cause);
    }
    ASSERT_TRUE(RunUntil([&] { return Count(serverEvents, Kind::Connected) == kPlayers; }, 60, floodStep));
    EXPECT_GT(server->Stats().halfOpen, peers / 2) << "the flood went on beside the players";

    flooding = false;
    EXPECT_TRUE(
        RunUntil([&] { return server->Stats().halfOpen == 0 && server->Stats().peers == kPlayers; }, 60));
    EXPECT_EQ(Count(serverEvents, Kind::Connected), kPlayers) << "a link of the flood counted as connected";
    EXPECT_EQ(Count(serverEvents, Kind::Disconnected), 0u);
}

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
// A client given its cookie while a place was free, whose key comes once the last place is taken,
// is told the server is full at once, rather than left to try until its deadline.
TEST_F(EnetTransportTest, AKeyForAServerThatFilledMeanwhileIsToldItIsFull) {
    Listen(1);
    std::vector<std::unique_ptr<raw::Peer>> raws = KeyedRawPeers(1, 0x7F030000);
    ASSERT_EQ(raws.size(), 1u);
    Client& c = AddClient(server->Port());  // its request is on its way
    std::vector<TransportEvent> got;
    server->Poll(got, 0);  // and answered with a cookie, which the client has not read yet
    server->Flush();
    raws[0]->SendConnect();
    const auto bound = Clock::now() + std::chrono::seconds(30);  // only ends a hung run
    while (!(raws[0]->connected() || raws[0]->Complete()) || Count(got, Kind::Connected) == 0) {
        ASSERT_LT(Clock::now(), bound);
        server->Poll(got, 1);
        server->Flush();
    }
    ASSERT_TRUE(RunUntil([&] { return Count(c.events, Kind::Disconnected) == 1; }, 30));
    EXPECT_EQ(c.events.back().cause, LinkCause::Busy);
    EXPECT_EQ(c.events.back().busy, BusyReason::Full);
    EXPECT_EQ(Count(c.events, Kind::Connected), 0u);
    EXPECT_GE(server->Stats().busyFull, 1u);
}

TEST_F(EnetTransportTest, ConnectsCompletingPastTheSlotsAreToldBusy) {
    constexpr size_t kSlots = 3, kRaw = 6;
    EnetOptions options = Roomy();
    options.halfOpenSeconds = 30;  // the real client's link must not end at this deadline first
    Listen(kSlots, options);
    StartProxy({});
    std::vector<std::unique_ptr<raw::Peer>> raws = KeyedRawPeers(kRaw, 0x7F020000);
    ASSERT_EQ(raws.size(), kRaw);
    for (auto& r : raws) r->SendConnect();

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
    ExpectTheNewestLinkCarriesBothWays(c);
}

// The client's program stalls once the server has answered its connect, past the server's
// half-open deadline: the server lets the place go, and the answer read late opens the link at the
// client's end only. The client finds the server does not hold it, connects afresh, and the link
// carries data both ways; neither end is told of a loss.
TEST_F(EnetTransportTest, AConnectAnsweredWhileTheClientStalledPastTheHalfOpenDeadlineCompletesAfresh) {
    Listen(8);
    StartProxy({});
    Client& c = AddClient(proxy->Port());
    ASSERT_TRUE(RunUntil([&] { return c.paused; }, 30, [&] { c.paused = AnsweredConnect(); }));
    PassTime(EnetOptions{}.halfOpenSeconds + 1);
    ASSERT_EQ(server->Stats().halfOpen, 0u) << "the server still holds the place";
    c.paused = false;
    ASSERT_TRUE(RunUntil(
        [&] { return Count(serverEvents, Kind::Connected) == 1 && Count(c.events, Kind::Connected) >= 1; },
        30));
    ExpectTheNewestLinkCarriesBothWays(c);
}

// A client that pins the server's key connects to that server only; without a pin it takes the
// key it is given. A key file is made owner-only and read back; a file others may read, or of
// the wrong size, is refused and left as it was.

}  // namespace
}  // namespace net::enet_test
