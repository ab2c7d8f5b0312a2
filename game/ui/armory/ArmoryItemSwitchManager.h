#pragma once
// A label between a previous and a next button that steps through every item of one look slot's
// type, with wrap-around, equipping each at once through the armory. The label shows the slot's
// name and the item's number counted from 1.
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/GameEnums.h"
#include "game/localization/LocalizationData.h"
#include "game/ui/armory/ArmoryTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Records.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

class ItemData;

// The slot a switch changes. A scene whose switch names a slot whose items are not numbered by
// their positions is refused at load: the switch hands positions to the armory as ids.
struct SwitchedSlot {
    ItemSlot value = ItemSlot::Hair;
    operator ItemSlot() const { return value; }
};

class ArmoryItemSwitchManager : public engine::Behaviour {
public:
    SwitchedSlot itemSlot;
    engine::Ref<engine::Button> buttonNext;
    engine::Ref<engine::Button> buttonPrev;
    engine::Ref<engine::Text> activeItemNameText;
    DataRecordRef<LocalizationData> localizationData;

    ItemType itemType = ItemType::None;
    std::vector<const ItemData*> items;
    std::int32_t currentIndex = 0;

    void Awake() override;
    void Refresh();
    void OnNext() { Step(true); }
    void OnPrev() { Step(false); }
    void Step(bool forward);
    void SelectIndex(std::int32_t index);
    void UpdateLabel();

    // Whether every item of the type stands at the position of its id.
    static bool IdsArePositions(ItemType type, std::string* problem);
};

}  // namespace VDR
