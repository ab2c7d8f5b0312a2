#pragma once
// A button of the armory's appearance panel that opens the colour picker for one colour slot, its
// swatch painted in the colour the current set holds for that slot.
#include <cstdint>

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
    void Update() override;
    void OnTap();

private:
    std::int32_t shown_ = -2;  // the stored value the swatch shows; none yet
};

}  // namespace VDR
