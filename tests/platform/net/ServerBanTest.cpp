// Through valdrune-server, its clock a file the test moves: a player the master bans comes back
// at once from its own address on a new connection (a new user id) and is refused for the ban's
// length, then let in; an address locked out of a room's password stays locked through 10,000
// guesses from other addresses; and the clock file emptied while the server runs stops its clock
// and nothing else.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/system/FileClock.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/transport/EnetTransport.h"
#include "platform/net/wire/BuildVersion.h"
#include "platform/net/wire/Protocol.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Poll.h"

namespace {

using testsupport::Bound;
using testsupport::Process;

struct Refusals : net::ClientListener {
    int16_t code = 0;
    std::string message;
    void OnJoinRoomFailed(int16_t c, const std::string& m) override { code = c, message = m; }
};

struct Player {
    std::unique_ptr<net::NetworkClient> client;
    Refusals refusals;
};

class ServerBan : public ::testing::Test {
protected:
    std::filesystem::path dir;
    Process server;
    uint16_t port = 0;
    std::shared_ptr<engine::FileClock> clock;

    void Start(std::vector<std::string> extra = {}) {
        dir = std::filesystem::path(::testing::TempDir()) / ("vdr-server-ban-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const std::string clockFile = (dir / "clock").string();
        ASSERT_TRUE(engine::FileClock::Create(clockFile, 1000));
        std::string error;
        clock = engine::FileClock::Open(clockFile, error);
        ASSERT_TRUE(clock) << error;
        std::vector<std::string> args{VDR_SERVER_EXE, "--address", "127.0.0.1", "--port", "0",
                                      "--clock-file", clockFile};
        args.insert(args.end(), extra.begin(), extra.end());
        server = Process::Spawn(args);
        const std::string listening = server.ReadLine(Bound());
        const std::string prefix = "listening on 127.0.0.1:";
        ASSERT_EQ(listening.rfind(prefix, 0), 0u) << listening;
        port = uint16_t(std::stoi(listening.substr(prefix.size())));
    }
    void TearDown() override {
        if (server.pid > 0) kill(server.pid, SIGTERM);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Services every player until `done` holds, or the bound that only ends a hung run.
    template <typename Done>
    bool Until(std::initializer_list<Player*> players, Done done) {
        const auto deadline = Bound();
        while (!done() && testsupport::Clock::now() < deadline) {
            for (Player* p : players) p->client->Service();
            testsupport::PollPause();
        }
        return done();
    }
    // A new connection from `from`, in the lobby.
    std::unique_ptr<Player> From(const std::string& from, const std::string& name) {
        net::ClientSettings settings;
        settings.serverPort = port;
        settings.nickname = name;
        net::EnetOptions link;
        link.clientBindHost = from;
        auto p = std::make_unique<Player>();
        p->client = std::make_unique<net::NetworkClient>(settings, net::EnetClientFactory(link));
        p->client->AddListener(&p->refusals);
        if (!p->client->Connect() ||
            !Until({p.get()}, [&] { return p->client->State() == net::ClientState::ConnectedToMaster; }))
            return nullptr;
        return p;
    }
    // Whether the player gets into the room; a refusal's message in `said`.
    bool Joins(Player& p, Player& host, const std::string& room) {
        p.refusals = {};
        p.client->JoinRoom(room);
        Until({&p, &host}, [&] { return p.client->InRoom() || p.refusals.code != 0; });
        return p.client->InRoom();
    }
};

TEST_F(ServerBan, ABannedPlayerOnANewConnectionFromItsAddressIsRefusedForTheBansLength) {
    Start();
    auto host = From("127.0.0.1", "Ann");
    ASSERT_NE(host, nullptr);
    host->client->CreateRoom("arena", {});
    ASSERT_TRUE(Until({host.get()}, [&] { return host->client->InRoom(); }));
    auto banned = From("127.0.0.2", "Bob");
    ASSERT_NE(banned, nullptr);
    ASSERT_TRUE(Joins(*banned, *host, "arena"));
    const std::string bannedId = banned->client->UserId();
    ASSERT_TRUE(host->client->CloseConnection(banned->client->LocalActorNr(), 600));
    ASSERT_TRUE(Until({host.get(), banned.get()},
                      [&] { return banned->client->State() == net::ClientState::Disconnected; }));
    banned.reset();

    const struct {
        double after;
        bool joins;
    } steps[] = {{0, false}, {300, false}, {299, false}, {2, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.after);
        clock->Advance(step.after);
        auto back = From("127.0.0.2", "Bob");
        ASSERT_NE(back, nullptr);
        EXPECT_NE(back->client->UserId(), bannedId) << "a new connection, no resume token";
        EXPECT_EQ(Joins(*back, *host, "arena"), step.joins) << back->refusals.message;
        if (!step.joins) {
            EXPECT_EQ(back->refusals.code, net::kBannedFromRoom);
            EXPECT_NE(back->refusals.message.find("banned from this room for"), std::string::npos)
                << back->refusals.message;
        }
    }

    // The clock file emptied under the running server: its clock stands, and it serves on.
    std::filesystem::resize_file(dir / "clock", 0);
    auto later = From("127.0.0.3", "Cyd");
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(Joins(*later, *host, "arena")) << later->refusals.message;
    host.reset(), later.reset();
    kill(server.pid, SIGTERM);
    EXPECT_EQ(server.Wait(Bound()), 0) << "stopped on SIGTERM, not by a fault";
}

// A connection from `from` that says hello and sends these many joins of `room` with a wrong
// password, then waits for the refusals the server answers at once (`immediate` of them) and for
// that of a join to no room behind them: all were taken by then.
bool Guess(uint16_t port, const std::string& from, const std::string& room, int joins, int immediate) {
    net::EnetOptions o;
    o.clientBindHost = from;
    auto link = net::CreateEnetClient(o);
    if (!link->Connect("127.0.0.1", port)) return false;
    std::vector<net::TransportEvent> events;
    int refused = 0;
    bool up = false;
    const auto deadline = Bound();
    while (refused < immediate + 1 && testsupport::Clock::now() < deadline) {
        events.clear();
        link->Poll(events);
        for (const auto& e : events) {
            if (e.kind == net::TransportEvent::Kind::Disconnected) return false;
            if (e.kind == net::TransportEvent::Kind::Connected) {
                up = true;
                link->Send(net::Channel::Reliable,
                           net::Encode(net::HelloMsg{"1", net::BuildGameVersion(), "guesser", ""}));
                for (int i = 0; i < joins; ++i)
                    link->Send(net::Channel::Reliable, net::Encode(net::JoinRoomMsg{room, "wrong"}));
                link->Send(net::Channel::Reliable, net::Encode(net::JoinRoomMsg{"no such room", ""}));
            }
            if (e.kind != net::TransportEvent::Kind::Data) continue;
            std::vector<std::span<const uint8_t>> parts;
            net::SplitPacket(e.data, parts);
            for (auto part : parts)
                if (auto r = net::Decode(part);
                    r.ok() && std::holds_alternative<net::OpFailedMsg>(*r.message))
                    ++refused;
        }
        link->Flush();
        testsupport::PollPause();
    }
    link->Disconnect();
    return up && refused == immediate + 1;
}

TEST_F(ServerBan, ALockoutHoldsThroughTenThousandGuessesFromOtherAddresses) {
    // Few client places, so the table of guesses (four addresses a place) is soon past its size.
    Start({"--max-clients", "8"});
    auto host = From("127.0.0.1", "Ann");
    ASSERT_NE(host, nullptr);
    net::RoomOptions locked;
    locked.customRoomProperties = {{"p", net::Value("hunter-7291")}};
    host->client->CreateRoom("vault", locked);
    ASSERT_TRUE(Until({host.get()}, [&] { return host->client->InRoom(); }));
    // Five wrong ones from 127.0.0.2: the fifth's refusal is at once.
    ASSERT_TRUE(Guess(port, "127.0.0.2", "vault", 5, 1));
    // 250 addresses guess 40 times each (the fifth locks each, the rest are refused at once), and
    // 100 more once each, left unlocked: 10,100 guesses.
    for (int a = 0; a < 250; ++a) {
        const std::string from = "127.0.3." + std::to_string(a + 1);
        ASSERT_TRUE(Guess(port, from, "vault", 40, 36)) << from;
        host->client->Service();
    }
    for (int a = 0; a < 100; ++a) {
        const std::string from = "127.0.4." + std::to_string(a + 1);
        ASSERT_TRUE(Guess(port, from, "vault", 1, 0)) << from;
        host->client->Service();
    }
    const struct {
        double after;
        bool joins;
    } steps[] = {{10, false}, {285, false}, {10, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.after);
        clock->Advance(step.after);
        auto back = From("127.0.0.2", "Bob");
        ASSERT_NE(back, nullptr);
        back->refusals = {};
        back->client->JoinRoom("vault", "hunter-7291");
        Until({back.get(), host.get()}, [&] { return back->client->InRoom() || back->refusals.code != 0; });
        EXPECT_EQ(back->client->InRoom(), step.joins) << back->refusals.message;
        if (!step.joins)
            EXPECT_NE(back->refusals.message.find("too many wrong passwords: locked out for"),
                      std::string::npos)
                << back->refusals.message;
    }
}

}  // namespace
