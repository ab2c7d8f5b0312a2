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

using testsupport::Bound;
using testsupport::Clock;
using testsupport::Process;
using testsupport::ReadUntil;

TEST(TwoProcessTest, ObjectsCallsAndStreamsBetweenTwoProcessesThroughTheServer) {
    testsupport::PeerRoom room("mp-");
    ASSERT_TRUE(room.ok()) << room.listening;
    Process host = room.Spawn(VDR_PEER_EXE, "host");
    ASSERT_EQ(host.ReadLine(Bound()).rfind("joined as", 0), 0u);
    Process guest = room.Spawn(VDR_PEER_EXE, "guest");

    std::string guestOut, hostOut;
    EXPECT_EQ(guest.Wait(Bound(), &guestOut), 0) << guestOut;
    EXPECT_EQ(host.Wait(Bound(), &hostOut), 0) << hostOut;
    EXPECT_NE(guestOut.find("seen data, sender 1, stream"), std::string::npos) << guestOut;
    EXPECT_NE(guestOut.find("room object kept"), std::string::npos) << guestOut;
    EXPECT_EQ(room.Stop(), 0);
}

// The game's runner: two processes given the same server and room meet in it. The first runs far
// longer than the test needs and is stopped at its end; the second's run is long enough for a
// join on a busy machine, and it leaves when it ends.
TEST(TwoProcessTest, TwoRunnersMeetInARoom) {
    testsupport::PeerRoom room("duel-");
    ASSERT_TRUE(room.ok()) << room.listening;
    // The content folder in the environment wins over --content-dir: point both at the game's.
    setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
    auto runner = [&](const char* nickname, const char* seconds) {
        return Process::Spawn({VDR_RUNNER_EXE, "--content-dir", VDR_SOURCE_DIR "/content", "--data-dir",
                               room.Dir(), "--server", "127.0.0.1:" + room.port, "--nickname", nickname,
                               "--room", room.name, "--seconds", seconds, "--frame-time", "0.05"});
    };
    Process first = runner("ann", "600");
    std::string firstOut = ReadUntil(first, Bound(), "in room '" + room.name + "' as player 1 of 1");
    ASSERT_NE(firstOut.find("as player 1 of 1"), std::string::npos) << firstOut;
    Process second = runner("bob", "8");
    std::string secondOut;
    EXPECT_EQ(second.Wait(Bound(), &secondOut), 0) << secondOut;
    EXPECT_NE(secondOut.find("in room '" + room.name + "' as player 2 of 2"), std::string::npos) << secondOut;
    firstOut += ReadUntil(first, Bound(), "player 2 left");
    // Its name is the one it joined with, or the menu's stored one if that came first.
    EXPECT_NE(firstOut.find("player 2 ("), std::string::npos) << firstOut;
    EXPECT_NE(firstOut.find("player 2 left"), std::string::npos) << firstOut;
    kill(first.pid, SIGTERM);
    first.Wait(Bound(), nullptr);
    EXPECT_EQ(room.Stop(), 0);
}

}  // namespace
