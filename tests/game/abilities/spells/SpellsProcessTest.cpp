// The real programs: valdrune-server, two game processes and a bare forging client on 127.0.0.1.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace {

using testsupport::Bound;
using testsupport::Fields;
using testsupport::Process;
using testsupport::ReadUntil;

// The numbers of the line that starts with `prefix`.
std::vector<float> Numbers(const std::string& out, const std::string& prefix) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(prefix + " ", 0) != 0) continue;
        std::istringstream words(line.substr(prefix.size() + 1));
        std::vector<float> v;
        for (float f; words >> f;) v.push_back(f);
        return v;
    }
    return {};
}

void ExpectSamePose(const std::string& hostOut, const std::string& guestOut, const std::string& what) {
    SCOPED_TRACE(what);
    const auto host = Numbers(hostOut, "host " + what), guest = Numbers(guestOut, "guest " + what);
    ASSERT_EQ(host.size(), 6u) << hostOut;
    ASSERT_EQ(guest.size(), 6u) << guestOut;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(host[size_t(i)], guest[size_t(i)], 0.0201f) << "position " << i;  // the message's 1/50
}

// The spells of a bot cast on the master and of the guest's own character replay on the other
// client: their local bullets at the pose sent (the world origin too), the area bullet with its
// transit counted, the networked one made once from its record; the replays outside a use,
// repeated, far off, for the networked spell, for a spell not held and a third client's forgeries
// change nothing and are logged.
TEST(SpellsProcesses, SpellsOfABotAndAPlayerReplayOnTheOtherClientAndBadReplaysChangeNothing) {
    testsupport::PeerRoom room("spells-");
    ASSERT_TRUE(room.ok()) << room.listening;

    Process host = room.Spawn(VDR_SPELLS_PEER_EXE, "host");
    std::string hostOut = ReadUntil(host, Bound(), "joined as");
    ASSERT_NE(hostOut.find("joined as 1"), std::string::npos) << hostOut;
    Process guest = room.Spawn(VDR_SPELLS_PEER_EXE, "guest");
    std::string guestOut = ReadUntil(guest, Bound(), "guest replays");
    Process forger = room.Spawn(VDR_SPELLS_PEER_EXE, "forger");
    std::string forgerOut;
    EXPECT_EQ(forger.Wait(Bound(), &forgerOut), 0) << forgerOut;
    std::string rest;
    EXPECT_EQ(guest.Wait(Bound(), &rest), 0) << guestOut << rest;
    guestOut += rest;
    rest.clear();
    EXPECT_EQ(host.Wait(Bound(), &rest), 0) << hostOut << rest;
    hostOut += rest;

    ExpectSamePose(hostOut, guestOut, "fireball");
    ExpectSamePose(hostOut, guestOut, "origin");
    ExpectSamePose(hostOut, guestOut, "rain");
    ExpectSamePose(hostOut, guestOut, "player");
    const auto origin = Numbers(guestOut, "guest origin");
    ASSERT_EQ(origin.size(), 6u);
    EXPECT_NEAR(std::fabs(origin[0]) + std::fabs(origin[1]) + std::fabs(origin[2]), 0, 0.02f);

    auto replays = Fields(guestOut, "guest replays");
    EXPECT_EQ(replays["fireball"], "2") << guestOut;
    EXPECT_EQ(replays["refused"], "3") << "outside a use, repeated, far off";
    EXPECT_EQ(replays["orbs"], "1") << "the networked orb made once, from its record";
    EXPECT_EQ(replays["orbReplays"], "0");
    EXPECT_EQ(replays["rain"], "1");
    // The message's transit, counted as gone (on loopback it may round to nothing), within the
    // field's 4 s stay.
    const float transit = replays.count("transit") ? std::stof(replays["transit"]) : -1;
    EXPECT_GE(transit, 0);
    EXPECT_LT(transit, 1) << "a moment, not the stay";
    EXPECT_EQ(replays["notHeld"], "1");

    EXPECT_EQ(Fields(forgerOut, "forger")["sent"], "4") << forgerOut;  // on the bot and the guest
    auto forged = Fields(guestOut, "guest forged");
    EXPECT_EQ(forged["accepted"], "0") << guestOut;
    EXPECT_EQ(forged["dropped"], "2");
    // Each client refuses those on the other's character; its own ignore them.
    EXPECT_EQ(Fields(hostOut, "host done")["forged"], "2") << hostOut;

    EXPECT_EQ(room.Stop(), 0);
}

}  // namespace
