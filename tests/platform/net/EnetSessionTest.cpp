// Sessions keyed at the handshake: each seal opens only what it sealed, the two ends take a suite
// both have, datagrams an onlooker forges in a player's name are refused, a client connects only to
// the server it pinned, and the server's key file is kept owner-only.
#include <gtest/gtest.h>

#include "platform/net/transport/Handshake.h"
#include "platform/net/transport/Seal.h"
#include "tests/platform/net/EnetHarness.h"

namespace net::enet_test {
namespace {

// ---- sessions keyed at the handshake -----------------------------------------------------

// What someone who sees a session's datagrams knows: the header the client puts on them (its slot
// and session bits), in the clear; the rest is sealed.
struct Onlooker {
    uint8_t head[2] = {0, 0};
};
Onlooker Watch(LossyProxy& proxy) {
    Onlooker o;
    for (const Bytes& d : proxy.TakeCaptured(LossyProxy::kToServer))
        if (d.size() >= 2 && (d[0] & 0x0F) != 0x0F) o.head[0] = d[0], o.head[1] = d[1];
    return o;
}

// ENet's own datagram in the client's name, as ENet would take it with no front before it (its
// checksum field holds ENet's CRC), or laid out as a sealed one with a made-up counter and tag.
Bytes InTheClientsName(Bytes enet, bool asSealed) {
    if (!asSealed) {
        SumWithConnectId(enet, 0);
        return enet;
    }
    Bytes d = {enet[0], enet[1], 0, 0, 0, 0, 0, 0, 0, 200};
    d.insert(d.end(), enet.begin() + raw::TagAt(enet) + 4, enet.end());
    d.insert(d.end(), link::kSealTagBytes, 0x5A);
    return d;
}

// A reliable message on channel 0 with the given sequence number, as the client would send it.
Bytes ForgedReliable(const Onlooker& o, uint16_t sequence, const Bytes& payload, bool asSealed) {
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
    return InTheClientsName(d, asSealed);
}

// The 14-byte goodbye: no sent time, unsequenced, so ENet acts on it at once.
Bytes ForgedDisconnect(const Onlooker& o, bool asSealed) {
    Bytes d = {uint8_t(o.head[0] & 0x7F), o.head[1], 0, 0, 0, 0};
    ENetProtocolDisconnect c{};
    c.header.command =
        uint8_t(int(ENET_PROTOCOL_COMMAND_DISCONNECT) | int(ENET_PROTOCOL_COMMAND_FLAG_UNSEQUENCED));
    c.header.channelID = 0xFF;
    const auto* raw = reinterpret_cast<const uint8_t*>(&c);
    d.insert(d.end(), raw, raw + sizeof c);
    return InTheClientsName(d, asSealed);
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
    ASSERT_NE(o.head[0] | o.head[1], 0);

    const Bytes call = Payload(9, Channel::Reliable, kBefore, 40);  // in the player's place in the stream
    for (const bool asSealed : {false, true})
        proxy->InjectToServer(0, GetParam() == Forgery::ReliableCall
                                     ? ForgedReliable(o, kBefore + 1, call, asSealed)
                                     : ForgedDisconnect(o, asSealed));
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
    EXPECT_GE(server->Stats().refusedForged + server->Stats().refusedUnproven, 2u);
}

INSTANTIATE_TEST_SUITE_P(Forgeries, EnetTransportForged,
                         ::testing::Values(Forgery::ReliableCall, Forgery::Disconnect), [](const auto& info) {
                             return info.param == Forgery::Disconnect ? "Disconnect" : "ReliableCall";
                         });

// A client given the server's key connects only to the server holding it; a cookie's answer with
// another key leaves it trying (the answer may be a forger's) and says so once it gives up.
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
        // A key other than the pinned one could be a forger's answer: the client keeps asking, and
        // says so once its caller gives up.
        BusyReason busy = BusyReason::None;
        ASSERT_TRUE(RunUntil(
            [&] {
                return !client.events.empty() || client.transport->Unconfirmed(busy) == LinkCause::Refused;
            },
            30));
        if (c.connects) {
            EXPECT_EQ(client.events.front().kind, Kind::Connected);
        } else {
            EXPECT_TRUE(client.events.empty());
            EXPECT_EQ(server->Stats().halfOpen + Count(serverEvents, Kind::Connected), 2u)
                << "nothing but the cookie's answer was spent on it";
        }
    }
}

// The suites this machine has, ChaCha20-Poly1305 first.
std::vector<link::Suite> SuitesHere() {
    std::vector<link::Suite> v{link::Suite::ChaCha20Poly1305};
    if (link::SuitesHere() & uint8_t(link::Suite::Aes256Gcm)) v.push_back(link::Suite::Aes256Gcm);
    return v;
}

// A datagram sealed under one suite opens under that suite into ENet's form, and not under the
// other with the same key bytes, nor once any one of its bytes is changed.
TEST(SessionSeal, EachSuiteOpensWhatItSealedAndNothingElse) {
    ASSERT_GE(sodium_init(), 0);
    uint8_t raw[crypto_aead_chacha20poly1305_ietf_KEYBYTES];
    randombytes_buf(raw, sizeof raw);
    // ENet's datagram: the peer word flagged with a sent time, the time, the checksum field, commands.
    Bytes header{0x80, 0x01, 0x12, 0x34, 0xAA, 0xBB, 0xCC, 0xDD}, body(40);
    for (size_t i = 0; i < body.size(); ++i) body[i] = uint8_t(i * 7);
    Bytes expected{0x80, 0x01, 0x12, 0x34, 0, 0, 0, 0};
    expected.insert(expected.end(), body.begin(), body.end());
    ENetBuffer parts[2] = {{header.data(), header.size()}, {body.data(), body.size()}};
    for (link::Suite sealedWith : SuitesHere())
        for (link::Suite openedWith : SuitesHere()) {
            SCOPED_TRACE(std::to_string(int(sealedWith)) + " opened with " + std::to_string(int(openedWith)));
            link::AeadKey seal, open;
            ASSERT_TRUE(seal.Set(sealedWith, raw) && open.Set(openedWith, raw));
            Bytes sealed(ENET_PROTOCOL_MAXIMUM_MTU);
            sealed.resize(link::SealDatagram({&seal, 7, {}}, parts, 2, sealed.data(), sealed.size()));
            ASSERT_EQ(sealed.size(), expected.size() + link::kSealOverhead);
            EXPECT_EQ(link::CounterOf(sealed.data()), 7u);
            EXPECT_EQ(std::search(sealed.begin(), sealed.end(), body.begin() + 8, body.begin() + 24),
                      sealed.end())
                << "the commands travel sealed";
            Bytes d = sealed;
            const size_t n = link::OpenDatagram(open, d.data(), d.size(), 0);
            if (sealedWith != openedWith) {
                EXPECT_EQ(n, 0u);
                continue;
            }
            ASSERT_EQ(n, expected.size());
            d.resize(n);
            EXPECT_EQ(d, expected);
            for (size_t at = 0; at < sealed.size(); ++at) {
                Bytes changed = sealed;
                changed[at] ^= 0x20;
                ASSERT_EQ(link::OpenDatagram(open, changed.data(), changed.size(), 0), 0u) << "byte " << at;
            }
        }
}

// Each end offers the suites it has, and the session takes the cheapest both have: any pair that
// shares one connects and carries calls both ways; a client sharing none with the server does not
// connect, and says the server speaks another version.
TEST_F(EnetTransportTest, BothEndsSealWithASuiteTheyShare) {
    const uint8_t chacha = uint8_t(link::Suite::ChaCha20Poly1305), aes = uint8_t(link::Suite::Aes256Gcm);
    struct Case {
        uint8_t server, client;
        bool connects;
    };
    std::vector<Case> cases{{0, 0, true}, {chacha, 0, true}, {0, chacha, true}};
    if (link::SuitesHere() & aes) cases.insert(cases.end(), {{aes, 0, true}, {aes, chacha, false}});
    for (const Case& c : cases) {
        SCOPED_TRACE("server " + std::to_string(c.server) + ", client " + std::to_string(c.client));
        clients.clear();
        serverEvents.clear();
        EnetOptions serverOptions = Roomy(), clientOptions = Roomy();
        serverOptions.suites = c.server;
        clientOptions.suites = c.client;
        Listen(4, serverOptions);
        if (!c.connects) {
            Client& client = AddClient(server->Port(), clientOptions);
            BusyReason busy = BusyReason::None;
            ASSERT_TRUE(
                RunUntil([&] { return client.transport->Unconfirmed(busy) == LinkCause::OtherVersion; }, 30));
            EXPECT_TRUE(client.events.empty());
            EXPECT_EQ(server->Stats().halfOpen + Count(serverEvents, Kind::Connected), 0u);
            continue;
        }
        const PeerId peer = ConnectClient(clientOptions);
        ASSERT_NE(peer, 0u);
        StreamSender up{0, clients[0]->Sender(), 20, 20}, down{0, ServerSender(peer), 20, 20};
        StreamCheck atServer{&serverEvents, peer, 0}, atClient{&clients[0]->events, 0, 0};
        EXPECT_TRUE(RunUntil(
            [&] {
                atServer.Update(), atClient.Update();
                return up.Done() && down.Done() && atServer.reliable == 20 && atClient.reliable == 20;
            },
            60, [&] { up.Step(), down.Step(); }));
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
}  // namespace net::enet_test
