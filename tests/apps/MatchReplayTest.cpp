// One seed gives one match, whatever ran before it in the process: a seeded bot match played, a
// different match after it in a clean world, then the first seed again, gives the same kill feed
// and the same final table. What one match leaves behind (a static, a pool, a cache) shows here.
#include <gtest/gtest.h>

#include <string>

#include "apps/valdrune/OfflineMatch.h"
#include "platform/engine/math/Random.h"
#include "tests/support/OfflineMatchCase.h"

namespace {

using namespace VDR::runner;
using testsupport::MatchCase;

struct Replay {
    MatchCase match;    // played first and last
    MatchCase between;  // played in the middle
    int seed;
};

void PrintTo(const Replay& r, std::ostream* os) {
    testsupport::PrintTo(r.match, os);
    *os << ", seed " << r.seed << ", after ";
    testsupport::PrintTo(r.between, os);
}

class MatchReplayTest : public testsupport::MatchFromMenu, public ::testing::WithParamInterface<Replay> {
protected:
    // The feed and the table of one match from the menu to its game over, on the runner's bots.
    std::string Play(const MatchCase& c, int seed) {
        engine::Random::InitState(seed);
        MatchSetup setup;
        EXPECT_TRUE(ReadyMatch(c, setup));
        if (!setup.mode) return "no match";
        OfflineMatch match(setup);
        if (!match.Start()) return "no start: " + match.error();
        match.RunUntilGameOver(600);
        std::string out;
        for (const KillLine& k : match.feed()) out += OfflineMatch::FormatKill(k);
        return out + OfflineMatch::FormatEnd(match.ReadEnd());
    }
};

TEST_P(MatchReplayTest, TheSameSeedPlaysTheSameMatchAfterAnother) {
    const Replay& r = GetParam();
    const std::string first = Play(r.match, r.seed);
    ASSERT_NE(first.find("winner:"), std::string::npos) << first;
    ASSERT_EQ(first.find("time limit"), std::string::npos) << first;
    StartAfresh();
    const std::string between = Play(r.between, r.seed + 1);
    ASSERT_NE(between.find("winner:"), std::string::npos) << between;
    StartAfresh();
    EXPECT_EQ(Play(r.match, r.seed), first);
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, MatchReplayTest,
    ::testing::Values(Replay{{"deathmatch", "frostpeak", 10}, {"deathmatch", "colosseum", 10}, 7},
                      Replay{{"team-deathmatch", "colosseum", 4}, {"domination", "frostpeak", 15}, 3},
                      Replay{{"domination", "frostpeak", 15}, {"waves", "colosseum", 2}, 5}));

}  // namespace
