#pragma once
// Minimal form, to be completed by the armory subsystem: the armory screen as the equipment-set
// store reaches it after a cloud import and the menu's back action leaves it, as the character
// creation screen hands it a new character and as the colour picker previews on its dummy.
#include <cstdint>

#include "game/core/GameEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/math/Color.h"

namespace VDR {

class ActorCustomizerPlayer;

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

    engine::Ref<ActorCustomizerPlayer> currentDummy;  // the shown character's dummy, if any
    std::int32_t currentClassId = 0;
    int charactersCreated = 0;
    // A new character in the selected slot, saved at once, shown on the dummy.
    void OnCharacterCreated(bool gr, std::int32_t classId);
    // The colour on the dummy only; storing it is the caller's.
    void PreviewColour(ItemSlot slot, const engine::Color& colour);
};

}  // namespace VDR
