#pragma once
// The shared moves of the game-side peer programs the multi-process tests start: stepping the
// engine in real time until something holds, and one line per finding on stdout for the test.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/engine/Runtime.h"

namespace peersupport {

// Steps the engine by `frame` seconds in real time until `done` or `seconds` have passed; `each`
// runs before every step.
template <class Pred, class Each>
bool StepUntil(double frame, Pred done, double seconds, Each each) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (std::chrono::steady_clock::now() < deadline) {
        each();
        engine::Runtime::Step(frame);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}
template <class Pred>
bool StepUntil(double frame, Pred done, double seconds) {
    return StepUntil(frame, done, seconds, [] {});
}

inline void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Reports the failure, tears the engine down and gives the exit status.
inline int Fail(const std::string& what) {
    Say("failed: " + what);
    engine::Runtime::Reset();
    return 1;
}

}  // namespace peersupport
