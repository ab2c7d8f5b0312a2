// What an operator does to a running room server: SIGUSR1 for a report of the rooms and their
// players beside the link's counters, SIGHUP (a closed terminal) that changes nothing, and a port
// already in use, refused with the system's reason.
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

// A client of the server at `port` named `name`, in room `room`, which it makes or joins.
std::unique_ptr<net::NetworkClient> InRoom(const std::string& port, const std::string& name,
                                           const std::string& room, bool make) {
    net::ClientSettings settings;
    settings.serverPort = static_cast<uint16_t>(std::stoi(port));
    settings.nickname = name;
    auto client = std::make_unique<net::NetworkClient>(settings);
    const auto deadline = Bound();
    const auto until = [&](auto done) {
        while (!done() && testsupport::Clock::now() < deadline) {
            client->Service();
            testsupport::PollPause();
        }
        return done();
    };
    if (!client->Connect() || !until([&] { return client->State() == net::ClientState::ConnectedToMaster; }))
        return nullptr;
    if (make)
        client->CreateRoom(room, {});
    else
        client->JoinRoom(room);
    if (!until([&] { return client->InRoom(); })) return nullptr;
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

}  // namespace
