#pragma once
// The difficulties, addressed by their position (the room's "d"), and the joined room's one.
#include <cstdint>
#include <vector>

#include "game/data/DifficultyData.h"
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

}  // namespace VDR
