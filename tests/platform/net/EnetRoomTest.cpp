// A room between client and server over ENet on 127.0.0.1 inside one process, with hostile
// datagrams at the port and hostile payloads inside proper link datagrams.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/net/NetworkClient.h"
#include "platform/net/server/RoomServer.h"
#include "platform/net/transport/EnetTransport.h"
#include "platform/net/wire/BuildVersion.h"
#include "platform/net/wire/Protocol.h"

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

// Two clients share a room while a bare UDP socket and a third, raw link feed the same port bad
// input; calls between the clients must still all arrive afterwards. One thread drives everything
// through runUntil, so server and clients advance only inside a wait, and each stage waits for the
// state the next one needs.
TEST(EnetRoom, RoomOverLoopbackSurvivesGarbageDatagrams) {
    auto transport = ListenEnet("127.0.0.1", 0, 64);
    ASSERT_TRUE(transport);
    // Port 0 lets the system pick a free port, so the number has to be read before the transport
    // is moved into the server.
    const uint16_t port = transport->Port();
    ASSERT_NE(port, 0);
    RoomServer server({}, std::move(transport));

    ClientSettings s;
    s.serverPort = port;
    s.sendRate = 0;
    NetworkClient a(s), b(s);
    // Each wait is for a state; its bound only ends a hung run.
    auto runUntil = [&](auto cond) {
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (!cond() && Clock::now() < deadline) {
            server.Service(1);
            a.Service();
            b.Service();
        }
        // Asked once more so that a state reached in the last pass before the deadline still
        // counts.
        return cond();
    };
    ASSERT_TRUE(a.Connect() && b.Connect());
    ASSERT_TRUE(runUntil([&] { return a.IsConnected() && b.IsConnected(); }));
    a.CreateRoom("udp", {});
    ASSERT_TRUE(runUntil([&] { return a.InRoom(); }));
    b.JoinRoom("udp");
    ASSERT_TRUE(runUntil([&] { return b.InRoom() && a.CurrentRoom()->PlayerCount() == 2; }));

    // Raw UDP noise at the port, and hostile payloads inside proper link datagrams.
    const int sock = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The fixed seed repeats the same noise each run; lengths run from 0 to 63, so empty datagrams
    // can occur too.
    std::mt19937 rng(3);
    for (int i = 0; i < 300; ++i) {
        uint8_t junk[64];
        const size_t n = rng() % sizeof junk;
        for (size_t k = 0; k < n; ++k) junk[k] = uint8_t(rng());
        sendto(sock, junk, n, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    close(sock);
    auto raw = CreateEnetClient();
    ASSERT_TRUE(raw->Connect("127.0.0.1", port));
    std::vector<TransportEvent> events;
    // runUntil does not service the raw link, so the condition polls it while the server answers.
    ASSERT_TRUE(runUntil([&] {
        raw->Poll(events);
        return !events.empty();
    }));
    const Bytes hello = Encode(HelloMsg{"1", net::BuildGameVersion(), "raw", ""});
    raw->Send(Channel::Reliable, hello);
    // Sends every proper prefix of the hello, from 0 bytes to one short of whole.
    for (size_t n = 0; n < hello.size(); ++n) raw->Send(Channel::Unreliable, std::span(hello.data(), n));
    raw->Flush();

    int got = 0;
    ViewPtr v = a.Instantiate("Crate", {}, engine::Quaternion::identity);
    ASSERT_TRUE(runUntil([&] { return b.GetView(v->ViewId()) != nullptr; }));
    // Set before the first call goes out; it runs on this thread and adds to the local sum.
    b.GetView(v->ViewId())->SetRpcHandler([&](const RpcCall& c) { got += c.args[0].Get<int32_t>(); });
    for (int32_t i = 1; i <= 50; ++i) a.Rpc(*v, "Count", RpcTarget::Others, {Value(i)});
    // 1 + 2 + ... + 50 = 1275, so one lost call would leave the sum short and the wait would time
    // out.
    ASSERT_TRUE(runUntil([&] { return got == 50 * 51 / 2; })) << got;  // reliable: nothing lost
    // There are hello.size() prefixes, the empty one included; the bound allows for one that is
    // not counted.
    EXPECT_GE(server.Stats().malformed, hello.size() - 1);
    EXPECT_GT(a.RoundTripTimeMs(), -1);
    a.Disconnect();
    // The room's creator has left, so the role must pass to the remaining player.
    ASSERT_TRUE(runUntil([&] { return b.IsMasterClient(); }));
}

}  // namespace
}  // namespace net
