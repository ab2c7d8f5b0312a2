// What an operator does to a running room server: SIGUSR1 for a report of the rooms and their
// players beside the link's counters, SIGHUP (a closed terminal) that changes nothing, and a port
// already in use, refused with the system's reason. And what it holds against a guesser of room
// passwords.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/NetworkClient.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Poll.h"
#include "tests/support/RunGame.h"

namespace {

using testsupport::Bound;
using testsupport::Process;

// Services the clients until `done` holds, or the bound that only ends a hung run.
template <typename Done>
bool Until(std::initializer_list<net::NetworkClient*> clients, Done done) {
    const auto deadline = Bound();
    while (!done() && testsupport::Clock::now() < deadline) {
        for (net::NetworkClient* c : clients) c->Service();
        testsupport::PollPause();
    }
    return done();
}
template <typename Done>
bool Until(net::NetworkClient& client, Done done) {
    return Until({&client}, done);
}

// A client of the server at `port` named `name`, in the lobby.
std::unique_ptr<net::NetworkClient> Connected(const std::string& port, const std::string& name) {
    net::ClientSettings settings;
    settings.serverPort = static_cast<uint16_t>(std::stoi(port));
    settings.nickname = name;
    auto client = std::make_unique<net::NetworkClient>(settings);
    if (!client->Connect() ||
        !Until(*client, [&] { return client->State() == net::ClientState::ConnectedToMaster; }))
        return nullptr;
    return client;
}

// A client of the server at `port` named `name`, in room `room`, which it makes or joins.
std::unique_ptr<net::NetworkClient> InRoom(const std::string& port, const std::string& name,
                                           const std::string& room, bool make,
                                           const net::RoomOptions& options = {}) {
    auto client = Connected(port, name);
    if (!client) return nullptr;
    if (make)
        client->CreateRoom(room, options);
    else
        client->JoinRoom(room);
    if (!Until(*client, [&] { return client->InRoom(); })) return nullptr;
    return client;
}

// The lines the server prints up to its link line, the others' games serviced meanwhile.
std::string ReportLines(Process& server, std::vector<std::unique_ptr<net::NetworkClient>>& members) {
    kill(server.pid, SIGUSR1);
    std::string out;
    const auto deadline = Bound();
    for (std::string line; testsupport::Clock::now() < deadline;) {
        for (auto& m : members) m->Service();
        line = server.ReadLine(testsupport::Clock::now() + std::chrono::milliseconds(20));
        if (line.empty()) continue;
        out += line + "\n";
        if (line.rfind("link: ", 0) == 0) break;
    }
    return out;
}

TEST(ServerOperator, ReportsRoomsAndPlayersIgnoresAHangUpAndNamesAPortInUse) {
    Process server;
    const std::string port = testsupport::StartRoomServer(server, VDR_SERVER_EXE, Bound());
    ASSERT_FALSE(port.empty());
    ASSERT_EQ(server.ReadLine(Bound()).rfind("server key ", 0), 0u);
    std::vector<std::unique_ptr<net::NetworkClient>> members;
    struct Joining {
        const char *name, *room;
        bool make;
    };
    for (const Joining& j : {Joining{"Ann", "alpha", true}, {"Bob", "alpha", false}, {"Cyd", "beta", true}}) {
        const char* name = j.name;
        members.push_back(InRoom(port, j.name, j.room, j.make));
        ASSERT_NE(members.back(), nullptr) << name;
    }

    const std::string report = ReportLines(server, members);
    EXPECT_NE(report.find("rooms: 2, clients: 3\n"), std::string::npos) << report;
    EXPECT_NE(report.find("room alpha: 2 of "), std::string::npos) << report;
    EXPECT_NE(report.find("room beta: 1 of "), std::string::npos) << report;
    for (const char* line : {"  actor 1 Ann (user ", "  actor 2 Bob (user ", "  actor 1 Cyd (user "})
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    EXPECT_NE(report.find("messages/s"), std::string::npos) << report;

    // A hang-up changes nothing: the server goes on answering.
    kill(server.pid, SIGHUP);
    EXPECT_NE(ReportLines(server, members).find("rooms: 2, clients: 3\n"), std::string::npos);

    // A second server on the same port says why it cannot listen, and stops.
    std::string err;
    const std::string errFile = ::testing::TempDir() + "vdr-port-in-use-" + std::to_string(getpid());
    const int status = std::system(
        (std::string(VDR_SERVER_EXE) + " --port " + port + " 2>'" + errFile + "' >/dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    err = testsupport::ReadAll(errFile);
    std::remove(errFile.c_str());
    EXPECT_NE(err.find("cannot listen on 127.0.0.1:" + port + ": Address already in use"), std::string::npos)
        << err;

    members.clear();
    kill(server.pid, SIGTERM);
    EXPECT_EQ(server.Wait(Bound()), 0);
}

// Guesses at a room's password through the server: each wrong one's refusal comes later than the
// last and says when it was answered, the fifth from one address locks the address out (the right
// one too, from any connection there), and a right one after wrong ones still joins at once.
TEST(ServerOperator, PasswordGuessesAreSlowedThenLockedOutAndTheRightOneJoins) {
    Process server;
    const std::string port = testsupport::StartRoomServer(server, VDR_SERVER_EXE, Bound());
    ASSERT_FALSE(port.empty());
    net::RoomOptions locked;
    locked.customRoomProperties = {{"p", net::Value("hunter-7291")}};
    const auto host = InRoom(port, "Ann", "vault", true, locked);
    ASSERT_NE(host, nullptr);

    struct Refusals : net::ClientListener {
        std::vector<std::string> said;
        void OnJoinRoomFailed(int16_t code, const std::string& message) override {
            said.push_back(std::to_string(code) + " " + message);
        }
    };
    const auto guess = [&](net::NetworkClient& c, Refusals& r, const char* password) {
        const size_t before = r.said.size();
        c.JoinRoom("vault", password);
        return Until({&c, host.get()}, [&] { return c.InRoom() || r.said.size() > before; }) && !c.InRoom()
                   ? r.said.back()
                   : std::string();
    };
    const std::string wrong = std::to_string(net::kWrongPassword) + " wrong password ";
    auto guesser = Connected(port, "guesser");
    ASSERT_NE(guesser, nullptr);
    Refusals refusals;
    guesser->AddListener(&refusals);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(guess(*guesser, refusals, "guess-a"), wrong + "(" + std::to_string(i) +
                                                            " of 5 before a lockout), answered after " +
                                                            std::to_string(1 << (i - 1)) + " s");
    EXPECT_EQ(guess(*guesser, refusals, "hunter-7291"), "");
    EXPECT_TRUE(guesser->InRoom());
    guesser->RemoveListener(&refusals);

    // Another connection from the same address: its wrong one is the address's fifth.
    auto next = Connected(port, "next");
    ASSERT_NE(next, nullptr);
    Refusals nextRefusals;
    next->AddListener(&nextRefusals);
    EXPECT_EQ(guess(*next, nextRefusals, "guess-b"),
              wrong.substr(0, wrong.size() - 1) + ", 5 in a row: locked out for 300 s");
    const std::string lockedOut = guess(*next, nextRefusals, "hunter-7291");
    EXPECT_EQ(lockedOut.rfind(
                  std::to_string(net::kWrongPassword) + " too many wrong passwords: locked out for ", 0),
              0u)
        << lockedOut;
    next->RemoveListener(&nextRefusals);
    EXPECT_EQ(host->CurrentRoom()->PlayerCount(), 2);

    guesser.reset(), next.reset();
    kill(server.pid, SIGTERM);
    std::string log;
    EXPECT_EQ(server.Wait(Bound(), &log), 0);
    for (const char* password : {"guess-a", "guess-b", "hunter-7291"})
        EXPECT_EQ(log.find(password), std::string::npos) << log;
}

}  // namespace
