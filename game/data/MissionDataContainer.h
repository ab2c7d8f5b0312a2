#pragma once
#include "game/data/MissionData.h"
#include "platform/engine/Component.h"

namespace VDR {

// The active mission: there is none, so every match runs on its directors' own settings.
class MissionDataContainer : public engine::Component {
public:
    static const MissionData* GetActiveMission() { return nullptr; }
};

}  // namespace VDR
