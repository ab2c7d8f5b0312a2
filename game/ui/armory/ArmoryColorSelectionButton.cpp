/*
 * Polls the selected set each frame and repaints the button's swatch when the value stored for its
 * slot differs from the one last painted, while a tap opens the picker for that same slot.
 */
#include "game/ui/armory/ArmoryColorSelectionButton.h"

#include "game/actor/EquipmentSet.h"
#include "game/core/GameUtils.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/ui/armory/UISingleScreenColorPicker.h"
#include "platform/engine/Fields.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"

namespace VDR {

void ArmoryColorSelectionButton::Start() {
    if (engine::Button* b = GetComponent<engine::Button>()) {
        engine::Ref<ArmoryColorSelectionButton> self(this);
        // Captures a Ref rather than this, so a tap after the component is gone finds nothing and
        // does nothing.
        b->onClick.AddListener([self] {
            if (ArmoryColorSelectionButton* me = self.TryGet()) me->OnTap();
        });
    }
}

void ArmoryColorSelectionButton::Update() {
    const std::int32_t stored =
        EquipmentSetsContainer::GetSetByIndex(EquipmentSetsContainer::GetSelectedIndex()).GetItemId(slot);
    // shown_ starts at -2, so a first value of -1 or 0 already counts as a change and paints the
    // swatch.
    if (stored == shown_) return;
    shown_ = stored;
    engine::Image* swatch = GetComponent<engine::Image>();
    if (!swatch) return;
    // A slot with no stored colour shows white, as the picker opens it.
    swatch->SetColor(stored < 0 ? engine::Color::white
                                : static_cast<engine::Color>(GameUtils::IntToColor32(stored)));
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
