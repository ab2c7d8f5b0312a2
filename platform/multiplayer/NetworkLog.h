#pragma once
// Problems of the multiplayer engine side (mostly what peers sent that could not be used): they
// go to the engine's log, and to stderr when the log is switched off, so a dropped message is
// never silent.
#include <string_view>

namespace multiplayer {

void LogProblem(std::string_view message);

}  // namespace multiplayer
