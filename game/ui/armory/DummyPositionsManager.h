#pragma once
// The menu's places for the armory's character dummies, one per character slot.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace VDR {

class DummyPositionsManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Transform>> dummyPositions;

    // The woken manager, else one found in the loaded scenes (searched again while there is none).
    static DummyPositionsManager* instance();
    void Awake() override;
};

}  // namespace VDR
