// The link's own round-trip estimate, which times its resends. ENet's, kept in whole milliseconds
// with each step rounded down, stays up to 7 ms above a fast path's samples with a variance near
// that gap: about 35 ms before a lost message on a 1 ms path was sent again.
#include "platform/net/transport/RoundTrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace net {
namespace {

// ENet's own update of its estimate for one sample, as it rounds it.
void EnetUpdate(uint32_t& rtt, uint32_t& variance, uint32_t sample) {
    variance -= variance / 4;
    const uint32_t diff = sample >= rtt ? sample - rtt : rtt - sample;
    variance += diff / 4;
    rtt = sample >= rtt ? rtt + diff / 8 : rtt - diff / 8;
}

// ENet waits for the round trip and four variances; the link holds the variance at 5 ms or more.
double OurResendWait(const RoundTripEstimate& e) {
    return e.Rtt() + 4 * std::max(e.Variance(), 5.0);
}

TEST(RoundTripEstimate, FollowsTheSamplesDownAndUpWhereRoundingHeldThemUp) {
    struct Case {
        const char* name;
        uint32_t start;                 // the first sample
        std::vector<uint32_t> samples;  // then these, over and over
        double rttAtLeast, rttAtMost;
    };
    const Case cases[] = {
        {"a 1 ms path after a slow start", 20, {1}, 1, 1.5},
        {"2 to 4 ms of jitter", 20, {2, 3, 4, 3}, 2.5, 3.5},
        {"a path that slows to 60 ms", 9, {60}, 59, 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoundTripEstimate ours;
        ours.Add(c.start);
        uint32_t enetRtt = c.start, enetVariance = (c.start + 1) / 2;
        for (size_t i = 0; i < 400; ++i) {
            const uint32_t s = c.samples[i % c.samples.size()];
            ours.Add(s);
            EnetUpdate(enetRtt, enetVariance, s);
        }
        EXPECT_GE(ours.Rtt(), c.rttAtLeast);
        EXPECT_LE(ours.Rtt(), c.rttAtMost);
        // A resend waits for the round trip and four variances, the variance held at 5 ms or more:
        // about 20 ms past the round trip, where ENet's rounded estimate on a fast path waited
        // longer still.
        EXPECT_LE(OurResendWait(ours), c.rttAtMost + 4 * 5 + 2);
        if (c.rttAtMost < 10) {
            EXPECT_GE(enetRtt, c.rttAtMost + 5);
            EXPECT_GE(enetRtt + 4 * std::max(enetVariance, 5u), OurResendWait(ours) + 6);
        }
    }
}

}  // namespace
}  // namespace net
