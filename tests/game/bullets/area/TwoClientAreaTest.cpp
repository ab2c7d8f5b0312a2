// Networked area bullets between two real client processes through valdrune-server: spikes and a
// field acting on both copies, a copy past its life waiting for its owner's destroy, the active
// time's wire limit, a late copy in its phase, and every copy gone when its owner leaves.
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

TEST(TwoClientAreaBullets, SpikesAndFieldsActOnBothCopiesAndEndWithTheirOwner) {
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    const fs::path content = twoclient::ContentWithNetActor("area-net");
    Process server;
    std::string listening;
    const std::string port = testsupport::StartRoomServer(server, VDR_SERVER_EXE, deadline, &listening);
    ASSERT_FALSE(port.empty()) << listening;
    const std::string room = "area-" + std::to_string(getpid());

    Process host = Process::Spawn({VDR_AREA_PEER_EXE, "host", port, room, content.string()});
    std::string hostOut;
    ASSERT_FALSE(Until(host, "host ready", deadline, hostOut).empty()) << hostOut;
    // The guest joins after the long field was made: its copy is a late one.
    Process guest = Process::Spawn({VDR_AREA_PEER_EXE, "guest", port, room, content.string()});
    std::string guestOut;
    EXPECT_EQ(guest.Wait(deadline, &guestOut), 0) << guestOut;
    EXPECT_EQ(host.Wait(deadline, &hostOut), 0) << hostOut;

    for (const char* line :
         {"late field: active time 327.67, phase Active", "spikes struck 1 on the guest",
          "field struck 1 on the guest", "spikes waited in fade-out until the destroy, gone",
          "owner left: 0 copies after the removal"})
        EXPECT_NE(guestOut.find(line), std::string::npos) << line << "\n" << guestOut;
    for (const char* line : {"spikes struck 1 on the host", "field struck 1 on the host", "host leaving"})
        EXPECT_NE(hostOut.find(line), std::string::npos) << line << "\n" << hostOut;

    kill(server.pid, SIGTERM);
    EXPECT_EQ(server.Wait(Clock::now() + std::chrono::seconds(10), nullptr), 0);
    fs::remove_all(content);
}

}  // namespace
