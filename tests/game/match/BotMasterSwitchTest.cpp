// The bots survive a master switch: two game processes through the real room server; the host
// fills its room with bots and leaves, and the guest, now master, carries on with the same bots.
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace {

using testsupport::Bound;
using testsupport::Process;

// The "<tag> ..." lines of a process's output, the tag cut off.
std::vector<std::string> Lines(const std::string& out, const std::string& tag) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(tag + " ", 0) == 0) lines.push_back(line.substr(tag.size() + 1));
    return lines;
}

TEST(BotMasterSwitchTest, TheNewMasterKeepsEveryBotsNameLevelSetAndScore) {
    testsupport::PeerRoom room("bots-");
    ASSERT_TRUE(room.ok()) << room.listening;
    Process host = room.Spawn(VDR_BOT_PEER_EXE, "host");
    ASSERT_EQ(host.ReadLine(Bound()).rfind("joined as", 0), 0u);
    Process guest = room.Spawn(VDR_BOT_PEER_EXE, "guest");

    std::string hostOut, guestOut;
    EXPECT_EQ(host.Wait(Bound(), &hostOut), 0) << hostOut;
    EXPECT_EQ(guest.Wait(Bound(), &guestOut), 0) << guestOut;
    const auto hosted = Lines(hostOut, "host");
    const auto before = Lines(guestOut, "before");
    const auto after = Lines(guestOut, "after");
    ASSERT_EQ(hosted.size(), 4u) << hostOut;
    EXPECT_EQ(before, hosted);  // the guest saw what the host made, scores included
    ASSERT_EQ(after.size(), 4u) << guestOut;
    for (std::size_t i = 0; i < 4; ++i) {
        // Everything but the active flag is as it was: the new master switched one more bot on.
        EXPECT_EQ(after[i].substr(0, after[i].rfind(' ')), hosted[i].substr(0, hosted[i].rfind(' '))) << i;
    }
    EXPECT_NE(hosted[0].find("机器人 1"), std::string::npos);
    EXPECT_EQ(after[2].back(), '1');

    EXPECT_EQ(room.Stop(), 0);
}

}  // namespace
