// A deathmatch between real game clients through the real room server, each its own process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "tests/support/ChildProcess.h"

namespace {

using testsupport::Bound;
using testsupport::Clock;
using testsupport::Process;

// Reads lines into `out` until one holds `part` (true) or the deadline passes.
bool ReadUntil(Process& p, const std::string& part, Clock::time_point deadline, std::string& out) {
    for (std::string line; !(line = p.ReadLine(deadline)).empty();) {
        out += line + "\n";
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

// The number after `key` in `text`; -1000 when it is not there.
double NumberAfter(const std::string& text, const std::string& key) {
    const auto at = text.find(key);
    return at == std::string::npos ? -1000 : std::atof(text.c_str() + at + key.size());
}

TEST(TwoClientMatchTest, ForgeriesAreRefusedTheWinnerIsPaidALateJoinerSeesTheEndAndTheNewMasterCountsOn) {
    testsupport::PeerRoom room("match-");
    ASSERT_TRUE(room.ok()) << room.listening;

    Process host = room.Spawn(VDR_MATCH_PEER_EXE, "host");
    std::string hostOut, guestOut, lateOut;
    ASSERT_TRUE(ReadUntil(host, "ready as player", Bound(), hostOut)) << hostOut;
    Process guest = room.Spawn(VDR_MATCH_PEER_EXE, "guest");
    ASSERT_TRUE(ReadUntil(guest, "game over, won", Bound(), guestOut)) << guestOut << hostOut;
    Process late = room.Spawn(VDR_MATCH_PEER_EXE, "late");
    EXPECT_EQ(late.Wait(Bound(), &lateOut), 0) << lateOut;
    EXPECT_EQ(guest.Wait(Bound(), &guestOut), 0) << guestOut;
    EXPECT_EQ(host.Wait(Bound(), &hostOut), 0) << hostOut;

    // The host's counter put its whole record (flags 31) on the wire first, then only changes; a
    // counter that starts meanwhile (the guest's) asks for the whole record once more.
    EXPECT_TRUE(std::regex_search(hostOut, std::regex("counter writes 31( 31)? 0"))) << hostOut;
    EXPECT_NE(guestOut.find("host counter 'host' active"), std::string::npos) << guestOut;
    // Forged game over, forged points and forged counter data were all refused on the host.
    EXPECT_NE(
        hostOut.find("own score 0, refused counters 2, forged game over refused 1, forged score refused 1"),
        std::string::npos)
        << hostOut;
    // The guest's kills reached the host's win test; the winner was paid for first place of two.
    EXPECT_NE(guestOut.find("game over, won 1, reward 10"), std::string::npos) << guestOut;
    // The late joiner learnt of the end from the stream alone: no game-over call, no reward.
    EXPECT_NE(lateOut.find("game over seen; handled 0, balance 0"), std::string::npos) << lateOut;
    // The new master restarts the countdown from the value the old one streamed. That value is at
    // most one send interval older than the old master's when it left: in whole seconds, the
    // second it showed or the one before.
    const double streamed = NumberAfter(guestOut, "streamed restart ");
    const double countdown = NumberAfter(guestOut, "countdown ");
    const double left = NumberAfter(hostOut, "leaving with restart in ");
    EXPECT_GT(streamed, 0) << guestOut;
    EXPECT_LT(streamed, 10) << guestOut;
    EXPECT_GE(streamed, left) << hostOut << guestOut;
    EXPECT_LE(streamed, left + 1) << hostOut << guestOut;
    // The write that came in the same read as the hand-over is one the guest's report never saw
    // before it: the countdown goes on from that one or the one before, a whole second apart.
    EXPECT_LE(countdown, streamed) << guestOut;
    EXPECT_GT(countdown, streamed - 1 - 0.1) << guestOut;
    EXPECT_NE(guestOut.find("driving 1"), std::string::npos) << guestOut;

    EXPECT_EQ(room.Stop(), 0);
}

// The guest's last counts have not streamed when the match ends: the host's board takes them
// from the guest's final word all the same, holds its kills to those it saw credited, and
// nothing sent after that word (another record, a word forged for another's counter) moves it.
TEST(TwoClientMatchTest, EveryBoardTakesEachOwnersFinalCountsWhateverItsStreamLastSaid) {
    testsupport::PeerRoom room("final-");
    ASSERT_TRUE(room.ok()) << room.listening;
    Process host = room.Spawn(VDR_MATCH_PEER_EXE, "host");
    std::string hostOut, guestOut;
    ASSERT_TRUE(ReadUntil(host, "ready as player", Bound(), hostOut)) << hostOut;
    Process guest = room.Spawn(VDR_MATCH_PEER_EXE, "guest");
    EXPECT_EQ(guest.Wait(Bound(), &guestOut), 0) << guestOut << hostOut;
    EXPECT_EQ(host.Wait(Bound(), &hostOut), 0) << hostOut;

    EXPECT_NE(hostOut.find("before game over: guest score 5\n"), std::string::npos) << hostOut;
    EXPECT_NE(guestOut.find("own counts at game over: score 42, final 1"), std::string::npos) << guestOut;
    EXPECT_NE(hostOut.find("board final: guest score 42, kills 0, deaths 3, level 2"), std::string::npos)
        << hostOut;
    EXPECT_NE(guestOut.find("own score after game over 99"), std::string::npos) << guestOut;
    EXPECT_NE(hostOut.find("after the final word: guest score 42, own score 30, forged final refused 1"),
              std::string::npos)
        << hostOut;
    EXPECT_EQ(room.Stop(), 0);
}

}  // namespace
