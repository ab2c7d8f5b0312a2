// A networked staff between two real client processes through valdrune-server: each shot is one
// bolt on every client with the values its owner sent, and forgeries from the other client change
// nothing on the owner.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/ChildProcess.h"

namespace {

using testsupport::Clock;
using testsupport::Process;

using testsupport::Fields;
using testsupport::ReadUntil;

TEST(NetworkedShots, OneBoltPerShotOnEachClientAndForgeriesChangeNothing) {
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    Process server;
    std::string listening;
    const std::string port = testsupport::StartRoomServer(server, VDR_SERVER_EXE, deadline, &listening);
    ASSERT_FALSE(port.empty()) << listening;
    const std::string room = "shots-" + std::to_string(getpid());
    char dirA[] = "/tmp/vdr-shot-a-XXXXXX", dirB[] = "/tmp/vdr-shot-b-XXXXXX";
    ASSERT_TRUE(mkdtemp(dirA) && mkdtemp(dirB));

    Process host = Process::Spawn({VDR_SHOT_PEER_EXE, "host", port, room, dirA});
    std::string hostOut = ReadUntil(host, deadline, "joined as");
    Process guest = Process::Spawn({VDR_SHOT_PEER_EXE, "guest", port, room, dirB});
    std::string guestOut;
    EXPECT_EQ(guest.Wait(deadline, &guestOut), 0) << guestOut;
    std::string rest;
    EXPECT_EQ(host.Wait(deadline, &rest), 0) << hostOut << rest;
    hostOut += rest;

    // The weapon's own shot, then the agent's with fractional values: whole points, force in tenths.
    auto h = Fields(hostOut, "host");
    auto g = Fields(guestOut, "guest");
    EXPECT_EQ(h["shots"], "2") << hostOut;
    EXPECT_EQ(g["shots"], "2") << guestOut;
    EXPECT_EQ(g["values"], h["values"]);
    // The staff's damage is its item's under the owner's stats, whole on the wire.
    EXPECT_EQ(h["values"], h["weapon"] + "/2.5,29/2.5");
    EXPECT_EQ(g["done-shots"], "2") << guestOut;

    EXPECT_EQ(h["after-shots"], "2") << hostOut;
    EXPECT_EQ(h["forged-inert"], "1");
    EXPECT_EQ(h["unchanged"], "1");

    kill(server.pid, SIGTERM);
    EXPECT_EQ(server.Wait(Clock::now() + std::chrono::seconds(10), nullptr), 0);
}

}  // namespace
