// The game manager in a real room: two game processes through the room server play the shipped
// Colosseum; the master's start clears the room and has the other reload once, forgeries are
// refused, and leaving, a master switch and a master's pause go as the room's events say.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <string>

#include "tests/support/ChildProcess.h"

namespace {

using testsupport::Bound;
using testsupport::Fields;
using testsupport::Process;

TEST(GameManagerRoomTest, MasterStartReloadsTheOtherOnceForgeriesAreRefusedAndEveryExitEndsInTheMenu) {
    testsupport::PeerRoom room("gm-");
    ASSERT_TRUE(room.ok()) << room.listening;
    Process host = room.Spawn(VDR_GM_PEER_EXE, "host");
    ASSERT_EQ(host.ReadLine(Bound()).rfind("joined as", 0), 0u);
    Process guest = room.Spawn(VDR_GM_PEER_EXE, "guest");

    std::string hostOut, guestOut;
    EXPECT_EQ(host.Wait(Bound(), &hostOut), 0) << hostOut;
    EXPECT_EQ(guest.Wait(Bound(), &guestOut), 0) << guestOut;

    // The master's start: its director and bots; the other client reloads exactly once.
    auto started = Fields(hostOut, "started");
    EXPECT_EQ(started["master"], "1") << hostOut;
    EXPECT_EQ(started["bots"], "1");
    auto reloaded = Fields(guestOut, "reloaded");
    EXPECT_EQ(reloaded["calls"], "1") << guestOut;
    EXPECT_EQ(reloaded["loads"], "1");
    EXPECT_EQ(reloaded["master"], "0");
    EXPECT_EQ(reloaded["queue"], "1");

    // A reload from a non-master and a team 7 change nothing on the master; reloads of a scene
    // that is not the room's change nothing on the other; play goes on.
    auto refused = Fields(hostOut, "refused");
    EXPECT_EQ(refused["reload"], "1") << hostOut;
    EXPECT_TRUE(refused["team"] == "0" || refused["team"] == "1") << hostOut;
    EXPECT_EQ(refused["scene"], "ArenaColosseum");
    EXPECT_EQ(refused["director"], "1");
    auto scenes = Fields(guestOut, "refused");
    EXPECT_EQ(scenes["scenes"], "2") << guestOut;
    EXPECT_EQ(scenes["scene"], "ArenaColosseum");
    EXPECT_EQ(scenes["queue"], "1");
    EXPECT_EQ(scenes["same"], "1");

    // The master leaves for the menu; the other takes the bots without a second fill and lowers
    // the room's 10 to the scene's 8; its pause online ends in the menu, which tells why and
    // consumes the stored reason.
    EXPECT_EQ(Fields(hostOut, "left")["menu"], "1") << hostOut;
    auto master = Fields(guestOut, "master");
    EXPECT_EQ(master["bots"], "1") << guestOut;
    EXPECT_NE(master["before"], "0");
    EXPECT_EQ(master["after"], master["before"]);
    EXPECT_EQ(master["limit"], "8");
    auto paused = Fields(guestOut, "paused");
    EXPECT_EQ(paused["notice"], "1") << guestOut;
    EXPECT_EQ(paused["reason"], "0");
    EXPECT_EQ(paused["menu"], "1");

    EXPECT_EQ(room.Stop(), 0);
}

}  // namespace
