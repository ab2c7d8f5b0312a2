// The real programs: valdrune-server as its own process and two client processes, on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace {

using testsupport::Bound;
using testsupport::Process;

TEST(EndToEnd, ServerAndTwoClientProcesses) {
    testsupport::PeerRoom room("e2e-");
    ASSERT_TRUE(room.ok()) << room.listening;
    Process host = Process::Spawn({VDR_E2E_CLIENT_EXE, "host", room.port, room.name});
    // The guest is spawned only once the host has printed its ready line, so the two processes
    // start in a fixed order.
    ASSERT_EQ(host.ReadLine(Bound()), "ready");
    Process guest = Process::Spawn({VDR_E2E_CLIENT_EXE, "guest", room.port, room.name});

    std::string guestOut, hostOut;
    // Both clients must exit before the server is stopped; a nonzero exit prints the output that
    // client left.
    EXPECT_EQ(guest.Wait(Bound(), &guestOut), 0) << guestOut;
    EXPECT_EQ(host.Wait(Bound(), &hostOut), 0) << hostOut;
    EXPECT_EQ(room.Stop(), 0) << "server did not stop cleanly on SIGTERM";
}

}  // namespace
