// Loot between real game processes through valdrune-server: each client rolls the death for its
// own player's share, nothing about loot goes on the wire, and a death forged by a member that
// does not own the NPC drops nothing anywhere.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ChildProcess.h"

namespace {

using testsupport::Bound;
using testsupport::Fields;
using testsupport::Process;
using testsupport::ReadUntil;

TEST(LootProcesses, EachClientRollsForItsOwnShareAndAForgedDeathDropsNothing) {
    testsupport::PeerRoom room("loot-");
    ASSERT_TRUE(room.ok()) << room.listening;

    std::string hostOut;
    Process host = room.SpawnUntil(VDR_LOOT_PEER_EXE, "host", "joined as", hostOut);
    Process guest = room.Spawn(VDR_LOOT_PEER_EXE, "guest");
    hostOut += ReadUntil(host, Bound(), "host npc");
    ASSERT_NE(hostOut.find("host npc"), std::string::npos) << hostOut;
    Process forger = room.Spawn(VDR_LOOT_PEER_EXE, "forger");

    std::string forgerOut, guestOut;
    EXPECT_EQ(forger.Wait(Bound(), &forgerOut), 0) << forgerOut;
    EXPECT_EQ(guest.Wait(Bound(), &guestOut), 0) << guestOut;
    EXPECT_EQ(host.Wait(Bound(), &hostOut), 0) << hostOut;

    // The forged death: no death and no roll on either; the copy's agent refused it by name (the
    // owner ignores calls about its own actor).
    for (const auto& [out, prefix] :
         {std::pair{hostOut, "host forged"}, std::pair{guestOut, "guest forged"}}) {
        auto f = Fields(out, prefix);
        EXPECT_EQ(f["dead"], "0") << out;
        EXPECT_EQ(f["drops"], "0") << out;
        EXPECT_EQ(f["coins"], "0") << out;
    }
    EXPECT_EQ(Fields(guestOut, "guest forged")["dropped"], "1") << guestOut;

    // The real death, rolled once on each client for that client's player: the host's player made
    // the kill (share 1, in 600ths), the guest's player a third of the damage (half of it, 1/6).
    auto hostRoll = Fields(hostOut, "host rolled");
    auto guestRoll = Fields(guestOut, "guest rolled");
    EXPECT_EQ(hostRoll["drops"], "1") << hostOut;
    EXPECT_EQ(hostRoll["share"], "600") << hostOut;
    EXPECT_EQ(guestRoll["drops"], "1") << guestOut;
    EXPECT_EQ(guestRoll["share"], "100") << guestOut;
    EXPECT_EQ(guestRoll["aliveAfterHits"], "1") << "a copy dies only when its owner says so";
    ASSERT_FALSE(hostRoll["piles"].empty());
    EXPECT_GE(std::stoi(hostRoll["piles"]), 1);
    EXPECT_EQ(hostRoll["coins"], hostRoll["piles"]) << hostOut;
    EXPECT_EQ(guestRoll["coins"], guestRoll["piles"]) << guestOut;

    // What a third member heard of it: the death, no object and no call about loot.
    auto wire = Fields(forgerOut, "forger saw");
    EXPECT_EQ(wire["calls"], "ActorDeathRPC") << forgerOut;
    EXPECT_EQ(wire["made"], "0") << forgerOut;
    EXPECT_EQ(wire["loot"], "none") << forgerOut;
    EXPECT_EQ(room.Stop(), 0);
}

}  // namespace
