// Networked bullets between two real client processes through valdrune-server: the creation
// data's round trip, a buffered weapon id for a late joiner, the chain resolved and shown on its
// owner only, and forged creation data and calls from the other client refused.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/game/bullets/TwoClientSupport.h"
#include "tests/support/ChildProcess.h"

namespace {

using testsupport::Bound;
using testsupport::Clock;
using testsupport::Process;
namespace fs = std::filesystem;

// The shipped content with a networked actor, plus a bolt nobody listed.
fs::path ContentWithFixtures(const fs::path& folder) {
    const fs::path dir = twoclient::ContentWithNetActor(folder);
    fs::copy_file(dir / "templates" / "Projectile_MagicBolt.json",
                  dir / "templates" / "Projectile_Unlisted.json");
    return dir;
}

using twoclient::Until;

TEST(TwoClientBullets, DataCallsAndChainsBetweenTwoClientsThroughTheServer) {
    testsupport::PeerRoom room("bullets-");
    ASSERT_TRUE(room.ok()) << room.listening;
    const std::string content = ContentWithFixtures(room.Dir()).string();

    Process host = room.Spawn(VDR_BULLET_PEER_EXE, "host", content);
    std::string hostOut;
    ASSERT_FALSE(Until(host, "host ready", Bound(), hostOut).empty()) << hostOut;
    // The guest joins after the weapon id was synced: it gets it from the buffer.
    Process guest = room.Spawn(VDR_BULLET_PEER_EXE, "guest", content);
    std::string guestOut;
    EXPECT_EQ(guest.Wait(Bound(), &guestOut), 0) << guestOut;
    EXPECT_EQ(host.Wait(Bound(), &hostOut), 0) << hostOut;

    EXPECT_NE(guestOut.find("round trip force 2.5 damage 17 lifetime 1.5 sent 150, weapon id 12 late"),
              std::string::npos)
        << guestOut;
    EXPECT_NE(hostOut.find("chain in order, factors 0.75 0.5625 0.421875 0.31640625, links shown 4"),
              std::string::npos)
        << hostOut;
    EXPECT_NE(guestOut.find("chain seen: 4 ids, links shown 0, damage applied 0"), std::string::npos)
        << guestOut;
    EXPECT_NE(hostOut.find("forgeries refused: 5 inert, 3 calls dropped, nothing changed"), std::string::npos)
        << hostOut;

    EXPECT_EQ(room.Stop(), 0);
}

}  // namespace
