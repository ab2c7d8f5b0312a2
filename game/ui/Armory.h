#pragma once
// Minimal form, to be completed by the armory subsystem: the armory screen as the equipment-set
// store reaches it after a cloud import and the menu's back action leaves it, and the ability-
// selection and class-progress panels as the UI managers open them.
#include <cstdint>

#include "game/ui/framework/UISingleScreenBase.h"
#include "platform/engine/Component.h"

namespace VDR {

class Armory : public engine::Behaviour {
public:
    bool setUp = false;  // the armory has drawn its view once
    int reloads = 0;     // views redrawn by Reload
    int subMode = 0;     // 0: the base mode; others are the armory's sub-screens

    // The armory of the loaded scenes, or none; never created by code.
    static Armory* GetInstance();
    // Redraws the set characters and the selected set once set up; otherwise nothing.
    void Reload();
    // Leaves the current sub-mode for the base mode; from the base mode the menu goes back a step.
    void Back();
};

// The picker of an ability or consumable for one slot.
class UISingleScreenAbilitySelection : public UISingleScreenBase {
public:
    std::int32_t itemType = 0;
    std::int32_t slot = 0;
    // Stored for the next opening.
    void Configure(std::int32_t type, std::int32_t slotIndex) {
        itemType = type;
        slot = slotIndex;
    }
};

// One class's level, progress and badge.
class UISingleScreenClassProgress : public UISingleScreenBase {
public:
    bool singleClassMode = false;
    std::int32_t shownClassId = -1;
    void SelectClass(std::int32_t classId) { shownClassId = classId; }
};

}  // namespace VDR
