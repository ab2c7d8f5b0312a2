#pragma once
// The player's progress as the simulation reaches it: the class levels store, the remote-play
// multiplier and the current equipment set's class. progress/ answers through these hooks, set as
// its code loads.
#include <cstdint>

#include "game/core/Hook.h"

namespace VDR {

class ClassProgress {
public:
    // LightBakingManager.GetLevelMultiplier, GetLevelForXp and AddClassXp.
    VDR_HOOK(ClassProgress, GetLevelMultiplier, float(std::int32_t level));
    VDR_HOOK(ClassProgress, GetLevelForXp, std::int32_t(std::int32_t classId));
    VDR_HOOK(ClassProgress, AddClassXp, void(std::int32_t classId, std::int32_t amount));
    // PhysicsStaticManager.GetRemoteMultiplier.
    VDR_HOOK(ClassProgress, GetRemoteMultiplier, float());
    // The class of EquipmentSetsContainer.GetCurrentSet.
    VDR_HOOK(ClassProgress, CurrentClassId, std::int32_t());
};

}  // namespace VDR
