#pragma once
// A button of the armory's appearance panel that opens the colour picker for one colour slot.
#include "game/core/GameEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace VDR {

class UISingleScreenColorPicker;

class ArmoryColorSelectionButton : public engine::Behaviour {
public:
    ItemSlot slot = ItemSlot::SkinColor;
    engine::Ref<UISingleScreenColorPicker> colorPickerScreen;

    void Start() override;
    void OnTap();
};

}  // namespace VDR
