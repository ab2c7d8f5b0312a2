// Through valdrune-server, the front of the link against hostile connects: one cookie sent with a
// thousand connect ids holds one place, and players connect beside it; a connect on an offer
// changed on the path is refused, and the one on the real offer is sealed with AES.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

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

}  // namespace
