#pragma once
// The game's entry for a runner: loads the start scene (whose starter brings the game up into the
// menu) and reports what start-up loaded. Including this registers every component the start and
// menu scenes are built from.
#include <string>

namespace VDR::Boot {

// Loads the first scene of the build list; false (with the error logged) when it does not load.
bool LoadStartScene();

// A start-up that cannot reach the menu. The reason is written on stderr whatever the log switch
// says (the starter turns the log off) and kept for the runner, which then exits non-zero.
void Fail(const std::string& why);
// Why the start-up failed; empty while it is sound. Cleared by Runtime::Reset.
const std::string& failure();

// A few lines on the active scene, the scene records, the managers alive and the registry sizes.
std::string Report();

}  // namespace VDR::Boot
