#pragma once
// The player's progress as the simulation reaches it: the class levels store, the remote-play
// multiplier and the current equipment set's class. progress/ answers through these hooks, set as
// its code loads; without them levels are 0 at multiplier 1, experience goes nowhere and the class
// is 0.
#include <cstdint>

namespace VDR {

struct ClassProgressHooks {
    float (*levelMultiplier)(std::int32_t level) = nullptr;
    std::int32_t (*levelForXp)(std::int32_t classId) = nullptr;
    void (*addClassXp)(std::int32_t classId, std::int32_t amount) = nullptr;
    float (*remoteMultiplier)() = nullptr;
    std::int32_t (*currentClassId)() = nullptr;
};

class ClassProgress {
public:
    // LightBakingManager.GetLevelMultiplier, GetLevelForXp and AddClassXp.
    static float GetLevelMultiplier(std::int32_t level) {
        return hooks.levelMultiplier ? hooks.levelMultiplier(level) : 1.0f;
    }
    static std::int32_t GetLevelForXp(std::int32_t classId) {
        return hooks.levelForXp ? hooks.levelForXp(classId) : 0;
    }
    static void AddClassXp(std::int32_t classId, std::int32_t amount) {
        if (hooks.addClassXp) hooks.addClassXp(classId, amount);
    }
    // PhysicsStaticManager.GetRemoteMultiplier.
    static float GetRemoteMultiplier() { return hooks.remoteMultiplier ? hooks.remoteMultiplier() : 1.0f; }
    // The class of EquipmentSetsContainer.GetCurrentSet.
    static std::int32_t CurrentClassId() { return hooks.currentClassId ? hooks.currentClassId() : 0; }

    static inline ClassProgressHooks hooks;
};

}  // namespace VDR
