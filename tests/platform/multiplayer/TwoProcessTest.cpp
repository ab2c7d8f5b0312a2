// The real programs: valdrune-server and two game-side client processes on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace {

using testsupport::Clock;
using testsupport::Process;

TEST(TwoProcessTest, ObjectsCallsAndStreamsBetweenTwoProcessesThroughTheServer) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    Process server;
    std::string listening;
    const std::string port = testsupport::StartRoomServer(server, VDR_SERVER_EXE, deadline, &listening);
    ASSERT_FALSE(port.empty()) << listening;

    const std::string room = "mp-" + std::to_string(getpid());
    Process host = Process::Spawn({VDR_PEER_EXE, "host", port, room});
    ASSERT_EQ(host.ReadLine(deadline).rfind("joined as", 0), 0u);
    Process guest = Process::Spawn({VDR_PEER_EXE, "guest", port, room});

    std::string guestOut, hostOut;
    EXPECT_EQ(guest.Wait(deadline, &guestOut), 0) << guestOut;
    EXPECT_EQ(host.Wait(deadline, &hostOut), 0) << hostOut;
    EXPECT_NE(guestOut.find("seen data, sender 1, stream"), std::string::npos) << guestOut;
    EXPECT_NE(guestOut.find("room object kept"), std::string::npos) << guestOut;

    kill(server.pid, SIGTERM);
    EXPECT_EQ(server.Wait(Clock::now() + std::chrono::seconds(10), nullptr), 0);
}

// The game's runner: two processes given the same server and room meet in it.
TEST(TwoProcessTest, TwoRunnersMeetInARoom) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    Process server;
    std::string listening;
    const std::string port = testsupport::StartRoomServer(server, VDR_SERVER_EXE, deadline, &listening);
    ASSERT_FALSE(port.empty()) << listening;
    const std::string address = "127.0.0.1:" + port;
    char dirA[] = "/tmp/vdr-mp-a-XXXXXX", dirB[] = "/tmp/vdr-mp-b-XXXXXX";
    ASSERT_TRUE(mkdtemp(dirA) && mkdtemp(dirB));
    const std::string room = "duel-" + std::to_string(getpid());
    // The content folder in the environment wins over --content-dir: point both at the game's.
    setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
    auto runner = [&](const char* dir, const char* nickname, const char* seconds) {
        return Process::Spawn({VDR_RUNNER_EXE, "--content-dir", VDR_SOURCE_DIR "/content", "--data-dir", dir,
                               "--server", address, "--nickname", nickname, "--room", room, "--seconds",
                               seconds, "--frame-time", "0.05"});
    };
    Process first = runner(dirA, "ann", "30");
    std::string firstOut;
    for (std::string line; !(line = first.ReadLine(deadline)).empty();) {
        firstOut += line + "\n";
        if (line.find("in room '" + room + "' as player 1 of 1") != std::string::npos) break;
    }
    ASSERT_NE(firstOut.find("as player 1 of 1"), std::string::npos) << firstOut;
    Process second = runner(dirB, "bob", "1");
    std::string secondOut;
    EXPECT_EQ(second.Wait(deadline, &secondOut), 0) << secondOut;
    EXPECT_NE(secondOut.find("in room '" + room + "' as player 2 of 2"), std::string::npos) << secondOut;
    for (std::string line; !(line = first.ReadLine(deadline)).empty();) {
        firstOut += line + "\n";
        if (line.find("player 2 left") != std::string::npos) break;
    }
    EXPECT_NE(firstOut.find("player 2 (bob) entered"), std::string::npos) << firstOut;
    EXPECT_NE(firstOut.find("player 2 left"), std::string::npos) << firstOut;
    kill(first.pid, SIGTERM);
    first.Wait(Clock::now() + std::chrono::seconds(10), nullptr);
    kill(server.pid, SIGTERM);
    EXPECT_EQ(server.Wait(Clock::now() + std::chrono::seconds(10), nullptr), 0);
    std::filesystem::remove_all(dirA);
    std::filesystem::remove_all(dirB);
}

}  // namespace
