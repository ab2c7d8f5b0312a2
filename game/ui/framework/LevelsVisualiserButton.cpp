/*
 * Fills in the class badge and adds the press handler in Start, and keeps the level text current
 * between OnEnable and OnDisable. The first level comes from the store and later ones from the
 * progress event; both go through ShowLevel.
 */
#include "game/ui/framework/LevelsVisualiserButton.h"

#include <string>

#include "game/audio/SoundsContainer.h"
#include "game/core/EventsManager.h"
#include "game/progress/LightBakingManager.h"
#include "game/ui/ObjectFinder.h"
#include "game/ui/framework/UIManagerMenu.h"
#include "platform/engine/Fields.h"
#include "platform/engine/ui/Button.h"

namespace VDR {

void LevelsVisualiserButton::Start() {
    if (const ClassData* c = classData.get()) {
        if (engine::Image* i = levelIcon.TryGet()) i->SetSpriteName(c->BadgeSprite());
        if (engine::Image* i = glowImage.TryGet()) i->SetColor(c->BadgeColor());
    }
    // Outside the menu the button shows its class and does nothing when pressed.
    if (!dynamic_cast<UIManagerMenu*>(ObjectFinder::GetUIManager())) return;
    if (engine::Button* b = GetComponent<engine::Button>())
        b->onClick.AddListener(GuardedCall(this, &LevelsVisualiserButton::OnClick));
}

void LevelsVisualiserButton::OnClick() {
    // The manager is looked up again at each press; if it is gone, only the click sound plays.
    if (auto* menu = dynamic_cast<UIManagerMenu*>(ObjectFinder::GetUIManager()))
        menu->ShowClassProgressScreen(classData.id, false);
    if (SoundsContainer* sounds = SoundsContainer::GetInstance()) sounds->PlayClick(false);
}

void LevelsVisualiserButton::OnEnable() {
    // Changes made while the button was disabled did not reach it, so the level is read afresh.
    if (LightBakingManager* store = LightBakingManager::Instance())
        ShowLevel(classData.id, store->GetLevelForXp(classData.id));
    EventsManager::AddClassProgressChangedListener({this, &LevelsVisualiserButton::ShowLevel});
}

void LevelsVisualiserButton::OnDisable() {
    // Names the same object and method as the add in OnEnable.
    EventsManager::RemoveClassProgressChangedListener({this, &LevelsVisualiserButton::ShowLevel});
}

void LevelsVisualiserButton::ShowLevel(int classId, int level) {
    // The event reports a class id, and other classes' changes must not overwrite this label.
    if (classId != classData.id) return;
    if (engine::Text* t = levelText.TryGet()) t->SetText("LVL: " + std::to_string(level + 1));
}

}  // namespace VDR

namespace VDR {

VDR_COMPONENT(LevelsVisualiserButton, levelIcon, glowImage, levelText, classData);

}  // namespace VDR
