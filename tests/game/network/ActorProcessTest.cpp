// The real programs: valdrune-server, two game processes and a bare forging client on 127.0.0.1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "tests/game/network/ForgedCalls.h"
#include "tests/support/ChildProcess.h"

namespace {

using testsupport::Bound;
using testsupport::Process;

using testsupport::Fields;
using testsupport::ReadUntil;

TEST(ActorProcesses, CharactersAgreeForgeriesChangeNothingAndTheMastersBotsPassOn) {
    testsupport::PeerRoom room("actors-");
    ASSERT_TRUE(room.ok()) << room.listening;

    std::string hostOut;
    Process host = room.SpawnUntil(VDR_ACTOR_PEER_EXE, "host", "joined as", hostOut);
    ASSERT_NE(hostOut.find("joined as 1"), std::string::npos) << hostOut;
    Process guest = room.Spawn(VDR_ACTOR_PEER_EXE, "guest");
    hostOut += ReadUntil(host, Bound(), "host guest");
    std::string guestOut = ReadUntil(guest, Bound(), "guest bot");
    Process forger = room.Spawn(VDR_ACTOR_PEER_EXE, "forger");
    std::string forgerOut;
    EXPECT_EQ(forger.Wait(Bound(), &forgerOut), 0) << forgerOut;
    EXPECT_EQ(host.Wait(Bound(), &hostOut), 0) << hostOut;
    EXPECT_EQ(guest.Wait(Bound(), &guestOut), 0) << guestOut;

    // The bot as its owner set it and as the guest saw it.
    auto hostBot = Fields(hostOut, "host bot");
    auto guestBot = Fields(guestOut, "guest bot");
    for (const char* key : {"health", "team", "weapon", "player"})
        EXPECT_EQ(guestBot[key], hostBot[key]) << key;
    EXPECT_NEAR(std::stod(guestBot["yaw"]), std::stod(hostBot["yaw"]), 1.5);
    EXPECT_EQ(guestBot["effects"], "1");
    EXPECT_EQ(guestBot["jumps"], "1");
    EXPECT_EQ(guestBot["abilities"], "1");
    EXPECT_EQ(guestBot["shots"], "1");
    // The guest's character as the host saw it: its owner's id, not what its record claimed.
    auto hostGuest = Fields(hostOut, "host guest");
    EXPECT_EQ(hostGuest["weapon"], "12");
    EXPECT_NE(hostGuest["player"], "-1000000");
    EXPECT_NE(hostGuest["team"], "5");

    // Forgeries: every call on both characters dropped where they are copies; the forged record
    // became the forger's own character, with none of the identity it claimed.
    const int calls = static_cast<int>(nettest::ForgedActorCalls(1).size());
    EXPECT_EQ(Fields(forgerOut, "forger")["sent"], std::to_string(2 * calls)) << forgerOut;
    auto forged = Fields(hostOut, "host forged");
    EXPECT_NE(forged["player"], "-1000000") << hostOut;
    EXPECT_NE(forged["team"], "9");
    EXPECT_EQ(forged["human"], "1");
    auto guestAfter = Fields(guestOut, "guest after");
    EXPECT_EQ(guestAfter["dead"], "0");
    EXPECT_EQ(guestAfter["unchanged"], "1");
    EXPECT_GE(std::stoi(guestAfter["dropped"]), calls) << guestOut;
    EXPECT_GE(std::stoi(Fields(hostOut, "host after")["dropped"]), calls) << hostOut;

    // The guest's character, asked to die twice by its owner, died once on the host and went away.
    auto death = Fields(hostOut, "host death");
    EXPECT_EQ(death["gone"], "1") << hostOut;
    EXPECT_EQ(death["deaths"], "1") << hostOut;

    // The master quit: the guest controls the bot, with no pose left from its time as a copy.
    auto took = Fields(guestOut, "guest took");
    EXPECT_EQ(took["buffer"], "0") << guestOut;

    EXPECT_EQ(room.Stop(), 0);
}

}  // namespace
