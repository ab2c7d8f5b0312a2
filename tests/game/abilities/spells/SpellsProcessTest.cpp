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

enum Compared { kPosition = 1, kFacing = 2 };

// The position and/or the facing a line gives on each client.
void ExpectSamePose(const std::string& hostOut, const std::string& guestOut, const std::string& what,
                    int compared = kPosition) {
    SCOPED_TRACE(what);
    const auto host = Numbers(hostOut, "host " + what), guest = Numbers(guestOut, "guest " + what);
    ASSERT_EQ(host.size(), 6u) << hostOut;
    ASSERT_EQ(guest.size(), 6u) << guestOut;
    if (compared & kPosition) {
        for (int i = 0; i < 3; ++i)  // the message's 1/50
            EXPECT_NEAR(host[size_t(i)], guest[size_t(i)], 0.0201f) << "position " << i;
    }
    if (compared & kFacing) {
        for (int i = 3; i < 6; ++i)
            EXPECT_NEAR(host[size_t(i)], guest[size_t(i)], 0.01f) << "forward " << i - 3;
    }
}

// The yaw, in degrees, of the forward a line gives.
float Heading(const std::vector<float>& pose) {
    return std::atan2(pose[3], pose[5]) * 180 / 3.14159265f;
}

// The spells of a bot cast on the master and of the guest's own character replay on the other
// client: their local bullets at the pose sent (the world origin too), the fireball pitched with
// its barrel, the area bullet with its transit counted, the networked orb made once from its
// record along the bot's facing whatever its barrel's pitch, the navmesh-only bullet snapped onto
// the mesh and turned to the bot's client's camera rig, not to the bot; the replays outside a use,
// repeated, far off, for the networked spell, for a spell not held and a third client's forgeries
// change nothing and are logged.
TEST(SpellsProcesses, SpellsOfABotAndAPlayerReplayOnTheOtherClientAndBadReplaysChangeNothing) {
    testsupport::PeerRoom room("spells-");
    ASSERT_TRUE(room.ok()) << room.listening;

    std::string hostOut;
    Process host = room.SpawnUntil(VDR_SPELLS_PEER_EXE, "host", "joined as", hostOut);
    ASSERT_NE(hostOut.find("joined as 1"), std::string::npos) << hostOut;
    std::string guestOut;
    Process guest = room.SpawnUntil(VDR_SPELLS_PEER_EXE, "guest", "guest replays", guestOut);
    Process forger = room.Spawn(VDR_SPELLS_PEER_EXE, "forger");
    std::string forgerOut;
    EXPECT_EQ(forger.Wait(Bound(), &forgerOut), 0) << forgerOut;
    EXPECT_EQ(guest.Wait(Bound(), &guestOut), 0) << guestOut;
    EXPECT_EQ(host.Wait(Bound(), &hostOut), 0) << hostOut;

    ExpectSamePose(hostOut, guestOut, "fireball", kPosition | kFacing);
    ExpectSamePose(hostOut, guestOut, "origin", kPosition | kFacing);
    ExpectSamePose(hostOut, guestOut, "rain");
    ExpectSamePose(hostOut, guestOut, "player");
    const auto origin = Numbers(guestOut, "guest origin");
    ASSERT_EQ(origin.size(), 6u);
    EXPECT_NEAR(std::fabs(origin[0]) + std::fabs(origin[1]) + std::fabs(origin[2]), 0, 0.02f);

    // The barrel pitched 30 degrees down: the local fireball follows it, the networked orb, which
    // ignores the barrel's pitch, the bot's facing (yaw -90), on both clients.
    const auto bot = Numbers(hostOut, "host bot"), fireball = Numbers(hostOut, "host fireball");
    ASSERT_EQ(bot.size(), 6u) << hostOut;
    ASSERT_EQ(fireball.size(), 6u);
    EXPECT_NEAR(fireball[4], -0.5f, 0.01f) << "pitched 30 degrees down";
    EXPECT_NEAR(Heading(fireball), -90, 0.5f);
    ExpectSamePose(hostOut, guestOut, "orb", kFacing);  // seen here a frame into its flight
    const auto orb = Numbers(hostOut, "host orb");
    ASSERT_EQ(orb.size(), 6u);
    for (int i = 3; i < 6; ++i) EXPECT_NEAR(orb[size_t(i)], bot[size_t(i)], 0.01f) << "forward " << i - 3;

    // The navmesh-only bullet: 25 out along the bot's facing, snapped 3.5 on to the mesh's edge,
    // turned to the bot's heading (-90), not to this client's camera rig (40): a bot's spell never
    // follows where a display looks, on both clients.
    ExpectSamePose(hostOut, guestOut, "frost", kPosition | kFacing);
    const auto frost = Numbers(hostOut, "host frost"), aim = Numbers(hostOut, "host frostAim");
    ASSERT_EQ(frost.size(), 6u);
    ASSERT_EQ(aim.size(), 6u);
    EXPECT_NEAR(aim[0], -25.5f, 0.3f) << "on the mesh, not at the aimed -22";
    EXPECT_NEAR(Heading(aim), -90, 0.5f);
    EXPECT_NEAR(Heading(frost), -90, 0.5f);
    EXPECT_NEAR(frost[1], aim[1] + 1, 0.05f) << "spawned 1 above the ground point";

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
