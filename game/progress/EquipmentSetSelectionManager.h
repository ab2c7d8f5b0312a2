#pragma once
// Minimal form, to be completed by the equipment sets: the saved-character selection list as far as
// the respawn screen refreshes it. Each entry of `equipmentSetSelectionButtons` is the level label
// of one slot's selection button.
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

class EquipmentSetSelectionManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Text>> equipmentSetSelectionButtons;
    bool prepared = false;

    void Start() override { prepared = true; }
    // Once prepared: each slot's label shows the class level of the saved character in that slot.
    void RefreshLevels();
};

}  // namespace VDR
