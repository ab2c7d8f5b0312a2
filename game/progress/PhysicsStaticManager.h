#pragma once
// Minimal form, to be completed by the wallet subsystem: the reward multiplier it hands out.
#include "platform/engine/system/Prefs.h"

namespace VDR {

class PhysicsStaticManager {
public:
    // The remote reward multiplier kept under "grmk"; 1 when none is stored.
    static float GetRemoteMultiplier() { return engine::Prefs::GetFloat("grmk", 1.0f); }
};

}  // namespace VDR
