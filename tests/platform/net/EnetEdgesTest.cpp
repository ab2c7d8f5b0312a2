// The link at the edges of what its wire allows: counters at the top of their range, at the server
// and at the client; one cookie sent with many connect ids; and the suites the server offers,
// changed on the path.
#include <gtest/gtest.h>

#include <random>

#include "platform/net/transport/Handshake.h"
#include "tests/platform/net/EnetHarness.h"

namespace net::enet_test {
namespace {

using link::kLastCounter;
using link::ReplayWindow;
using link::Verdict;

constexpr uint64_t kWidth = ReplayWindow::kSize, kHalf = uint64_t(1) << 63;

// ENet's smallest datagram before it is sealed: a peer word (slot 0, no sent time) and the
// checksum field, no commands.
Bytes BareHeader() {
    return Bytes{0, 0, 0, 0, 0, 0};
}

// Sealed as an end with `key` would seal it at `counter`, whatever the counter.
Bytes SealedAt(const link::AeadKey& key, uint64_t counter, Bytes enet = BareHeader()) {
    ENetBuffer part{enet.data(), enet.size()};
    Bytes out(enet.size() + link::kSealOverhead);
    out.resize(link::SealDatagram({&key, counter, {}}, &part, 1, out.data(), out.size()));
    return out;
}

const char* VerdictName(Verdict v) {
    switch (v) {
        case Verdict::Pass:
            return "pass";
        case Verdict::Forged:
            return "forged";
        case Verdict::Replayed:
            return "replayed";
        case Verdict::Spent:
            return "spent";
    }
    return "?";
}

// Each counter, at either edge of the range, of the window or after a jump past it, is taken
// once or refused, and the last one (past which the next would wrap) ends the session without
// being taken; an end never seals with it.
TEST(SessionCounters, EveryCounterIsTakenOnceOrRefusedAndTheLastEndsTheSession) {
    ASSERT_GE(sodium_init(), 0);
    uint8_t rx[crypto_kx_SESSIONKEYBYTES], tx[crypto_kx_SESSIONKEYBYTES];
    randombytes_buf(rx, sizeof rx);
    randombytes_buf(tx, sizeof tx);
    struct Step {
        uint64_t counter;
        Verdict verdict;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"the first counters", {{0, Verdict::Pass}, {0, Verdict::Replayed}, {1, Verdict::Pass}}},
        {"the window's width, less one",
         {{kWidth - 1, Verdict::Pass},
          {0, Verdict::Pass},
          {0, Verdict::Replayed},
          {kWidth - 2, Verdict::Pass}}},
        {"the window's width",
         {{kWidth, Verdict::Pass}, {0, Verdict::Replayed}, {1, Verdict::Pass}, {kWidth, Verdict::Replayed}}},
        {"the window's width, and one",
         {{kWidth + 1, Verdict::Pass}, {1, Verdict::Replayed}, {2, Verdict::Pass}}},
        {"half the range", {{kHalf, Verdict::Pass}, {kHalf, Verdict::Replayed}, {kHalf - 1, Verdict::Pass}}},
        {"the top, the last after one five below it",
         {{kLastCounter - 5, Verdict::Pass},
          {kLastCounter - 1, Verdict::Pass},
          {kLastCounter - 1, Verdict::Replayed},
          {kLastCounter, Verdict::Spent},
          {kLastCounter, Verdict::Spent},
          {kLastCounter - 3, Verdict::Pass}}},
        {"the last first", {{kLastCounter, Verdict::Spent}, {5, Verdict::Pass}, {5, Verdict::Replayed}}},
        {"the top from the bottom",
         {{3, Verdict::Pass},
          {kLastCounter - 1, Verdict::Pass},
          {3, Verdict::Replayed},
          {kLastCounter - kWidth, Verdict::Pass},
          {kLastCounter - kWidth - 1, Verdict::Replayed}}},
        {"a jump past the window",
         {{10, Verdict::Pass},
          {10 + 5 * kWidth, Verdict::Pass},
          {10, Verdict::Replayed},
          {10 + 4 * kWidth + 1, Verdict::Pass},
          {10 + 4 * kWidth, Verdict::Replayed},
          {11 + 5 * kWidth, Verdict::Pass}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        link::SessionKeys sender, receiver;
        ASSERT_TRUE(link::DeriveKeys(sender, link::Suite::ChaCha20Poly1305, rx, tx));
        link::Session at;
        ASSERT_TRUE(link::DeriveKeys(at.keys, link::Suite::ChaCha20Poly1305, tx, rx));
        for (const Step& step : c.steps) {
            Bytes d = SealedAt(sender.tx, step.counter);
            ASSERT_FALSE(d.empty());
            size_t n = d.size();
            const Verdict got = link::Open(at, d.data(), n, 0);
            EXPECT_EQ(got, step.verdict) << "counter " << step.counter << ": " << VerdictName(got);
        }
    }
    // Sealing: the counter before the last is the last one used.
    link::Session out;
    ASSERT_TRUE(link::DeriveKeys(out.keys, link::Suite::ChaCha20Poly1305, rx, tx));
    Bytes header = BareHeader(), sealed(64);
    ENetBuffer part{header.data(), header.size()};
    out.sent = kLastCounter - 1;
    EXPECT_GT(link::Seal(out, {}, &part, 1, sealed.data(), sealed.size()), 0u);
    EXPECT_EQ(link::Seal(out, {}, &part, 1, sealed.data(), sealed.size()), 0u);
    EXPECT_EQ(out.sent, kLastCounter);
}

// Polls the server and the raw peer's socket until the peer's connect is answered and taken.
bool ConnectRaw(raw::Peer& p, const std::function<bool(const std::function<bool()>&)>& run) {
    size_t step = 0;
    return run([&] {
        if (step++ % 500 == 0) p.SendConnect();
        return p.Complete();
    });
}

// A connected client seals a datagram at 2^64-6, then one at the last counter: the server ends
// that session and goes on. A proven connect at the last counter is refused, and makes nothing.
// Other clients connect meanwhile and after.
TEST_F(EnetTransportTest, TheLastCounterEndsTheSessionAndTheServerGoesOn) {
    Listen(8, Roomy());
    std::vector<std::unique_ptr<raw::Peer>> peers = KeyedRawPeers(2, 0x7F150000);
    ASSERT_EQ(peers.size(), 2u);
    raw::Peer& insider = *peers[0];
    raw::Peer& stranger = *peers[1];
    const auto run = [&](const std::function<bool()>& done) { return RunUntil(done, 60); };
    ASSERT_TRUE(ConnectRaw(insider, run));
    ASSERT_TRUE(RunUntil([&] { return Count(serverEvents, Kind::Connected) == 1; }, 60));
    const PeerId insiderPeer = serverEvents.back().peer;
    const PeerId before = ConnectClient(Roomy());
    ASSERT_NE(before, 0u);

    insider.SetCounter(kLastCounter - 5);
    insider.Send(insider.MakeSessionDatagram(insider.Header(false)));
    insider.SetCounter(kLastCounter);
    insider.Send(insider.MakeSessionDatagram(insider.Header(false)));
    ASSERT_TRUE(RunUntil([&] { return Count(serverEvents, Kind::Disconnected, insiderPeer) == 1; }, 60));
    const auto end = std::find_if(serverEvents.begin(), serverEvents.end(),
                                  [](const TransportEvent& e) { return e.kind == Kind::Disconnected; });
    EXPECT_EQ(end->cause, LinkCause::Refused);

    const uint64_t replayed = server->Stats().refusedReplayed;
    stranger.SetCounter(kLastCounter);
    stranger.SendConnect();
    ASSERT_TRUE(RunUntil([&] { return server->Stats().refusedReplayed > replayed; }, 60));
    EXPECT_EQ(server->Stats().halfOpen, 0u);
    // The same cookie, on counters the session can go on from, connects.
    stranger.SetCounter(kLastCounter - 100);
    ASSERT_TRUE(ConnectRaw(stranger, run));
    EXPECT_NE(ConnectClient(Roomy()), 0u);
    EXPECT_EQ(Count(serverEvents, Kind::Disconnected), 1u) << "only the session at the last counter ended";
}

// A server of the test's own answers a real client's connect with datagrams at these counters,
// then one at the last: the client takes each in bounded time and the last ends its link.
TEST(EnetClientCounters, EachCounterIsTakenInBoundedTimeAndTheLastEndsTheLink) {
    ASSERT_GE(sodium_init(), 0);
    const struct {
        const char* name;
        std::vector<uint64_t> counters;
    } cases[] = {
        {"the bottom and the window's edges", {0, 1, kWidth - 1, kWidth, kWidth + 1, kWidth}},
        {"half the range, then near the top", {kHalf, kHalf, kLastCounter - 1, kLastCounter - 1}},
        {"the top after 2^64-6", {kLastCounter - 5}},
        {"the last alone", {}},
        {"a jump past the window", {5, 5 + 3 * kWidth, 5, 4 + 3 * kWidth}},
    };
    const ServerIdentity identity = NewServerIdentity();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        raw::Socket fake;
        std::unique_ptr<ClientTransport> client = CreateEnetClient();
        ASSERT_TRUE(client->Connect("127.0.0.1", fake.Port()));
        std::vector<TransportEvent> events;
        link::Session session;
        bool keyed = false;
        const auto deadline = Clock::now() + std::chrono::seconds(60);  // only ends a hung run
        while (events.empty() && Clock::now() < deadline) {
            client->Poll(events);
            client->Flush();
            sockaddr_in from{};
            for (auto d = fake.Receive(&from); d; d = fake.Receive(&from)) {
                if (link::IsOurs(d->data(), d->size()) && link::TypeOf(d->data()) == link::kRequest) {
                    Bytes reply(kCookieReplyBytes);
                    link::PutHead(reply.data(), link::kCookie);
                    std::memcpy(reply.data() + link::kHead, d->data() + link::kHead, link::kNonceBytes);
                    std::memcpy(reply.data() + link::kHead + link::kNonceBytes + link::kCookieBytes,
                                identity.publicKey.data(), link::kKeyBytes);
                    reply.back() = link::SuitesHere();
                    fake.SendTo(from, reply);
                    continue;
                }
                // The connect, sealed with its proof: its key and suite make the session's keys.
                if (keyed || d->size() < link::kMinSealed + link::kProofBytes ||
                    !link::Unconnected(d->data()))
                    continue;
                const uint8_t* proof = d->data() + link::kPeerWordBytes + link::kCounterBytes;
                ASSERT_TRUE(link::ServerKeys(session, link::Suite(proof[link::kProofSuiteAt]), identity,
                                             proof + link::kNonceBytes));
                keyed = true;
                for (const uint64_t counter : c.counters)
                    fake.SendTo(from, SealedAt(session.keys.tx, counter));
                fake.SendTo(from, SealedAt(session.keys.tx, kLastCounter));
            }
        }
        ASSERT_TRUE(keyed);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, Kind::Disconnected);
        EXPECT_EQ(events[0].cause, LinkCause::Refused) << LinkCauseName(events[0].cause);
    }
}

// A client holding one cookie sends a connect with a new connect id a thousand times: it holds
// one half-open place, never another ENet peer, and the players connect beside it.
TEST_F(EnetTransportTest, OneCookieMakesOneHalfOpenPlaceWhateverTheConnectId) {
    EnetOptions options = Roomy();
    options.maxHalfOpen = 4;
    options.halfOpenSeconds = 60;  // its place lasts the whole test
    constexpr size_t kSlots = 4;
    Listen(kSlots, options);
    std::vector<std::unique_ptr<raw::Peer>> peers = KeyedRawPeers(1, 0x7F160000);
    ASSERT_EQ(peers.size(), 1u);
    raw::Peer& p = *peers[0];
    std::mt19937 rng(76);
    size_t most = 0;
    const auto watch = [&] {
        const TransportStats st = server->Stats();
        most = std::max<size_t>(most, std::max<size_t>(st.halfOpen, st.peers));
        p.socket().ReceiveAll();
    };
    p.SendConnect();
    ASSERT_TRUE(RunUntil([&] { return server->Stats().halfOpen == 1; }, 60, watch));
    const uint64_t refused = server->Stats().refusedLimits;
    constexpr int kTries = 1000, kBatch = 100;
    for (int sent = 0; sent < kTries;) {
        for (int i = 0; i < kBatch; ++i, ++sent) {
            p.SetConnectId(uint32_t(rng()) | 1);
            p.SendConnect();
        }
        // Behind them a marker the server refuses unanswered: once it is counted, they were read.
        const uint64_t markers = server->Stats().refusedUnproven;
        p.Send(Marker());
        ASSERT_TRUE(RunUntil([&] { return server->Stats().refusedUnproven > markers; }, 60, watch));
    }
    EXPECT_EQ(most, 1u) << "places held by one cookie";
    EXPECT_EQ(server->Stats().refusedLimits - refused, uint64_t(kTries));
    for (size_t i = 0; i < kSlots; ++i) EXPECT_NE(ConnectClient(Roomy()), 0u);
    EXPECT_EQ(Count(serverEvents, Kind::Connected), kSlots);
}

// Someone on the path changes the server's offer to ChaCha20-Poly1305 alone, on a machine with
// AES: the connect that names the changed offer is refused, and the session is sealed with AES,
// for a raw client and for the game's own, which hears the changed answer first.
TEST_F(EnetTransportTest, AnOfferChangedOnThePathIsRefusedAndTheSessionIsSealedWithAes) {
    const uint8_t aes = uint8_t(link::Suite::Aes256Gcm), chacha = uint8_t(link::Suite::ChaCha20Poly1305);
    if (!(link::SuitesHere() & aes)) GTEST_SKIP() << "this machine has no AES instructions";
    Listen(4, Roomy());
    const auto changed = [&](Bytes reply) {
        reply.back() = chacha;
        return reply;
    };

    raw::Peer p(0x7F170001, server->Port());
    p.RequestCookie();
    Bytes reply;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (auto d = p.socket().Receive()) reply = *d;
            return reply.size() == kCookieReplyBytes;
        },
        60));
    ASSERT_TRUE(p.TakeReply(changed(reply)));
    const uint64_t unproven = server->Stats().refusedUnproven;
    p.SendConnect();
    ASSERT_TRUE(RunUntil([&] { return server->Stats().refusedUnproven > unproven; }, 60));
    EXPECT_EQ(server->Stats().halfOpen, 0u);
    ASSERT_TRUE(p.TakeReply(reply));
    EXPECT_EQ(p.session().keys.tx.suite, link::Suite::Aes256Gcm);
    ASSERT_TRUE(ConnectRaw(p, [&](const std::function<bool()>& done) { return RunUntil(done, 60); }));

    StartProxy({});
    proxy->SetCaptureAll(true);
    proxy->SetBlackhole(LossyProxy::kToClient, true);
    Client& c = AddClient(proxy->Port());
    Bytes answer;
    ASSERT_TRUE(RunUntil(
        [&] {
            for (const Bytes& d : proxy->TakeCaptured(LossyProxy::kToClient))
                if (link::IsOurs(d.data(), d.size()) && link::TypeOf(d.data()) == link::kCookie) answer = d;
            return !answer.empty();
        },
        60));
    proxy->SetBlackhole(LossyProxy::kToClient, false);
    proxy->InjectToClient(0, changed(answer));
    proxy->InjectToClient(0, answer);
    ASSERT_TRUE(RunUntil([&] { return Count(c.events, Kind::Connected) == 1; }, 60));
    size_t triedChanged = 0, triedReal = 0;
    for (const Bytes& d : proxy->TakeCaptured(LossyProxy::kToServer)) {
        if (link::IsOurs(d.data(), d.size()) || d.size() < link::kMinSealed + link::kProofBytes ||
            !link::Unconnected(d.data()))
            continue;
        const uint8_t* proof = d.data() + link::kPeerWordBytes + link::kCounterBytes;
        if (proof[link::kProofOfferAt] == chacha) {
            ++triedChanged;
            EXPECT_EQ(proof[link::kProofSuiteAt], chacha);
        } else {
            ++triedReal;
            EXPECT_EQ(proof[link::kProofOfferAt], link::SuitesHere());
            EXPECT_EQ(proof[link::kProofSuiteAt], aes) << "the real offer's connect names AES";
        }
    }
    EXPECT_GE(triedChanged, 1u) << "the changed answer was heard first, and tried";
    EXPECT_GE(triedReal, 1u);
    EXPECT_EQ(Count(c.events, Kind::Disconnected), 0u);
}

}  // namespace
}  // namespace net::enet_test
