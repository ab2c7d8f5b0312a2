// The server's ladder back from a backed-up socket and its seating rate, step by step with the
// time handed in.
#include <gtest/gtest.h>

#include <vector>

#include "platform/net/transport/Admission.h"

namespace net {
namespace {

using Level = Admission::Level;
constexpr uint32_t kBuffer = 1 << 20;

struct Look {
    uint32_t queued;
    bool dropped;
    Level expected;
};

TEST(Admission, TheLadderIsClimbedAsTheSocketFillsAndComesDownInOrderAsItDrains) {
    Admission a;
    const std::vector<Look> looks = {
        {0, false, Level::Normal},
        {kBuffer / 16 - 1, false, Level::Normal},
        {kBuffer / 16, false, Level::ShedStates},
        {kBuffer / 8, false, Level::ShedPings},
        {kBuffer / 4, false, Level::Closed},
        // Each step is left under half of where it was entered, one at a time.
        {kBuffer / 8, false, Level::Closed},
        {kBuffer / 8 - 1, false, Level::ShedPings},
        {kBuffer / 16, false, Level::ShedPings},
        {kBuffer / 16 - 1, false, Level::ShedStates},
        {kBuffer / 32, false, Level::ShedStates},
        {kBuffer / 32 - 1, false, Level::Normal},
        // A socket that empties at once comes all the way down.
        {kBuffer / 4, false, Level::Closed},
        {0, false, Level::Normal},
        // Back up again, straight to the step its fill says.
        {kBuffer / 8, false, Level::ShedPings},
    };
    double now = 1;
    for (const Look& look : looks) {
        a.Fill(look.queued, kBuffer, look.dropped, now += 0.01);
        EXPECT_EQ(a.Current(), look.expected) << look.queued << " of " << kBuffer;
    }
}

// Closed, newcomers are seated only at the trickle's rate, never at the full one: a real client
// among a flood of proven connects still gets in.
TEST(Admission, AKernelDropClosesToNewcomersUntilItIsPastAndTheSocketHasDrained) {
    Admission::Settings s;
    s.saturatedSeconds = 2;
    s.closedRate = 20, s.window = 0.1;  // a burst of 2, then one per 50 ms
    Admission a(s);
    const auto seatedOf = [&](double t, int tries) {
        int seated = 0;
        for (int i = 0; i < tries; ++i) seated += a.Seat(t);
        return seated;
    };
    a.Fill(0, kBuffer, true, 10);
    EXPECT_EQ(a.Current(), Level::Closed);
    EXPECT_TRUE(a.Scarce(10));
    EXPECT_EQ(seatedOf(10, 50), 2) << "the trickle's burst, not the full rate's";
    EXPECT_FALSE(a.Seat(10.01));
    EXPECT_TRUE(a.Seat(10.06));
    a.Fill(0, kBuffer, false, 11.9);
    EXPECT_EQ(a.Current(), Level::Closed) << "within the time a drop keeps newcomers out";
    EXPECT_EQ(seatedOf(11.9, 50), 2);
    a.Fill(kBuffer / 8, kBuffer, false, 12.1);
    EXPECT_EQ(a.Current(), Level::Closed) << "past it, but the socket still holds a backlog";
    EXPECT_LE(seatedOf(12.1, 50), 2);
    a.Fill(0, kBuffer, false, 12.2);
    EXPECT_EQ(a.Current(), Level::Normal);
    EXPECT_GT(seatedOf(12.2, 50), 2) << "open again, at the full rate";
}

// A newcomer that may wait takes a seat only while more than its share is left for the rest.
TEST(Admission, ANewcomerThatMayWaitLeavesItsShareOfTheSeats) {
    Admission::Settings s;
    s.closedRate = 40, s.window = 0.1;  // a burst of 4 while closed
    Admission a(s);
    a.Fill(0, kBuffer, true, 10);
    EXPECT_TRUE(a.Seat(10, 0.5));
    EXPECT_TRUE(a.Seat(10, 0.5));
    EXPECT_FALSE(a.Seat(10, 0.5)) << "two of the four left for those that may not wait";
    EXPECT_TRUE(a.Seat(10));
    EXPECT_TRUE(a.Seat(10));
    EXPECT_FALSE(a.Seat(10));
}

// Ticks of `work` seconds every `period`, from `from` for `seconds`.
double RunTicks(Admission& a, double from, double seconds, double period, double work) {
    double t = from;
    for (; t < from + seconds; t += period) a.Tick(t, t + work);
    return t;
}

TEST(Admission, SeatingSlowsWhileTheTicksTakeTheirTimeAndGrowsBackWhenTheyLeaveRoom) {
    Admission::Settings s;
    s.firstRate = 1000, s.minRate = 20, s.maxRate = 1000, s.rateStep = 100, s.window = 0.1;
    s.busyHigh = 0.9, s.busyLow = 0.75;
    Admission a(s);
    double t = RunTicks(a, 1, 1, 0.002, 0.0019);  // 95% of the time at work
    EXPECT_DOUBLE_EQ(a.Rate(), 20) << "halved each window, down to the least";
    EXPECT_GT(a.Busy(), 0.9);
    // Past the rate, newcomers wait: at most the window's burst at once, then one per 1/rate.
    int seated = 0;
    for (int i = 0; i < 10; ++i) seated += a.Seat(t);
    EXPECT_EQ(seated, 2);
    EXPECT_FALSE(a.Seat(t + 0.01));
    EXPECT_TRUE(a.Seat(t + 0.06));
    t = RunTicks(a, t, 0.55, 0.002, 0.0005);  // a quarter of the time
    EXPECT_GE(a.Rate(), 20 + 4 * 100) << "one step a window";
    EXPECT_LE(a.Rate(), 20 + 5 * 100);
    // Behind on the socket, the rate halves however short the ticks.
    const double before = a.Rate();
    a.Fill(kBuffer / 16, kBuffer, false, t);
    RunTicks(a, t, 0.15, 0.002, 0.0005);
    EXPECT_LE(a.Rate(), before / 2);
}

// Newcomers of each address, asking while the server stays closed (its socket keeps dropping),
// each trying again a fifth of a second after a refusal as a link's connect does, through the
// server's gate: its address's turn, then a seat. Seats taken by each address, and when each
// address's last was seated.
struct Crowd {
    uint32_t address;
    int newcomers;
};
struct Seated {
    std::vector<int> seats;
    std::vector<double> allBy;  // -1: not all seated
};
Seated SeatCrowds(Admission& a, const std::vector<Crowd>& crowds, double seconds) {
    constexpr double kRetry = 0.2, kStep = 0.005;
    std::vector<std::vector<double>> nextTry;  // per newcomer; < 0 once seated
    std::vector<double> lastSeat(crowds.size(), -1e9);
    Seated out{std::vector<int>(crowds.size(), 0), std::vector<double>(crowds.size(), -1)};
    for (const Crowd& c : crowds) {
        nextTry.emplace_back();
        for (int i = 0; i < c.newcomers; ++i) nextTry.back().push_back(1 + kRetry * i / c.newcomers);
    }
    for (double t = 1; t < 1 + seconds; t += kStep) {
        a.Fill(0, kBuffer, true, t);
        for (size_t k = 0; k < crowds.size(); ++k) {
            for (double& next : nextTry[k]) {
                if (next < 0 || next > t) continue;
                if (!a.WaitsTurn(crowds[k].address, lastSeat[k], t) && a.Seat(t)) {
                    next = -1;
                    lastSeat[k] = t;
                    if (++out.seats[k] == crowds[k].newcomers) out.allBy[k] = t - 1;
                } else {
                    a.Waited(crowds[k].address, t);
                    next = t + kRetry;
                }
            }
        }
    }
    return out;
}

// While seats are scarce each address gets one in turn, but only where another address's
// newcomers wait too: an address alone is seated at the closed server's whole trickle, not at one
// seat a turn; beside a flood of its own, another address's few still get theirs.
TEST(Admission, AnAddressWaitsItsTurnOnlyWhileAnotherAddressWaits) {
    Admission::Settings s;
    s.closedRate = 100, s.window = 0.1, s.seatTurn = 0.5;
    {
        Admission a(s);
        const Seated alone = SeatCrowds(a, {{1, 2000}}, 10);
        EXPECT_GE(alone.seats[0], 900) << "the trickle's 100 a second, not two a turn's worth";
    }
    Admission a(s);
    const Seated beside = SeatCrowds(a, {{1, 2000}, {2, 5}}, 10);
    EXPECT_EQ(beside.seats[1], 5) << "the other address, one seat each turn";
    EXPECT_GE(beside.allBy[1], 0);
    EXPECT_LE(beside.allBy[1], 5 * s.seatTurn + 0.5);
    EXPECT_GE(beside.seats[0], 600) << "once the other is in, the flood's address at the whole trickle again";
}

// A newcomer refused a seat is told the server is busy only once it has waited past the grace, and
// then once a grace while it waits, not at each of its tries; one that stops trying is forgotten.
TEST(BusyAnswers, OnlyThoseKeptWaitingAreToldAndThenOnceAWhile) {
    BusyAnswers busy(1, 3);
    struct Try {
        uint64_t source;
        double at;
        bool told;
    };
    const std::vector<Try> tries = {
        {1, 0.0, false},
        {1, 0.2, false},
        {1, 0.8, false},
        {1, 1.0, true},
        {1, 1.2, false},
        {1, 1.8, false},
        {1, 2.0, true},
        {2, 2.0, false},
        {2, 2.6, false},
        {3, 2.6, false},
        // Past the cap, a newcomer not known is told at once; those known go on as before.
        {4, 2.7, true},
        {4, 2.9, true},
        {2, 3.0, true},
    };
    for (const Try& t : tries)
        EXPECT_EQ(busy.Tell(t.source, t.at), t.told) << "source " << t.source << " at " << t.at;
    EXPECT_EQ(busy.Waiting(), 3u);
    // Sources 1 and 3 stopped trying a grace ago; 2 tried since.
    busy.Forget(3.65);
    EXPECT_EQ(busy.Waiting(), 1u);
    EXPECT_FALSE(busy.Tell(1, 3.7)) << "a newcomer again, with a grace of its own";
    EXPECT_FALSE(busy.Tell(2, 3.7));
    EXPECT_TRUE(busy.Tell(2, 4.0));
}

}  // namespace
}  // namespace net
