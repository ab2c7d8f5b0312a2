/*
 * Forwards the armory's look-ups to the unlock table, the class level store and the current
 * equipment set, keeping no state of its own, and fits the selection frame to a cell.
 */
#include "game/ui/armory/ArmoryTypes.h"

#include "game/actor/EquipmentSet.h"
#include "game/data/ItemsUnlocksContainer.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LightBakingManager.h"
#include "platform/engine/ui/RectTransform.h"

namespace VDR::armory {

std::int32_t UnlockValue(ItemType type, std::int32_t itemId) {
    return ItemsUnlocksContainer::GetInstance()->GetItemLevel(type, itemId);
}

std::int32_t ClassLevel(std::int32_t classId) {
    LightBakingManager* levels = LightBakingManager::Instance();
    // Without a manager instance the level reads as 0, which falls below any positive level
    // requirement.
    return levels ? levels->GetStoredValue(classId) : 0;
}

std::int32_t CurrentClassLevel() {
    return ClassLevel(EquipmentSetsContainer::GetCurrentSet().cl);
}

EquipmentSetTotals Totals(const EquipmentSet& set) {
    EquipmentSetTotals t;
    t.cl = set.cl;
    t.staminaMax = set.staminaMax;
    t.manaMax = set.manaMax;
    t.healthMax = set.healthMax;
    t.weightTotal = set.weightTotal;
    t.weightTotalMax = set.weightTotalMax;
    t.dps_0 = set.dps_0;
    t.dps_1 = set.dps_1;
    t.defencePhysicalTotal = set.defencePhysicalTotal;
    t.defenceArcaneTotal = set.defenceArcaneTotal;
    t.defenceFireTotal = set.defenceFireTotal;
    t.defenceFrostTotal = set.defenceFrostTotal;
    t.defenceNatureTotal = set.defenceNatureTotal;
    t.defenceHolyTotal = set.defenceHolyTotal;
    t.defenceShadowTotal = set.defenceShadowTotal;
    return t;
}

}  // namespace VDR::armory

namespace VDR {

void FrameAround(engine::RectTransform& frame, engine::Transform& cell, bool keepWorld) {
    frame.SetParent(&cell, keepWorld);
    frame.SetAsLastSibling();
    // Set after the move, so a scale carried over from the former parent cannot distort the
    // margin.
    frame.SetLocalScale(engine::Vector3::one);
    // Anchoring to the cell's corners makes the frame follow the cell's size, and the offsets push
    // it outwards: a 100 by 80 cell gets a 112 by 92 frame.
    frame.SetAnchors({0, 0}, {1, 1});
    frame.SetOffsetMin({-kSelectionFrameMargin, -kSelectionFrameMargin});
    frame.SetOffsetMax({kSelectionFrameMargin, kSelectionFrameMargin});
}

}  // namespace VDR
