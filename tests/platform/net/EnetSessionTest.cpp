// Sessions keyed at the handshake: datagrams an onlooker forges or plays again are refused, a
// client connects only to the server it pinned, and the server's key file is kept owner-only.
#include <gtest/gtest.h>

#include "tests/platform/net/EnetHarness.h"

namespace net::enet_test {
namespace {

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
}  // namespace net::enet_test
