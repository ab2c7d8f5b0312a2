// The kick-vote panel across the room server: the master opens it on the others with a long name
// holding markup, which shows literally and cut; counts change it only while it is open; the same
// calls from a client that is not the master open and change nothing.
#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"

namespace {

using testsupport::Bound;
using testsupport::Fields;
using testsupport::Process;

TEST(KickVoteRoomTest, OnlyTheMastersVoteOpensShowsTheNameLiterallyAndCountsWhileOpen) {
    testsupport::PeerRoom room("kv-");
    ASSERT_TRUE(room.ok()) << room.listening;
    Process host = room.Spawn(VDR_KICKVOTE_PEER_EXE, "host");
    ASSERT_EQ(host.ReadLine(Bound()).rfind("joined as", 0), 0u);
    Process guest = room.Spawn(VDR_KICKVOTE_PEER_EXE, "guest");
    ASSERT_EQ(guest.ReadLine(Bound()).rfind("joined as", 0), 0u);
    Process forger = room.Spawn(VDR_KICKVOTE_PEER_EXE, "forger");

    std::string hostOut, guestOut, forgerOut;
    EXPECT_EQ(forger.Wait(Bound(), &forgerOut), 0) << forgerOut;
    EXPECT_EQ(guest.Wait(Bound(), &guestOut), 0) << guestOut;
    EXPECT_EQ(host.Wait(Bound(), &hostOut), 0) << hostOut;

    auto forged = Fields(guestOut, "forged");
    EXPECT_EQ(forged["open"], "0") << guestOut;
    EXPECT_EQ(forged["count"], "-");
    auto request = Fields(guestOut, "request");
    EXPECT_EQ(request["literal"], "1") << guestOut;
    EXPECT_EQ(request["plain"], "1");
    EXPECT_EQ(request["count"], "(3)");
    EXPECT_EQ(Fields(guestOut, "voted")["open"], "0");
    auto late = Fields(guestOut, "late");
    EXPECT_EQ(late["open"], "0");
    EXPECT_EQ(late["count"], "(0)") << "a count for a closed panel changes nothing";
    EXPECT_EQ(Fields(hostOut, "host")["replies"], "1") << hostOut;
    EXPECT_EQ(room.Stop(), 0);
}

}  // namespace
