#pragma once
// Xlib ends the process itself when its connection to the X server breaks: a message of its own
// and exit(1), with every exit handler run over a half-torn window. While watched, the window's
// owner says it instead, in its own words, keeps what it must, and the process ends with exit
// code 1 without those handlers.
#include <functional>

namespace frontend {

// From now on a lost X display calls `lost` (empty: one line on stderr), then ends the process.
void WatchDisplay(std::function<void()> lost);
// Xlib's handling again.
void UnwatchDisplay();

}  // namespace frontend
