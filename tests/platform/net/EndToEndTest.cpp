// The real programs: valdrune-server as its own process and two client processes, on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace {

using testsupport::Clock;
using testsupport::Process;

TEST(EndToEnd, ServerAndTwoClientProcesses) {
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    Process server;
    std::string listening;
    const std::string port = testsupport::StartRoomServer(server, VDR_SERVER_EXE, deadline, &listening);
    ASSERT_FALSE(port.empty()) << listening;

    const std::string room = "e2e-" + std::to_string(getpid());
    Process host = Process::Spawn({VDR_E2E_CLIENT_EXE, "host", port, room});
    ASSERT_EQ(host.ReadLine(deadline), "ready");
    Process guest = Process::Spawn({VDR_E2E_CLIENT_EXE, "guest", port, room});

    EXPECT_EQ(guest.Wait(deadline), 0) << guest.ReadLine(Clock::now() + std::chrono::seconds(1));
    EXPECT_EQ(host.Wait(deadline), 0) << host.ReadLine(Clock::now() + std::chrono::seconds(1));

    kill(server.pid, SIGTERM);
    EXPECT_EQ(server.Wait(Clock::now() + std::chrono::seconds(10)), 0)
        << "server did not stop cleanly on SIGTERM";
}

}  // namespace
