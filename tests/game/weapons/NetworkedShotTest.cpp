// A networked staff between two real client processes through valdrune-server: each shot is one
// bolt on every client with the values its owner sent, and forgeries from the other client change
// nothing on the owner.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/ChildProcess.h"

namespace {

using testsupport::Clock;
using testsupport::Process;

// "key value key value..." after the line's prefix, as a map.
std::map<std::string, std::string> Fields(const std::string& out, const std::string& prefix) {
    std::map<std::string, std::string> f;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(prefix + " ", 0) != 0) continue;
        std::istringstream words(line.substr(prefix.size() + 1));
        for (std::string k, v; words >> k >> v;) f[k] = v;
    }
    return f;
}

std::string Lines(Process& p, Clock::time_point deadline, const std::string& until) {
    std::string out;
    for (std::string line; !(line = p.ReadLine(deadline)).empty();) {
        out += line + "\n";
        if (line.find(until) != std::string::npos) break;
    }
    return out;
}

TEST(NetworkedShots, OneBoltPerShotOnEachClientAndForgeriesChangeNothing) {
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    Process server = Process::Spawn({VDR_SERVER_EXE, "--address", "127.0.0.1", "--port", "0"});
    ASSERT_GT(server.pid, 0);
    const std::string listening = server.ReadLine(deadline);
    const std::string prefix = "listening on 127.0.0.1:";
    ASSERT_EQ(listening.rfind(prefix, 0), 0u) << listening;
    const std::string port = listening.substr(prefix.size());
    const std::string room = "shots-" + std::to_string(getpid());
    char dirA[] = "/tmp/vdr-shot-a-XXXXXX", dirB[] = "/tmp/vdr-shot-b-XXXXXX";
    ASSERT_TRUE(mkdtemp(dirA) && mkdtemp(dirB));

    Process host = Process::Spawn({VDR_SHOT_PEER_EXE, "host", port, room, dirA});
    std::string hostOut = Lines(host, deadline, "joined as");
    Process guest = Process::Spawn({VDR_SHOT_PEER_EXE, "guest", port, room, dirB});
    std::string guestOut;
    EXPECT_EQ(guest.Wait(deadline, &guestOut), 0) << guestOut;
    std::string rest;
    EXPECT_EQ(host.Wait(deadline, &rest), 0) << hostOut << rest;
    hostOut += rest;

    // The weapon's own shot, then the agent's with fractional values: whole points, force in tenths.
    auto h = Fields(hostOut, "host");
    auto g = Fields(guestOut, "guest");
    EXPECT_EQ(h["shots"], "2") << hostOut;
    EXPECT_EQ(g["shots"], "2") << guestOut;
    EXPECT_EQ(g["values"], h["values"]);
    // The staff's damage is its item's under the owner's stats, whole on the wire.
    EXPECT_EQ(h["values"], h["weapon"] + "/2.5,29/2.5");
    EXPECT_EQ(g["done-shots"], "2") << guestOut;

    EXPECT_EQ(h["after-shots"], "2") << hostOut;
    EXPECT_EQ(h["forged-inert"], "1");
    EXPECT_EQ(h["unchanged"], "1");

    kill(server.pid, SIGTERM);
    EXPECT_EQ(server.Wait(Clock::now() + std::chrono::seconds(10), nullptr), 0);
}

}  // namespace
