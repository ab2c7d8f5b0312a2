#include "game/progress/EquipmentSetSelectionManager.h"

#include <string>

#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LightBakingManager.h"
#include "platform/engine/Fields.h"

namespace VDR {

void EquipmentSetSelectionManager::RefreshLevels() {
    if (!prepared) return;
    LightBakingManager* levels = LightBakingManager::Instance();
    const std::int32_t slots = static_cast<std::int32_t>(equipmentSetSelectionButtons.size());
    for (std::int32_t i = 0; i < slots && i < EquipmentSetsContainer::kSlots; ++i) {
        engine::Text* label = equipmentSetSelectionButtons[i].TryGet();
        if (!label) continue;
        const std::int32_t level = levels ? levels->GetClassLevel(EquipmentSetsContainer::GetSet(i).cl) : 0;
        label->SetText(std::to_string(level + 1));
    }
}

VDR_COMPONENT(EquipmentSetSelectionManager, equipmentSetSelectionButtons);

}  // namespace VDR
