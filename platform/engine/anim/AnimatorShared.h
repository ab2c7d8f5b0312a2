#pragma once
// What the animator's source files share: the slack on normalised times, and the guard around
// the callbacks that run game code.
#include <exception>

#include "platform/engine/system/Debug.h"

namespace engine::animator {

// Normalised-time slack for exit times and events: frame times that are not exact in binary
// (0.02 s) must still reach a time they land on.
inline constexpr double kTimeSlack = 1e-6;

template <class F>
void Guard(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogException("unknown exception in an animator callback");
    }
}

}  // namespace engine::animator
