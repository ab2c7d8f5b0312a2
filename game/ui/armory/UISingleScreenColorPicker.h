#pragma once
// The menu screen that recolours one part of the current character through its palette control:
// done keeps what the last release stored, reset restores the slot's colour from the opening.
#include "game/core/GameEnums.h"
#include "game/ui/framework/UISingleScreenBase.h"
#include "platform/engine/Object.h"

namespace engine {
class Button;
}  // namespace engine

namespace VDR {

class ColorPickerUi;

class UISingleScreenColorPicker : public UISingleScreenBase {
public:
    engine::Ref<ColorPickerUi> picker;
    engine::Ref<engine::Button> doneButton;
    engine::Ref<engine::Button> resetButton;

    void OpenForSlot(ItemSlot slot);
    void Reset();
    void ActionsOnAwake() override;
};

}  // namespace VDR
