// Mines between two real client processes through valdrune-server: the owner's limit and its
// replacement of overlapped mines reach every copy, only the owner's copy detects and only
// enemies set it off, and detonations forged by another player or sent after the mine acted
// change nothing.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/bullets/TwoClientSupport.h"
#include "tests/support/ChildProcess.h"

namespace {

using testsupport::Bound;
using testsupport::Process;

TEST(TwoClientMines, TheOwnerDecidesAndEveryCopyFollows) {
    testsupport::PeerRoom room("mine-");
    ASSERT_TRUE(room.ok()) << room.listening;
    const std::string content = twoclient::ContentWithNetActor(room.Dir()).string();
    Process host = room.Spawn(VDR_MINE_PEER_EXE, "host", content);
    std::string hostOut;
    ASSERT_FALSE(twoclient::Until(host, "joined", Bound(), hostOut).empty()) << hostOut;
    Process guest = room.Spawn(VDR_MINE_PEER_EXE, "guest", content);
    std::string guestOut;
    EXPECT_EQ(guest.Wait(Bound(), &guestOut), 0) << guestOut;
    EXPECT_EQ(host.Wait(Bound(), &hostOut), 0) << hostOut;

    for (const char* line : {"host: the oldest went off, 4 armed",
                             "host: overlapped own mine went off, beside the guest's armed",
                             "host: own team and neutral on a mine: armed", "host: detected the enemy",
                             "host: late detonation ignored", "host: forged detonation dropped"})
        EXPECT_NE(hostOut.find(line), std::string::npos) << line << "\n" << hostOut;
    for (const char* line :
         {"guest: the oldest went off, 4 armed", "guest: overlapped mine went off, another owner's armed",
          "guest: enemy on the held mine: waits for its owner", "guest: the owner's detonation came",
          "guest: late detonation ignored", "guest: forged detonation dropped"})
        EXPECT_NE(guestOut.find(line), std::string::npos) << line << "\n" << guestOut;
    EXPECT_EQ(room.Stop(), 0);
}

}  // namespace
