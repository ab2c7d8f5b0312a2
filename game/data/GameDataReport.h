#pragma once
// A listing of the loaded classes, modes and scenes for the runner's start-up output.
#include <string>

namespace VDR {

// Loads the game data if needed. Throws ContentError (every problem with file and record named)
// when the content is broken, so the runner can refuse to start.
std::string GameDataReport();

}  // namespace VDR
