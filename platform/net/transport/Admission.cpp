/*
 * Turns socket backlog and tick load into a shedding level and a seat rate, then spends that rate
 * through a token bucket. Fill moves the level, and Tick adjusts the rate once a window from the
 * busy share and that level. Seat, Scarce and WaitsTurn read both through RateAt, with no timer
 * behind the refill. BusyAnswers shares no state with this and only decides which refusals are
 * spoken.
 */
#include "platform/net/transport/Admission.h"

#include <algorithm>

namespace net {

namespace {

// Where each step of the ladder is entered, as a share of the buffer (1/n); each is left under
// half of it.
constexpr uint32_t EntryDivisor(Admission::Level level) {
    switch (level) {
        case Admission::Level::ShedStates:
            return 16;
        case Admission::Level::ShedPings:
            return 8;
        case Admission::Level::Closed:
            return 4;
        case Admission::Level::Normal:
            break;
    }
    return 1;
}

}  // namespace

Admission::Admission(Settings settings) : s_(settings), rate_(settings.firstRate) {}

void Admission::Fill(uint32_t queued, uint32_t buffer, bool dropped, double now) {
    if (dropped) saturatedUntil_ = now + s_.saturatedSeconds;
    // Widened to 64 bits so the product cannot wrap. With a 65536-byte buffer, ShedStates is
    // entered at 4096 queued and left below 2048 (extra = 2). A buffer of 0 is past nothing.
    const auto past = [&](Level l, uint32_t extra) {
        return buffer > 0 && uint64_t(queued) * EntryDivisor(l) * extra >= buffer;
    };
    Level up = Level::Normal;
    for (Level l : {Level::ShedStates, Level::ShedPings, Level::Closed})
        if (past(l, 1)) up = l;
    if (now < saturatedUntil_) up = Level::Closed;
    if (up >= level_) {
        level_ = up;
        return;
    }
    // Down one step at a time, each once the backlog is under half its entry.
    while (level_ > up && !past(level_, 2)) level_ = Level(uint8_t(level_) - 1);
}

void Admission::Tick(double start, double end) {
    if (windowStart_ < 0) windowStart_ = start;
    workInWindow_ += std::max(0.0, end - start);
    if (end - windowStart_ >= s_.window) {
        busy_ = std::min(1.0, workInWindow_ / (end - windowStart_));
        Adjust(end);
        windowStart_ = end;
        workInWindow_ = 0;
    }
}

// Between busyLow and busyHigh the rate holds, which keeps it from swinging every window.
void Admission::Adjust(double) {
    if (level_ != Level::Normal || busy_ >= s_.busyHigh)
        rate_ = std::max(s_.minRate, rate_ / 2);
    else if (busy_ < s_.busyLow)
        rate_ = std::min(s_.maxRate, rate_ + s_.rateStep);
}

double Admission::RateAt(double now) const {
    return ClosedAt(now) ? std::min(rate_, s_.closedRate) : rate_;
}

// At least one token, or a low rate over a short window could never fill a whole seat.
double Admission::Burst(double now) const {
    return std::max(1.0, RateAt(now) * s_.window);
}

// A lastSeat_ of 0 means no seat was asked for yet, so the bucket starts full. The cap uses the
// present burst, so a falling rate also cuts saved tokens.
double Admission::TokensAt(double now) const {
    const double burst = Burst(now);
    return lastSeat_ == 0 ? burst : std::min(burst, tokens_ + std::max(0.0, now - lastSeat_) * RateAt(now));
}

bool Admission::Scarce(double now) const {
    return ClosedAt(now) || TokensAt(now) < Burst(now) / 2;
}

bool Admission::WaitsTurn(uint32_t address, double lastSeat, double now) const {
    if (now - lastSeat >= s_.seatTurn || !Scarce(now)) return false;
    const Waiter& other = lastWaiter_.address != address ? lastWaiter_ : otherWaiter_;
    return now - other.at < s_.waitSeen;
}

// A repeat from the same address only renews its time; shifting it would push the other address
// out.
void Admission::Waited(uint32_t address, double now) {
    if (lastWaiter_.address != address) otherWaiter_ = lastWaiter_;
    lastWaiter_ = {address, now};
}

// A refusal stores the refill too, so no tokens are lost. With a burst of 200 and keep 0.25, 51
// tokens are needed.
bool Admission::Seat(double now, double keep) {
    tokens_ = TokensAt(now);
    lastSeat_ = now;
    if (tokens_ < 1 + keep * Burst(now)) return false;
    tokens_ -= 1;
    return true;
}

bool BusyAnswers::Tell(uint64_t source, double now) {
    auto it = waiting_.find(source);
    if (it == waiting_.end()) {
        if (waiting_.size() >= cap_) return true;
        waiting_.emplace(source, Wait{now, -1e9, now});
        return false;
    }
    // With a grace of 1, tries from time 0 stay silent until 1, then again until 2.
    Wait& w = it->second;
    w.last = now;
    if (now - w.first < grace_ || now - w.told < grace_) return false;
    w.told = now;
    return true;
}

void BusyAnswers::Forget(double now) {
    std::erase_if(waiting_, [&](const auto& w) { return now - w.second.last > grace_; });
}

const char* AdmissionLevelName(Admission::Level level) {
    switch (level) {
        case Admission::Level::Normal:
            return "normal";
        case Admission::Level::ShedStates:
            return "shedding states";
        case Admission::Level::ShedPings:
            return "shedding states and pings";
        case Admission::Level::Closed:
            return "closed to newcomers";
    }
    return "?";
}

}  // namespace net
