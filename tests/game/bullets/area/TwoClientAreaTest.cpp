// Networked area bullets between two real client processes through valdrune-server: spikes and a
// field acting on both copies, a copy past its life waiting for its owner's destroy, the active
// time's wire limit, a late copy in its phase, and every copy gone when its owner leaves.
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

TEST(TwoClientAreaBullets, SpikesAndFieldsActOnBothCopiesAndEndWithTheirOwner) {
    testsupport::PeerRoom room("area-");
    ASSERT_TRUE(room.ok()) << room.listening;
    const std::string content = twoclient::ContentWithNetActor(room.Dir()).string();

    Process host = room.Spawn(VDR_AREA_PEER_EXE, "host", content);
    std::string hostOut;
    ASSERT_FALSE(Until(host, "host ready", Bound(), hostOut).empty()) << hostOut;
    // The guest joins after the long field was made: its copy is a late one.
    Process guest = room.Spawn(VDR_AREA_PEER_EXE, "guest", content);
    std::string guestOut;
    EXPECT_EQ(guest.Wait(Bound(), &guestOut), 0) << guestOut;
    EXPECT_EQ(host.Wait(Bound(), &hostOut), 0) << hostOut;

    for (const char* line :
         {"late field: active time 327.67, phase Active", "spikes struck 1 on the guest",
          "field struck 1 on the guest", "spikes waited in fade-out until the destroy, gone",
          "owner left: 0 copies after the removal"})
        EXPECT_NE(guestOut.find(line), std::string::npos) << line << "\n" << guestOut;
    for (const char* line : {"spikes struck 1 on the host", "field struck 1 on the host", "host leaving"})
        EXPECT_NE(hostOut.find(line), std::string::npos) << line << "\n" << hostOut;

    EXPECT_EQ(room.Stop(), 0);
}

}  // namespace
