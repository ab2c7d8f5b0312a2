#pragma once
// Template fields of the character's component finder. Its fields point at types of many
// subsystems, so they register here, where all of them are complete; the character's root links
// this in, and with it the registration of every part a character template names. Fields whose
// types do not exist yet (collision checker, mesh combiner) are left out.
#include "game/core/ComponentFinder.h"

namespace VDR {

// Registers the finder with the component registry once; true when registered.
bool RegisterComponentFinderFields();

}  // namespace VDR
