// Sealed sessions against someone on the path: what it records cannot be played again, into the
// same session, another or a later one; what it forges costs a player none of its own datagrams;
// and the answers it makes up to a connect do not stop it.
#include <gtest/gtest.h>

#include "platform/net/NetworkClient.h"
#include "platform/net/server/RoomServer.h"
#include "platform/net/transport/Handshake.h"
#include "platform/net/wire/Protocol.h"
#include "tests/platform/net/EnetHarness.h"
#include "tests/support/ChildProcess.h"

namespace net::enet_test {
namespace {

// Everything a server counts of what it did not take.
uint64_t Refused(const TransportStats& st) {
    return st.refusedForged + st.refusedReplayed + st.refusedUnproven;
}

bool Sealed(const Bytes& d) {
    return d.size() >= link::kMinSealed && !link::IsOurs(d.data(), d.size());
}

// A ping alone: the peer word, the counter, the sent time and the ping command, sealed.
constexpr size_t kPingBytes =
    link::kPeerWordBytes + link::kCounterBytes + 2 + sizeof(ENetProtocolPing) + link::kSealTagBytes;
bool Ping(const Bytes& d) {
    return d.size() == kPingBytes && (d[0] & 0x80) && !link::Unconnected(d.data());
}

std::vector<Bytes> SealedOnly(std::vector<Bytes> all) {
    std::erase_if(all, [](const Bytes& d) { return !Sealed(d); });
    return all;
}

// A player's session is recorded whole on the path: its sealed connect, calls and states both ways,
// the acknowledgements, a ping each way while it idles, and at the end its disconnect. Every one of
// those datagrams is played again: into the same session while it lasts, from another player's
// address and into that player's client (as recorded, and renamed to that player's slot), and,
// once the player has left and three short sessions have taken its slot in turn, from its address
// again. None is taken: the server refuses each one and counts it, the clients see nothing twice,
// and the links go on.
TEST_F(EnetTransportTest, RecordedDatagramsPlayedAgainAreNeverTaken) {
    Listen(8, Roomy());
    StartProxy({});
    proxy->SetCaptureAll(true);
    const PeerId ann = ConnectClient(Roomy());
    ASSERT_NE(ann, 0u);
    std::vector<Bytes> recorded[2];
    const auto record = [&] {
        for (int dir : {LossyProxy::kToServer, LossyProxy::kToClient})
            for (Bytes& d : proxy->TakeCaptured(LossyProxy::Dir(dir))) recorded[dir].push_back(std::move(d));
    };
    StreamSender up{0, clients[0]->Sender(), 30, 30}, down{0, ServerSender(ann), 30, 0};
    StreamCheck atServer{&serverEvents, ann, 0}, atAnn{&clients[0]->events, 0, 0};
    const auto flowing = [&](uint32_t calls) {
        up.reliableTotal = down.reliableTotal = calls;
        return RunUntil(
            [&] {
                atServer.Update();
                atAnn.Update();
                return up.Done() && down.Done() && atServer.reliable == calls && atAnn.reliable == calls;
            },
            60,
            [&] {
                up.Step();
                down.Step();
            });
    };
    ASSERT_TRUE(flowing(30));
    // Quiet, each end pings the other.
    ASSERT_TRUE(RunUntil(
        [&] {
            record();
            return std::any_of(recorded[0].begin(), recorded[0].end(), Ping) &&
                   std::any_of(recorded[1].begin(), recorded[1].end(), Ping);
        },
        60));
    const auto connect = std::find_if(recorded[0].begin(), recorded[0].end(), [](const Bytes& d) {
        return Sealed(d) && link::Unconnected(d.data());
    });
    ASSERT_NE(connect, recorded[0].end()) << "the sealed connect was recorded";

    // Played again into the same session, both ways, while it goes on.
    const auto replay = [&](size_t link, bool toServer, const std::vector<Bytes>& all) {
        for (const Bytes& d : SealedOnly(all)) {
            if (toServer)
                proxy->InjectToServer(link, d);
            else
                proxy->InjectToClient(link, d);
        }
        return SealedOnly(all).size();
    };
    uint64_t expected = Refused(server->Stats());
    expected += replay(0, true, recorded[0]);
    replay(0, false, recorded[1]);
    ASSERT_TRUE(flowing(45));
    ASSERT_TRUE(RunUntil([&] { return Refused(server->Stats()) >= expected; }, 60));
    EXPECT_EQ(Refused(server->Stats()), expected) << "a datagram played again was taken";

    // Into another session: Bob's, from his address and into his client.
    proxy->TakeCaptured(LossyProxy::kToServer);
    const PeerId bob = ConnectClient(Roomy());
    ASSERT_NE(bob, 0u);
    StreamSender bobUp{1, clients[1]->Sender(), 0, 0}, bobDown{1, ServerSender(bob), 0, 0};
    StreamCheck atServerBob{&serverEvents, bob, 1}, atBob{&clients[1]->events, 0, 1};
    const auto bobFlowing = [&](uint32_t calls) {
        bobUp.reliableTotal = bobDown.reliableTotal = calls;
        return RunUntil(
            [&] {
                atServerBob.Update();
                atBob.Update();
                return bobUp.Done() && bobDown.Done() && atServerBob.reliable == calls &&
                       atBob.reliable == calls;
            },
            60,
            [&] {
                bobUp.Step();
                bobDown.Step();
            });
    };
    ASSERT_TRUE(bobFlowing(10));
    uint8_t bobWord[2] = {0, 0};
    for (const Bytes& d : proxy->TakeCaptured(LossyProxy::kToServer))
        if (Sealed(d) && !link::Unconnected(d.data())) bobWord[0] = d[0], bobWord[1] = d[1];
    ASSERT_NE(bobWord[0] | bobWord[1], 0);
    std::vector<Bytes> renamed = SealedOnly(recorded[0]);
    for (Bytes& d : renamed)
        if (!link::Unconnected(d.data()))
            d[0] = uint8_t((d[0] & 0xC0) | (bobWord[0] & 0x3F)), d[1] = bobWord[1];
    expected = Refused(server->Stats());
    expected += replay(1, true, recorded[0]);
    expected += replay(1, true, renamed);
    replay(1, false, recorded[1]);
    ASSERT_TRUE(bobFlowing(20));
    ASSERT_TRUE(flowing(50));
    ASSERT_TRUE(RunUntil([&] { return Refused(server->Stats()) >= expected; }, 60));
    EXPECT_EQ(Refused(server->Stats()), expected);

    // Ann leaves (her disconnect recorded too), and three short sessions take her slot in turn.
    clients[0]->transport->Disconnect();
    clients[0]->paused = true;
    ASSERT_TRUE(RunUntil([&] { return Count(serverEvents, Kind::Disconnected, ann) == 1; }, 60));
    record();
    size_t tookHerSlot = 0;
    for (int i = 0; i < 3; ++i) {
        const PeerId next = ConnectClient(Roomy());
        ASSERT_NE(next, 0u);
        tookHerSlot += (next & 0xFFFF) == (ann & 0xFFFF);
        clients.back()->transport->Disconnect();
        clients.back()->paused = true;
        ASSERT_TRUE(RunUntil([&] { return Count(serverEvents, Kind::Disconnected, next) == 1; }, 60));
    }
    EXPECT_GE(tookHerSlot, 1u) << "her slot was not taken again";
    const size_t connectedBefore = Count(serverEvents, Kind::Connected);
    const size_t eventsBefore = serverEvents.size();
    expected = Refused(server->Stats());
    expected += replay(0, true, recorded[0]);
    ASSERT_TRUE(bobFlowing(30));
    ASSERT_TRUE(RunUntil([&] { return Refused(server->Stats()) >= expected; }, 60));
    EXPECT_EQ(Refused(server->Stats()), expected);
    EXPECT_EQ(Count(serverEvents, Kind::Connected), connectedBefore) << "her connect was let in again";
    for (size_t i = eventsBefore; i < serverEvents.size(); ++i)
        EXPECT_EQ(serverEvents[i].peer, bob) << "an event of a session nobody made";
    EXPECT_EQ(Count(clients[1]->events, Kind::Disconnected), 0u);
}

// Someone on the path sees a client's requests, nonce and all, and answers each before the
// server does: cookies for the server's key and for a key of its own, "busy", a refusal with a
// made-up tag, and an answer to some other nonce. The client, its key pinned or not, connects all
// the same; what it heard stays a hint.
class EnetForgedAnswers : public EnetTransportTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EnetForgedAnswers, DoNotStopAConnect) {
    const ServerIdentity identity = NewServerIdentity(), forger = NewServerIdentity();
    EnetOptions options;
    options.identity = identity;
    Listen(8, options);
    StartProxy({});
    EnetOptions pinned;
    if (GetParam()) pinned.serverKey = identity.publicKey;
    std::mt19937 rng(6);
    // The server's answers wait on the path while the forger's go ahead of them.
    proxy->Hold(LossyProxy::kToClient, true);
    Client& c = AddClient(proxy->Port(), pinned);
    size_t answered = 0;
    ASSERT_TRUE(RunUntil(
        [&] { return Count(c.events, Kind::Connected) == 1 || Count(c.events, Kind::Disconnected) > 0; }, 60,
        [&] {
            for (const Bytes& d : proxy->TakeCaptured(LossyProxy::kToServer)) {
                if (!link::IsOurs(d.data(), d.size()) || link::TypeOf(d.data()) != link::kRequest) continue;
                const uint8_t* nonce = d.data() + link::kHead;
                const auto cookie = [&](const PublicKey& key, bool rightNonce) {
                    Bytes a(kCookieReplyBytes);
                    link::PutHead(a.data(), link::kCookie);
                    for (size_t i = link::kHead; i < a.size(); ++i) a[i] = uint8_t(rng());
                    if (rightNonce) std::memcpy(a.data() + link::kHead, nonce, link::kNonceBytes);
                    std::memcpy(a.data() + link::kHead + link::kNonceBytes + link::kCookieBytes, key.data(),
                                key.size());
                    return a;
                };
                uint8_t refusal[link::kSignedRefusalBytes];
                const size_t busy = link::MakeRefusal(refusal, nonce, uint8_t(BusyReason::Full));
                Bytes signedRefusal(refusal, refusal + link::kSignedRefusalBytes);
                for (size_t i = busy; i < signedRefusal.size(); ++i) signedRefusal[i] = uint8_t(rng());
                for (const Bytes& forged :
                     {cookie(identity.publicKey, true), cookie(forger.publicKey, true),
                      cookie(identity.publicKey, false), Bytes(refusal, refusal + busy), signedRefusal})
                    proxy->InjectToClient(0, forged);
                ++answered;
            }
            // Once the forger has answered, the server's answers follow.
            if (answered > 0) proxy->Hold(LossyProxy::kToClient, false);
        }));
    EXPECT_EQ(Count(c.events, Kind::Connected), 1u);
    EXPECT_EQ(Count(c.events, Kind::Disconnected), 0u);
    EXPECT_GE(answered, 1u);
    BusyReason busy = BusyReason::None;
    EXPECT_NE(c.transport->Unconfirmed(busy), LinkCause::None) << "the forger's answers were heard";
}

INSTANTIATE_TEST_SUITE_P(Keys, EnetForgedAnswers, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Pinned" : "TrustedOnFirstUse"; });

// A forger sends datagrams in a player's name at its slot, 100,000 in all while the player and the
// server exchange calls: the server checks each one, refuses each forged one and no more, so
// every datagram of the player's own is taken and nothing of it waits for a resend.
TEST_F(EnetTransportTest, ForgeriesAtAPlayersSlotCostItNoneOfItsDatagrams) {
    EnetOptions options = Roomy();
    options.receiveBufferBytes = 8 << 20;
    Listen(8, options);
    StartProxy({});
    const PeerId peer = ConnectClient(options);
    ASSERT_NE(peer, 0u);
    uint8_t word[2] = {0, 0};
    for (const Bytes& d : proxy->TakeCaptured(LossyProxy::kToServer))
        if (Sealed(d) && !link::Unconnected(d.data())) word[0] = d[0], word[1] = d[1];
    ASSERT_NE(word[0] | word[1], 0);
    std::mt19937 rng(8);
    const auto forged = [&] {
        // The player's peer word, a counter ahead of its own, a call's worth of made-up bytes.
        Bytes d(link::kMinSealed + 60);
        for (auto& b : d) b = uint8_t(rng());
        d[0] = uint8_t((word[0] & 0x7F) | 0x80), d[1] = word[1];
        d[2] = 0;
        return d;
    };
    const TransportStats before = server->Stats();
    const uint64_t readBefore = proxy->Read(LossyProxy::kToServer);
    constexpr size_t kForged = 100000, kBurst = 400;
    size_t sent = 0;
    StreamSender up{0, clients[0]->Sender(), 200, 200}, down{0, ServerSender(peer), 200, 0};
    StreamCheck atServer{&serverEvents, peer, 0}, atClient{&clients[0]->events, 0, 0};
    ASSERT_TRUE(RunUntil(
        [&] {
            atServer.Update();
            atClient.Update();
            const TransportStats now = server->Stats();
            return sent == kForged && up.Done() && down.Done() && atServer.reliable == 200 &&
                   atClient.reliable == 200 && Refused(now) - Refused(before) >= sent &&
                   now.datagramsReceived - before.datagramsReceived ==
                       kForged + proxy->Read(LossyProxy::kToServer) - readBefore;
        },
        300,
        [&] {
            if (sent < kForged) {
                for (size_t i = 0; i < kBurst; ++i) proxy->InjectToServer(0, forged());
                sent += kBurst;
            }
            if (sent % 4000 == 0) {
                up.Step();
                down.Step();
            }
        }));
    const TransportStats after = server->Stats();
    ASSERT_EQ(after.socketDrops, before.socketDrops) << "the kernel dropped datagrams: the case did not hold";
    EXPECT_EQ(Refused(after) - Refused(before), kForged) << "each forged datagram refused, and no other";
    EXPECT_EQ(after.datagramsReceived - before.datagramsReceived,
              kForged + proxy->Read(LossyProxy::kToServer) - readBefore)
        << "every datagram reached the server";
    EXPECT_EQ(Count(serverEvents, Kind::Disconnected), 0u);
    EXPECT_EQ(Count(clients[0]->events, Kind::Disconnected), 0u);
}

// The room server's link, with every message it sends and takes kept as the room server sees it.
class Recording final : public ServerTransport {
public:
    explicit Recording(std::unique_ptr<ServerTransport> inner) : inner_(std::move(inner)) {}
    void Send(PeerId peer, Channel channel, std::span<const uint8_t> data) override {
        Keep(data);
        inner_->Send(peer, channel, data);
    }
    void Poll(std::vector<TransportEvent>& out, int timeoutMs) override {
        const size_t before = out.size();
        inner_->Poll(out, timeoutMs);
        for (size_t i = before; i < out.size(); ++i)
            if (out[i].kind == Kind::Data) Keep(out[i].data);
    }
    void Flush() override { inner_->Flush(); }
    void DisconnectPeer(PeerId peer) override { inner_->DisconnectPeer(peer); }
    uint16_t Port() const override { return inner_->Port(); }
    std::vector<Message> messages;

private:
    void Keep(std::span<const uint8_t> packet) {
        std::vector<std::span<const uint8_t>> parts;
        if (!SplitPacket(packet, parts).empty()) return;
        for (auto part : parts)
            if (DecodeResult r = Decode(part); r.ok()) messages.push_back(std::move(*r.message));
    }
    std::unique_ptr<ServerTransport> inner_;
};

bool Holds(const std::vector<Bytes>& datagrams, const std::string& secret) {
    return std::any_of(datagrams.begin(), datagrams.end(), [&](const Bytes& d) {
        return std::search(d.begin(), d.end(), secret.begin(), secret.end()) != d.end();
    });
}

// A room's password and the resume tokens the server gives out travel only sealed: someone who
// records every datagram between the clients and the server finds neither, although the room
// server sent and took each one (a join with the password, a welcome with a token, and a hello
// that presents it again on coming back).
TEST(EnetRoomSealed, PasswordsAndResumeTokensNeverTravelInTheClear) {
    auto link = ListenEnet("127.0.0.1", 0, 16);
    ASSERT_TRUE(link);
    const uint16_t port = link->Port();
    auto recording = std::make_unique<Recording>(std::move(link));
    Recording& seen = *recording;
    RoomServer server({}, std::move(recording));
    LossyProxy proxy(port, {}, 3);
    proxy.SetCaptureAll(true);
    ClientSettings s;
    s.serverPort = proxy.Port();
    s.sendRate = 0;
    NetworkClient ann(s), bob(s);
    const auto runUntil = [&](const std::function<bool()>& done) {
        for (const auto bound = testsupport::Bound(); !done();) {
            if (Clock::now() > bound) return false;  // only ends a hung run
            server.Service(1);
            ann.Service();
            bob.Service();
            proxy.Pump();
        }
        return true;
    };
    const std::string password = "hunter2-open-sesame";
    ASSERT_TRUE(ann.Connect() && bob.Connect());
    ASSERT_TRUE(runUntil([&] { return ann.IsConnected() && bob.IsConnected(); }));
    RoomOptions locked;
    locked.customRoomProperties["p"] = Value(password);
    ann.CreateRoom("locked", locked);
    ASSERT_TRUE(runUntil([&] { return ann.InRoom(); }));
    bob.JoinRoom("locked", password);
    ASSERT_TRUE(runUntil([&] { return bob.InRoom(); }));
    const std::string bobId = bob.UserId();
    bob.Disconnect();
    ASSERT_TRUE(bob.Connect());
    ASSERT_TRUE(runUntil([&] { return bob.IsConnected(); }));
    EXPECT_EQ(bob.UserId(), bobId) << "the token brought the same user id back";

    std::vector<std::string> secrets = {password};
    bool presented = false;
    for (const Message& m : seen.messages) {
        if (const auto* w = std::get_if<WelcomeMsg>(&m)) secrets.push_back(w->resumeToken);
        if (const auto* h = std::get_if<HelloMsg>(&m)) presented = presented || !h->resumeToken.empty();
    }
    EXPECT_TRUE(presented);
    ASSERT_GE(secrets.size(), 4u);  // the password and three welcomes
    const std::vector<Bytes> up = proxy.TakeCaptured(LossyProxy::kToServer),
                             down = proxy.TakeCaptured(LossyProxy::kToClient);
    for (const std::string& secret : secrets) {
        ASSERT_GE(secret.size(), 16u);
        EXPECT_FALSE(Holds(up, secret) || Holds(down, secret)) << "found on the path: " << secret;
    }
}

}  // namespace
}  // namespace net::enet_test
