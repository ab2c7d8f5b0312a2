// Effects between real client processes through valdrune-server: a synced stun and instant hit
// reach the other client once, a joiner gets the running effects, and a forged "EffectRPC" from a
// third client changes nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/support/ChildProcess.h"

namespace {

using testsupport::Clock;
using testsupport::Process;

// Reads lines until one holds `what`; everything read is kept in `out`.
bool ReadUntil(Process& p, const std::string& what, Clock::time_point deadline, std::string& out) {
    for (std::string line; !(line = p.ReadLine(deadline)).empty();) {
        out += line + "\n";
        if (line.find(what) != std::string::npos) return true;
    }
    return false;
}

TEST(TwoClientEffects, SyncedEffectsArriveOnceAJoinerGetsThemAndForgedCallsAreDropped) {
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    Process server;
    std::string listening;
    const std::string port = testsupport::StartRoomServer(server, VDR_SERVER_EXE, deadline, &listening);
    ASSERT_FALSE(port.empty()) << listening;
    const std::string room = "fx-" + std::to_string(getpid());

    std::string hostOut, guestOut, joinerOut;
    Process host = Process::Spawn({VDR_EFFECTS_PEER_EXE, "host", port, room});
    ASSERT_TRUE(ReadUntil(host, "joined as", deadline, hostOut)) << hostOut;
    Process guest = Process::Spawn({VDR_EFFECTS_PEER_EXE, "guest", port, room});
    ASSERT_TRUE(ReadUntil(guest, "copy stunned, one hit", deadline, guestOut)) << guestOut << hostOut;
    Process joiner = Process::Spawn({VDR_EFFECTS_PEER_EXE, "joiner", port, room});

    EXPECT_EQ(joiner.Wait(deadline, &joinerOut), 0) << joinerOut;
    EXPECT_EQ(guest.Wait(deadline, &guestOut), 0) << guestOut;
    EXPECT_NE(joinerOut.find("joiner got the running effects"), std::string::npos) << joinerOut;
    EXPECT_NE(guestOut.find("forged call dropped, still one hit"), std::string::npos) << guestOut;
    kill(host.pid, SIGTERM);
    host.Wait(Clock::now() + std::chrono::seconds(10), &hostOut);
    EXPECT_NE(hostOut.find("effects applied 2"), std::string::npos) << hostOut;
    kill(server.pid, SIGTERM);
    EXPECT_EQ(server.Wait(Clock::now() + std::chrono::seconds(10), nullptr), 0);
}

}  // namespace
