// Weapons between two real client processes through valdrune-server: each shot of a networked
// staff is one bolt on every client with the values its owner sent, forgeries from the other
// client change nothing on the owner, and the owner's ammunition reaches the copy in either order.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/ChildProcess.h"

namespace {

using testsupport::Bound;
using testsupport::Process;

using testsupport::Fields;
using testsupport::ReadUntil;

// Runs a host and a guest role of the shot peer in one room through a fresh server; both outputs.
struct PairRun {
    std::string host, guest;
};
PairRun RunPair(const std::string& hostRole, const std::string& guestRole, const std::string& roomPrefix) {
    testsupport::PeerRoom room(roomPrefix);
    EXPECT_TRUE(room.ok()) << room.listening;
    if (!room.ok()) return {};
    Process host = room.Spawn(VDR_SHOT_PEER_EXE, hostRole);
    PairRun out;
    out.host = ReadUntil(host, Bound(), "joined as");
    Process guest = room.Spawn(VDR_SHOT_PEER_EXE, guestRole);
    EXPECT_EQ(guest.Wait(Bound(), &out.guest), 0) << out.guest;
    EXPECT_EQ(host.Wait(Bound(), &out.host), 0) << out.host;
    EXPECT_EQ(room.Stop(), 0);
    return out;
}

TEST(NetworkedShots, OneBoltPerShotOnEachClientAndForgeriesChangeNothing) {
    const auto [hostOut, guestOut] = RunPair("host", "guest", "shots-");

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
}

// The owner's ammunition reaches the copy on the other client whether its states arrive before
// the copy's weapons are set up (held, then applied) or after (applied at once).
TEST(NetworkedShots, AmmunitionAgreesWhetherTheStatesOrTheStartComeFirst) {
    const auto [hostOut, guestOut] = RunPair("ammo-host", "ammo-guest", "ammo-");

    auto h = Fields(hostOut, "host");
    auto g = Fields(guestOut, "guest");
    EXPECT_NE(h["start-ammo"], "7") << "the announced count must differ from the start";
    EXPECT_EQ(h["first-ammo"], "7") << hostOut;
    EXPECT_EQ(g["states-first"], "1") << "the states came before the copy's start\n" << guestOut;
    EXPECT_EQ(g["first-ammo"], "7") << guestOut;
    EXPECT_EQ(h["second-ammo"], "4") << hostOut;
    EXPECT_EQ(g["second-ammo"], "4") << guestOut;
    EXPECT_EQ(g["pending"], "0");
}

}  // namespace
