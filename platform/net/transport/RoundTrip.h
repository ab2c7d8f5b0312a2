#pragma once
// The round trip to the other end of a link, from the acknowledgements it sends, with ENet's
// weights (an eighth of each difference to the estimate, a quarter to its variance) but unrounded.
// ENet keeps its own in whole milliseconds, each step rounded down: an estimate less than 8 ms
// above the samples never comes down, and its variance settles near that gap, so on a 1 ms path
// ENet waited 30 ms or more before a resend.
#include <cmath>

namespace net {

class RoundTripEstimate {
public:
    void Add(double ms) {
        if (!Known()) {
            rtt_ = ms, variance_ = ms / 2;
            return;
        }
        variance_ += (std::abs(ms - rtt_) - variance_) / 4;
        rtt_ += (ms - rtt_) / 8;
    }
    bool Known() const { return rtt_ > 0; }
    double Rtt() const { return rtt_; }
    double Variance() const { return variance_; }

private:
    double rtt_ = 0, variance_ = 0;
};

}  // namespace net
