// Networked projectiles between two real client processes through valdrune-server: a buffered
// weapon look for a late joiner, the detonation at the owner's pose on both clients, forged, NaN
// and repeated detonation calls changing nothing, and the new master ending a bot's projectile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/game/bullets/TwoClientSupport.h"
#include "tests/support/ChildProcess.h"

namespace {

using testsupport::Bound;
using testsupport::Process;
namespace fs = std::filesystem;

using twoclient::Until;

TEST(TwoClientNetworkedProjectiles, DetonationsLooksAndAMasterSwitchBetweenTwoClientsThroughTheServer) {
    testsupport::PeerRoom room("networked-");
    ASSERT_TRUE(room.ok()) << room.listening;
    const std::string content = twoclient::ContentWithNetActor(room.Dir()).string();

    Process host = room.Spawn(VDR_NETWORKED_PEER_EXE, "host", content);
    std::string hostOut;
    ASSERT_FALSE(Until(host, "host ready", Bound(), hostOut).empty()) << hostOut;
    Process guest = room.Spawn(VDR_NETWORKED_PEER_EXE, "guest", content);
    std::string guestOut;
    const std::string hostBolt = Until(host, "bolt detonated at", Bound(), hostOut);
    ASSERT_FALSE(hostBolt.empty()) << hostOut;
    EXPECT_EQ(host.Wait(Bound(), &hostOut), 0) << hostOut;
    EXPECT_EQ(guest.Wait(Bound(), &guestOut), 0) << guestOut;

    EXPECT_NE(guestOut.find("late joiner wears weapon 13 with its mesh"), std::string::npos) << guestOut;
    EXPECT_NE(hostBolt.find(" once"), std::string::npos) << hostBolt;
    EXPECT_NE(guestOut.find(hostBolt), std::string::npos) << "played at the owner's pose\n" << guestOut;
    EXPECT_NE(guestOut.find("held bolt played 1 at 0.000 30.000 30.000, refused"), std::string::npos)
        << guestOut;
    EXPECT_NE(guestOut.find("blade detonations 0"), std::string::npos) << guestOut;
    EXPECT_NE(guestOut.find("new master detonated the bot's orb 1 time and destroyed it"), std::string::npos)
        << guestOut;

    EXPECT_EQ(room.Stop(), 0);
}

}  // namespace
