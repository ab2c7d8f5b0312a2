// Through valdrune-server, its clock a file the test moves: a player the master bans comes back
// at once from its own address on a new connection (a new user id) and is refused for the ban's
// length, then let in; and the clock file emptied while the server runs stops its clock and
// nothing else.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/system/FileClock.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/transport/EnetTransport.h"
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

    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) / ("vdr-server-ban-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const std::string clockFile = (dir / "clock").string();
        ASSERT_TRUE(engine::FileClock::Create(clockFile, 1000));
        std::string error;
        clock = engine::FileClock::Open(clockFile, error);
        ASSERT_TRUE(clock) << error;
        server = Process::Spawn(
            {VDR_SERVER_EXE, "--address", "127.0.0.1", "--port", "0", "--clock-file", clockFile});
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

}  // namespace
