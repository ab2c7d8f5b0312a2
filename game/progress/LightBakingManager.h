#pragma once
// Minimal form, to be completed by the player level subsystem: the class experience store as the
// actor core pays into it. Experience is kept in memory only; levels and level multipliers are
// whatever was set (level 0 and multiplier 1 otherwise).
#include <map>

#include "game/core/Singleton.h"
#include "platform/engine/Component.h"
#include "platform/engine/Runtime.h"

namespace VDR {

class LightBakingManager : public engine::Behaviour {
public:
    std::map<int, int> classXp;
    std::map<int, int> classLevels;
    std::map<int, float> levelMultipliers;

    static LightBakingManager* Instance() {
        auto& kept = KeptInstance<LightBakingManager>();
        if (LightBakingManager* m = FindSingleton(kept)) return m;
        kept = CreateKeptObject<LightBakingManager>("LightBakingManager");
        return kept.Get();
    }

    // Amounts below 1 are ignored.
    void AddClassXp(int classId, int xp) {
        if (xp >= 1) classXp[classId] += xp;
    }
    int GetLevelForXp(int classId) const {
        auto it = classLevels.find(classId);
        return it == classLevels.end() ? 0 : it->second;
    }
    float GetLevelMultiplier(int level) const {
        auto it = levelMultipliers.find(level);
        return it == levelMultipliers.end() ? 1.0f : it->second;
    }
};

}  // namespace VDR
