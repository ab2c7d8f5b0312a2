#pragma once
// The pause between two looks at a state a test or a peer waits for. It only paces the looking
// and leaves the processes beside it the core: every wait ends on its state (or its bound, which
// only ends a hung run), never on how long the pauses added up to.
#include <chrono>
#include <thread>

namespace testsupport {

inline constexpr std::chrono::milliseconds kPollInterval{2};

inline void PollPause() {
    std::this_thread::sleep_for(kPollInterval);
}

}  // namespace testsupport
