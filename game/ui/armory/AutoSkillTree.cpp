/*
 * Works out how the skill buttons, prerequisite lines and rows of a skill tree look for the slot
 * being edited. Initialize binds a button to a slot, UpdateState derives its state from the
 * armory's set, the unlock table and the class level, and SetState paints the result. Lines take
 * their colour from the same unlock table. UpdatePosition reads the buttons' positions and divides
 * by the tree's scale, so the rows have to be laid out by FitRows before the lines are placed.
 */
#include "game/ui/armory/AutoSkillTree.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/actor/EquipmentSet.h"
#include "game/ui/armory/Armory.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Transform.h"

namespace VDR {

namespace {
// A null record counts as not learned, so a null prerequisite keeps its skill from becoming
// Purchasable.
bool Learned(const ItemData* skill) {
    return skill && armory::UnlockValue(ItemType::Ability, skill->itemId) >= armory::kOwned;
}
}  // namespace

std::int32_t AutoSkillTreeButton::GetItemId() const {
    const ItemData* skill = skillData.get();
    return skill ? skill->itemId : 0;
}

engine::RectTransform* AutoSkillTreeButton::rectTransform() const {
    return dynamic_cast<engine::RectTransform*>(transform());
}

void AutoSkillTreeButton::Initialize(ItemSlot slot) {
    const int s = static_cast<int>(slot);
    // Turns an ability slot into an index counted from Ability0; a slot outside the range leaves
    // skillSlotId as it was.
    if (s >= static_cast<int>(ItemSlot::Ability0) && s <= static_cast<int>(ItemSlot::Ability2))
        skillSlotId = s - static_cast<int>(ItemSlot::Ability0);
    itemId = GetItemId();
    boundSlot_ = slot;
    engine::Button* b = button.TryGet();
    // Tested only after the fields above are stored: a repeated call stops here, and the listener
    // already attached picks up the new slot.
    if (!b || listening_) return;
    b->onClick.RemoveAllListeners();
    // One listener that reads the slot, id and state of the moment of the tap, so rebinding the
    // tree to another slot need not replace it (and allocate).
    b->onClick.AddListener([this] {
        if (Armory* armory = Armory::GetInstance()) armory->SelectItem(boundSlot_, itemId, state, true);
    });
    listening_ = true;
}

void AutoSkillTreeButton::UpdateState() {
    const ItemDataAbility* skill = ability();
    if (!skill) return;
    itemId = skill->itemId;
    // Equal ids mean "not in another slot". While index 1 is edited, a skill found in s0 gives 0
    // and ends as InOtherSlot, but one found in s1 gives 1 and goes on to the checks below.
    otherSlotId = skillSlotId;
    if (Armory* armory = Armory::GetInstance()) {
        const EquipmentSet& set = armory->currentSet;
        if (itemId == set.s0)
            otherSlotId = 0;
        else if (itemId == set.s1)
            otherSlotId = 1;
        else if (itemId == set.s2)
            otherSlotId = 2;
    }
    if (otherSlotId != skillSlotId) {
        SetState(ItemState::InOtherSlot);
        return;
    }
    // Tested before level and prerequisites, so an owned skill stays Unlocked even if the class
    // level is below its requirement.
    if (Learned(skill)) {
        SetState(ItemState::Unlocked);
        return;
    }
    if (skill->levelRequirement > 0 && armory::CurrentClassLevel() < skill->levelRequirement) {
        SetState(ItemState::LevelLocked);
        return;
    }
    for (const ItemDataAbility* dependency : skill->dependencies)
        if (!Learned(dependency)) {
            SetState(ItemState::RequirementLocked);
            return;
        }
    // A root skill that is neither learned nor level-locked keeps the look it has.
    if (!skill->dependencies.empty()) SetState(ItemState::Purchasable);
}

void AutoSkillTreeButton::SetState(ItemState newState) {
    // stateApplied lets the first call through even when it asks for the initial state, so the
    // images are painted at least once.
    if (newState == state && stateApplied) return;
    stateApplied = true;
    state = newState;
    const bool unlocked = newState == ItemState::Unlocked;
    const bool requirement = newState == ItemState::RequirementLocked;
    const bool otherSlot = newState == ItemState::InOtherSlot;
    if (engine::Image* i = itemImage.TryGet()) i->SetColor(unlocked ? engine::Color::white : lockedTint);
    if (engine::Image* f = itemFrameImage.TryGet()) f->SetColor(requirement ? inactiveColor : activeColor);
    if (engine::Image* l = itemLockedIcon.TryGet()) l->SetEnabled(!unlocked && !otherSlot);
    if (engine::Text* t = usedInAnotherSlotText.TryGet()) {
        t->SetEnabled(otherSlot);
        if (otherSlot) t->SetText(std::to_string(otherSlotId + 1));
    }
}

void AutoSkillTreeLine::UpdatePosition(float scale) {
    engine::RectTransform* start = from.TryGet();
    engine::RectTransform* end = to.TryGet();
    engine::UILineRenderer* line = lineRenderer.TryGet();
    // The second point is written below, so it must exist. The negated comparison turns away a NaN
    // scale as well as zero and negative ones.
    if (!start || !end || !line || line->points.size() < 2 || !(scale > 0)) return;
    transform()->SetPosition(start->position());
    const engine::Vector3 d = end->position() - start->position();
    // The line is drawn inside the scaled tree, so the scale is divided out: buttons 90 apart at
    // scale 0.75 need a point 120 away.
    line->points[1] = {d.x / scale, d.y / scale};
}

void AutoSkillTreeLine::UpdateColor() {
    if (engine::UILineRenderer* line = lineRenderer.TryGet())
        line->SetColor(Learned(fromItemDataAbility.get()) ? activeColor : inactiveColor);
}

float AutoSkillTreeRow::FitRows(engine::RectTransform& rows) {
    auto* view = dynamic_cast<engine::RectTransform*>(rows.parent());
    std::vector<engine::RectTransform*> bands;
    // Inactive rows are left out, so the active ones share the whole height.
    for (engine::Transform* t : rows.children())
        if (auto* band = dynamic_cast<engine::RectTransform*>(t); band && band->gameObject()->activeSelf())
            bands.push_back(band);
    if (!view || bands.empty()) return 1;
    float widest = 0, tallest = 0;
    for (engine::RectTransform* band : bands)
        for (engine::Transform* t : band->children()) {
            auto* button = dynamic_cast<engine::RectTransform*>(t);
            if (!button || !button->gameObject()->GetComponent<AutoSkillTreeButton>()) continue;
            const engine::Vector2 size = button->size();
            // Width is measured from the row's centre to both sides, so the farthest button
            // decides: at x = -150 and 80 wide, it needs 380.
            widest = std::max(widest, 2 * std::fabs(button->anchoredPosition().x) + size.x);
            tallest = std::max(tallest, size.y);
        }
    const engine::Vector2 space = view->size();
    const float n = static_cast<float>(bands.size());
    float scale = 1;
    if (widest > 0) scale = std::min(scale, space.x / widest);
    // Five rows of buttons 120 tall need 5 * (120 + 40) = 800; a view 600 high gives 0.75, unless
    // the width asks for less.
    if (tallest > 0) scale = std::min(scale, space.y / (n * (tallest + kRowGap)));
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;  // a view of no size: left as authored

    rows.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rows.SetPivot({0.5f, 0.5f});
    // Enlarged by the inverse of the scale, so that once scaled the rows cover the view exactly:
    // 600 / 0.75 = 800, and 800 * 0.75 = 600.
    rows.SetSizeDelta({space.x / scale, space.y / scale});
    rows.SetAnchoredPosition({0, 0});
    rows.SetLocalScale({scale, scale, 1});
    for (size_t i = 0; i < bands.size(); ++i) {
        const float at = static_cast<float>(i);
        // With five rows, the second spans 0.2 to 0.4 of the height; the zero size delta below
        // makes it fill just that band.
        bands[i]->SetAnchors({0, at / n}, {1, (at + 1) / n});
        bands[i]->SetPivot({0.5f, 0.5f});
        bands[i]->SetSizeDelta({0, 0});
        bands[i]->SetAnchoredPosition({0, 0});
    }
    return scale;
}

VDR_COMPONENT(AutoSkillTreeButton, itemImage, itemLockedIcon, itemFrameImage, usedInAnotherSlotText, button,
              skillData, activeColor, inactiveColor);
VDR_REQUIRED_REFS(AutoSkillTreeButton, skillData);
VDR_COMPONENT(AutoSkillTreeLine, lineRenderer, activeColor, inactiveColor, fromItemDataAbility, from, to);
VDR_REQUIRED_REFS(AutoSkillTreeLine, lineRenderer, fromItemDataAbility, from, to);
VDR_COMPONENT(AutoSkillTreeRow, buttons);
VDR_COMPONENT(ArmorySkillTreeBulider);

}  // namespace VDR
