#pragma once
// The difficulties, addressed by their position (the room's "d"), and the joined room's one.
#include <cstdint>
#include <vector>

#include "game/data/DifficultyData.h"
#include "game/data/MissionData.h"
#include "platform/engine/Component.h"

namespace VDR {

class DifficultyDataContainer : public engine::Component {
public:
    std::vector<const DifficultyData*> difficulties;

    static DifficultyDataContainer* Instance();
    // A position outside the list leaves the active difficulty as it was.
    static void SetActiveDifficulty(std::int32_t position);
    static const DifficultyData* ActiveDifficulty();

private:
    const DifficultyData* activeDifficulty_ = nullptr;
};

// The active mission: there is none, so every match runs on its directors' own settings.
class MissionDataContainer : public engine::Component {
public:
    static const MissionData* GetActiveMission() { return nullptr; }
};

}  // namespace VDR
