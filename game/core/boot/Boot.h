#pragma once
// The game's entry for a runner: loads the start scene (whose starter brings the game up into the
// menu) and reports what start-up loaded. Including this registers every component the start and
// menu scenes are built from.
#include <string>

namespace VDR::Boot {

// Loads the first scene of the build list; false (with the error logged) when it does not load.
bool LoadStartScene();

// A few lines on the active scene, the scene records, the managers alive and the registry sizes.
std::string Report();

}  // namespace VDR::Boot
