#pragma once
// A clean world with an in-process room server and any number of clients, all on one manual
// clock and stepped through the engine's own loop, so every run is the same.
#include <gtest/gtest.h>

#include "tests/support/EngineTest.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkView.h"
#include "platform/net/server/RoomServer.h"
#include "platform/net/transport/InProcessTransport.h"
#include "platform/net/wire/Protocol.h"
#include "tests/platform/multiplayer/Probe.h"

namespace mptest {

using multiplayer::Network;
using multiplayer::NetworkSession;
using multiplayer::NetworkView;

// Speaks the wire protocol by hand, to send what a real client never would.
class RawPeer {
public:
    RawPeer(net::InProcessNetwork& network, uint16_t port) : transport_(network.CreateClient()) {
        transport_->Connect("127.0.0.1", port);
    }
    void Send(const net::Message& m) { transport_->Send(net::Channel::Reliable, net::Encode(m)); }
    void Drain() {
        std::vector<net::TransportEvent> events;
        transport_->Poll(events);
    }

private:
    std::unique_ptr<net::ClientTransport> transport_;
};

class MultiplayerTest : public enginetest::EngineTest {
protected:
    static constexpr uint16_t kPort = 5055;
    double now = 100.0;
    net::InProcessNetwork network;
    net::ServerSettings serverSettings;
    std::unique_ptr<net::RoomServer> server;

    void SetUp() override {
        if (const char* was = std::getenv("VDR_CONTENT_DIR")) contentWas_ = was;
        setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/tests/platform/multiplayer/fixtures", 1);
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        server.reset();
        // The next test of the program reads the content it was started with, not these fixtures.
        if (contentWas_)
            setenv("VDR_CONTENT_DIR", contentWas_->c_str(), 1);
        else
            unsetenv("VDR_CONTENT_DIR");
    }
    void StartServer() {
        server =
            std::make_unique<net::RoomServer>(serverSettings, network.Listen(kPort), [this] { return now; });
    }

    NetworkSession& NewClient() {
        if (!server) StartServer();
        net::ClientSettings s;
        s.serverPort = kPort;
        s.sendRate = 0;  // every frame: the test decides the pace
        s.serializationRate = 10;
        s.clock = [this] { return now; };
        return Network::AddSession(s, network.ClientFactory());
    }

    // One engine frame of every client, the server before and after it.
    void Frame(double dt = 0.05) {
        now += dt;
        server->Service(0);
        engine::Runtime::Step(dt);
        server->Service(0);
    }
    void Frames(int n, double dt = 0.05) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    template <class Pred>
    bool FramesUntil(Pred pred, int limit = 100) {
        for (int i = 0; i < limit && !pred(); ++i) Frame();
        return pred();
    }

    NetworkSession& Joined(const std::string& nickname, const std::string& room = "arena") {
        NetworkSession& s = NewClient();
        EXPECT_TRUE(s.ConnectAndJoin("127.0.0.1", kPort, nickname, room));
        EXPECT_TRUE(FramesUntil([&] { return s.client().InRoom(); })) << nickname << " did not join";
        Frames(2);
        return s;
    }

    // The copy of view `id` on `session`, with its probe.
    static NetProbe* ProbeOf(NetworkSession& session, int32_t id) {
        NetworkView* v = session.FindView(id);
        return v ? v->gameObject()->GetComponent<NetProbe>() : nullptr;
    }
    static NetProbe* ProbeOf(engine::GameObject* go) { return go ? go->GetComponent<NetProbe>() : nullptr; }
    static int32_t ViewIdOf(engine::GameObject* go) { return go->GetComponent<NetworkView>()->viewId(); }

    bool Logged(const std::string& part) const {
        return std::any_of(logs.begin(), logs.end(),
                           [&](const std::string& l) { return l.find(part) != l.npos; });
    }
    std::string AllLogs() const {
        std::string out;
        for (const auto& l : logs) out += l + "\n";
        return out;
    }

private:
    std::optional<std::string> contentWas_;
};

}  // namespace mptest
