// Networked projectiles between two real client processes through valdrune-server: a buffered
// weapon look for a late joiner, the detonation at the owner's pose on both clients, forged, NaN
// and repeated detonation calls changing nothing, and the new master ending a bot's projectile.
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

using testsupport::Clock;
using testsupport::Process;
namespace fs = std::filesystem;

using twoclient::Until;

TEST(TwoClientNetworkedProjectiles, DetonationsLooksAndAMasterSwitchBetweenTwoClientsThroughTheServer) {
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    const fs::path content = twoclient::ContentWithNetActor("networked");
    Process server;
    std::string listening;
    const std::string port = testsupport::StartRoomServer(server, VDR_SERVER_EXE, deadline, &listening);
    ASSERT_FALSE(port.empty()) << listening;
    const std::string room = "networked-" + std::to_string(getpid());

    Process host = Process::Spawn({VDR_NETWORKED_PEER_EXE, "host", port, room, content.string()});
    std::string hostOut;
    ASSERT_FALSE(Until(host, "host ready", deadline, hostOut).empty()) << hostOut;
    Process guest = Process::Spawn({VDR_NETWORKED_PEER_EXE, "guest", port, room, content.string()});
    std::string guestOut;
    const std::string hostBolt = Until(host, "bolt detonated at", deadline, hostOut);
    ASSERT_FALSE(hostBolt.empty()) << hostOut;
    EXPECT_EQ(host.Wait(deadline, &hostOut), 0) << hostOut;
    EXPECT_EQ(guest.Wait(deadline, &guestOut), 0) << guestOut;

    EXPECT_NE(guestOut.find("late joiner wears weapon 13 with its mesh"), std::string::npos) << guestOut;
    EXPECT_NE(hostBolt.find(" once"), std::string::npos) << hostBolt;
    EXPECT_NE(guestOut.find(hostBolt), std::string::npos) << "played at the owner's pose\n" << guestOut;
    EXPECT_NE(guestOut.find("held bolt played 1 at 0.000 30.000 30.000, refused"), std::string::npos)
        << guestOut;
    EXPECT_NE(guestOut.find("blade detonations 0"), std::string::npos) << guestOut;
    EXPECT_NE(guestOut.find("new master detonated the bot's orb 1 time and destroyed it"), std::string::npos)
        << guestOut;

    kill(server.pid, SIGTERM);
    EXPECT_EQ(server.Wait(Clock::now() + std::chrono::seconds(10), nullptr), 0);
    fs::remove_all(content);
}

}  // namespace
