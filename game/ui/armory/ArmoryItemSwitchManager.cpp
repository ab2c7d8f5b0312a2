/*
 * Steps one slot through the items of its type and hands the chosen list position to the armory as
 * an item id. Refresh loads the type, the equipped id and the item list; the two buttons then go
 * through Step, which works out the position, and SelectIndex, which stores it, redraws the label
 * and tells the armory. This needs ids equal to positions, so the field reader checks that rule
 * while the slot is read. Until Refresh has filled the list, the buttons do nothing.
 */
#include "game/ui/armory/ArmoryItemSwitchManager.h"

#include "game/actor/EquipmentSet.h"
#include "game/core/GameUtils.h"
#include "game/data/ItemData.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/localization/LocalizationManager.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/ui/armory/Armory.h"
#include "game/ui/armory/DataRecordField.h"
#include "platform/engine/Fields.h"

namespace engine {

template <>
struct FieldTraits<VDR::SwitchedSlot> {
    static void Read(const TemplateJson& j, VDR::SwitchedSlot& out, const FieldReader& r) {
        // The slot is stored before the check, which works on the item type derived from it.
        FieldTraits<VDR::ItemSlot>::Read(j, out.value, r);
        VDR::GameDatabase::Get();
        std::string problem;
        if (!VDR::ArmoryItemSwitchManager::IdsArePositions(VDR::GameUtils::SlotToItemType(out.value),
                                                           &problem))
            r.Fail("slot " + std::to_string(static_cast<int>(out.value)) + ": " + problem);
    }
};

}  // namespace engine

namespace VDR {

// Ids 0, 1, 2 pass; ids 0, 2 fail at position 1, which is the one reported. An empty list passes,
// a type without a table does not. The problem pointer may be null.
bool ArmoryItemSwitchManager::IdsArePositions(ItemType type, std::string* problem) {
    const ItemsStatsContainer::ItemsById* table = ItemsStatsContainer::GetItemsById(type);
    if (!table) {
        if (problem) *problem = "its slot's item type has no item table";
        return false;
    }
    const auto& list = ItemsStatsContainer::GetItemsOfType(type);
    for (size_t k = 0; k < list.size(); ++k)
        if (!list[k] || list[k]->itemId != static_cast<std::int32_t>(k)) {
            if (problem)
                *problem = "item at position " + std::to_string(k) + " has id " +
                           (list[k] ? std::to_string(list[k]->itemId) : std::string("none")) +
                           "; a switched type's ids must be their positions";
            return false;
        }
    return true;
}

void ArmoryItemSwitchManager::Awake() {
    engine::Ref<ArmoryItemSwitchManager> self(this);
    if (engine::Button* b = buttonNext.TryGet())
        b->onClick.AddListener([self] {
            if (ArmoryItemSwitchManager* me = self.TryGet()) me->OnNext();
        });
    if (engine::Button* b = buttonPrev.TryGet())
        b->onClick.AddListener([self] {
            if (ArmoryItemSwitchManager* me = self.TryGet()) me->OnPrev();
        });
}

void ArmoryItemSwitchManager::Refresh() {
    itemType = GameUtils::SlotToItemType(itemSlot);
    currentIndex = EquipmentSetsContainer::GetCurrentSet().GetItemId(itemSlot);
    items.clear();
    // Without a table the list stays empty, which turns Step and SelectIndex into no-ops.
    if (ItemsStatsContainer::GetItemsById(itemType)) {
        const auto& list = ItemsStatsContainer::GetItemsOfType(itemType);
        items.assign(list.begin(), list.end());
    }
    UpdateLabel();
}

void ArmoryItemSwitchManager::UpdateLabel() {
    engine::Text* label = activeItemNameText.TryGet();
    if (!label) return;
    std::string text;
    if (localizationData) text = LocalizationManager::GetTextStatic(localizationData->key).value_or("");
    text += " ";
    // An equipped id that is no position (none equipped, or a stale id) shows a placeholder.
    if (currentIndex >= 0 && currentIndex < static_cast<std::int32_t>(items.size()) &&
        items[static_cast<size_t>(currentIndex)])
        text += std::to_string(items[static_cast<size_t>(currentIndex)]->itemId + 1);
    else
        text += "-";
    label->SetText(std::move(text));
}

// With 5 items, forward from 4 gives 0 and back from 0 gives 4. With nothing equipped (-1),
// forward gives 0 and back gives 4.
void ArmoryItemSwitchManager::Step(bool forward) {
    const std::int32_t count = static_cast<std::int32_t>(items.size());
    if (count == 0) return;
    std::int32_t index;
    if (forward) {
        index = currentIndex + 1;
        if (index >= count) index = 0;
    } else {
        index = currentIndex - 1;
        if (index < 0) index = count - 1;
    }
    SelectIndex(index);
}

void ArmoryItemSwitchManager::SelectIndex(std::int32_t index) {
    if (items.empty()) return;
    currentIndex = index;
    // A stale id can still lead here out of range: with 5 items and id 9, stepping back gives 8,
    // which becomes 0.
    if (index < 0 || index >= static_cast<std::int32_t>(items.size())) currentIndex = 0;
    UpdateLabel();
    if (Armory* armory = Armory::GetInstance())
        armory->SelectItem(itemSlot, currentIndex, ItemState::Unlocked, true);
}

VDR_COMPONENT(ArmoryItemSwitchManager, itemSlot, buttonNext, buttonPrev, activeItemNameText,
              localizationData);

}  // namespace VDR
