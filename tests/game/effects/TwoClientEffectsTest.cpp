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

using testsupport::Bound;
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
    testsupport::PeerRoom room("fx-");
    ASSERT_TRUE(room.ok()) << room.listening;

    std::string hostOut, guestOut, joinerOut;
    Process host = room.Spawn(VDR_EFFECTS_PEER_EXE, "host");
    ASSERT_TRUE(ReadUntil(host, "joined as", Bound(), hostOut)) << hostOut;
    Process guest = room.Spawn(VDR_EFFECTS_PEER_EXE, "guest");
    ASSERT_TRUE(ReadUntil(guest, "copy stunned, one hit", Bound(), guestOut)) << guestOut << hostOut;
    Process joiner = room.Spawn(VDR_EFFECTS_PEER_EXE, "joiner");

    EXPECT_EQ(joiner.Wait(Bound(), &joinerOut), 0) << joinerOut;
    EXPECT_EQ(guest.Wait(Bound(), &guestOut), 0) << guestOut;
    EXPECT_NE(joinerOut.find("joiner got the running effects"), std::string::npos) << joinerOut;
    EXPECT_NE(guestOut.find("forged call dropped, still one hit"), std::string::npos) << guestOut;
    EXPECT_EQ(host.Wait(Bound(), &hostOut), 0) << hostOut;
    EXPECT_NE(hostOut.find("effects applied 2"), std::string::npos) << hostOut;
    EXPECT_EQ(room.Stop(), 0);
}

}  // namespace
