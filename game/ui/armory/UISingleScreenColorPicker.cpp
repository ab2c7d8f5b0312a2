/*
 * Puts a ColorPickerUi on a screen of its own: OpenForSlot starts it on a slot, the done button
 * closes through the base class, and the reset button restores the opening colour before closing.
 */
#include "game/ui/armory/UISingleScreenColorPicker.h"

#include "game/ui/armory/ColorPickerUi.h"
#include "platform/engine/Fields.h"
#include "platform/engine/ui/Button.h"

namespace VDR {

void UISingleScreenColorPicker::ActionsOnAwake() {
    UISingleScreenBase::ActionsOnAwake();
    doneButton->onClick.AddListener(
        GuardedCall<UISingleScreenBase>(this, &UISingleScreenBase::OnCloseButton));
    resetButton->onClick.AddListener(GuardedCall(this, &UISingleScreenColorPicker::Reset));
}

void UISingleScreenColorPicker::OpenForSlot(ItemSlot slot) {
    picker->Open(slot);
}

// ApplyStoredColor also writes the equipment set, so colours stored by earlier drags are undone as
// well.
void UISingleScreenColorPicker::Reset() {
    picker->ApplyStoredColor();
    Hide();
}

VDR_DERIVED_COMPONENT(UISingleScreenColorPicker, UISingleScreenBase, picker, doneButton, resetButton);
VDR_REQUIRED_REFS(UISingleScreenColorPicker, picker, doneButton, resetButton);

}  // namespace VDR
