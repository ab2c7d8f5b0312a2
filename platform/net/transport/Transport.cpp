/*
 * Gives log-ready English for the link's enums and a process-wide clock in seconds; the names are
 * string literals, so callers never free them.
 */
#include "platform/net/transport/Transport.h"

#include <chrono>

namespace net {

const char* LinkCauseName(LinkCause cause) {
    switch (cause) {
        case LinkCause::None:
            return "none";
        case LinkCause::Closed:
            return "closed";
        case LinkCause::TimedOut:
            return "timed out";
        case LinkCause::OverCapacity:
            return "over its buffer cap";
        case LinkCause::Refused:
            return "refused";
        case LinkCause::Busy:
            return "the server is full or saturated: try again later";
        case LinkCause::OtherVersion:
            return "the server speaks another version of the link";
    }
    // Reached only by a value outside the enum. With no default case above, compilers that check
    // switches can point out a new cause left unnamed.
    return "unknown";
}

const char* BusyReasonName(BusyReason reason) {
    switch (reason) {
        case BusyReason::None:
            return "no reason given";
        case BusyReason::Full:
            return "full";
        case BusyReason::Saturated:
            return "saturated";
        case BusyReason::Memory:
            return "at its memory cap";
    }
    return "unknown";
}

double SteadySeconds() {
    using namespace std::chrono;
    // Set once, by the first call, which therefore returns about zero.
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

}  // namespace net
