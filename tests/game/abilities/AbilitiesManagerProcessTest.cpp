// The real programs: valdrune-server, two game processes and a bare forging client on 127.0.0.1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>

#include "tests/support/ChildProcess.h"

namespace {

using testsupport::Bound;
using testsupport::Clock;
using testsupport::Fields;
using testsupport::Process;
using testsupport::ReadUntil;

// The owner's casts run on the bot's copy, each resetting the use it interrupts; the exit of the
// first use's animation state leaves the second running; a third client's forged calls change
// nothing.
TEST(AbilitiesProcesses, TheOwnersCastsRunOnTheCopyAndForgeriesChangeNothing) {
    testsupport::PeerRoom room("abilities-");
    ASSERT_TRUE(room.ok()) << room.listening;

    std::string hostOut;
    Process host = room.SpawnUntil(VDR_ABILITIES_PEER_EXE, "host", "joined as", hostOut);
    ASSERT_NE(hostOut.find("joined as 1"), std::string::npos) << hostOut;
    std::string guestOut;
    Process guest = room.SpawnUntil(VDR_ABILITIES_PEER_EXE, "guest", "guest casts", guestOut);
    Process forger = room.Spawn(VDR_ABILITIES_PEER_EXE, "forger");
    std::string forgerOut;
    EXPECT_EQ(forger.Wait(Bound(), &forgerOut), 0) << forgerOut;
    EXPECT_EQ(guest.Wait(Bound(), &guestOut), 0) << guestOut;
    EXPECT_EQ(host.Wait(Bound(), &hostOut), 0) << hostOut;

    auto casts = Fields(guestOut, "guest casts");
    EXPECT_EQ(casts["first"], "1") << guestOut;  // the first use ran until the second came
    EXPECT_EQ(casts["reset"], "1");
    EXPECT_EQ(casts["second"], "1") << "the first use's exit left the second running";
    EXPECT_EQ(casts["current"], "1");

    EXPECT_EQ(Fields(forgerOut, "forger")["sent"], "3") << forgerOut;
    auto forged = Fields(guestOut, "guest forged");
    EXPECT_EQ(forged["active"], "0") << guestOut;
    EXPECT_EQ(forged["running"], "1");
    EXPECT_EQ(forged["charges"], "3");
    EXPECT_EQ(forged["cooldown"], "1");
    EXPECT_EQ(forged["dropped"], "3");
    EXPECT_EQ(Fields(hostOut, "host done")["dropped"], "0") << hostOut;  // the owner ignores them

    EXPECT_EQ(room.Stop(), 0);
}

}  // namespace
