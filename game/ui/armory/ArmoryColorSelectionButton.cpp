#include "game/ui/armory/ArmoryColorSelectionButton.h"

#include "game/ui/armory/UISingleScreenColorPicker.h"
#include "platform/engine/Fields.h"
#include "platform/engine/ui/Button.h"

namespace VDR {

void ArmoryColorSelectionButton::Start() {
    if (engine::Button* b = GetComponent<engine::Button>()) {
        engine::Ref<ArmoryColorSelectionButton> self(this);
        b->onClick.AddListener([self] {
            if (ArmoryColorSelectionButton* me = self.TryGet()) me->OnTap();
        });
    }
}

void ArmoryColorSelectionButton::OnTap() {
    UISingleScreenColorPicker* picker = colorPickerScreen.TryGet();
    if (!picker) return;
    picker->Show();
    picker->OpenForSlot(slot);
}

VDR_COMPONENT(ArmoryColorSelectionButton, slot, colorPickerScreen);
VDR_FIELD_RANGE(ArmoryColorSelectionButton, slot, 21, 35);  // the colour slots

}  // namespace VDR
