/*
 * Switches the parts of one character button to match a state, then fills in badge, name, glow
 * colour and level from the set's class. SetState does the whole job and ends through SetLevel,
 * which can also be called alone to renew just the number.
 */
#include "game/progress/EquipmentSetSelectionButton.h"

#include <string>

#include "game/data/ClassData.h"
#include "game/data/ClassesDataContainer.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace VDR {

namespace {
template <class T>
void Show(const engine::Ref<T>& part, bool shown) {
    // A part not assigned in the layout is skipped, so a button may leave some out.
    if (T* p = part.TryGet()) p->gameObject()->SetActive(shown);
}
}  // namespace

void EquipmentSetSelectionButton::SetState(int state, int level, const EquipmentSet* set) {
    // A missing set counts as Locked whatever the state says, which lets the code below read the
    // set freely.
    if (state == Locked || !set) {
        Show(classIcon, false);
        Show(classText, false);
        Show(levelText, false);
        Show(glow, false);
        Show(lockImage, true);
        Show(blockImage, true);
        return;
    }
    Show(lockImage, false);
    Show(glow, true);
    // A class the table lacks shows the first class.
    if (const ClassData* cls = ClassesDataContainer::GetClassData(set->cl)) {
        if (engine::Image* icon = classIcon.TryGet()) icon->SetSpriteName(cls->badgeSprite);
        if (engine::Text* t = classText.TryGet()) t->SetText(cls->TranslatedName().value_or(""));
        if (engine::Image* g = glow.TryGet()) g->SetColor(cls->badgeColor);
    }
    SetLevel(level);
    // The overlay follows the state both ways, so a button that was blocked before loses it when
    // it becomes available.
    Show(blockImage, state == Blocked);
    if (engine::Text* t = levelText.TryGet()) t->SetColor(state == Blocked ? colorInactive : colorActive);
}

void EquipmentSetSelectionButton::SetLevel(int level) {
    if (engine::Text* t = levelText.TryGet()) t->SetText("LVL: " + std::to_string(level + 1));
}

VDR_COMPONENT(EquipmentSetSelectionButton, button, classIcon, glow, classText, levelText, blockImage,
              lockImage, colorActive, colorInactive);

}  // namespace VDR
