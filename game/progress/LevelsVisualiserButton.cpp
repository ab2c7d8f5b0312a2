/*
 * Fills in the badge once in Start() and then keeps the level text in step with the class level
 * store. OnEnable() reads the store before it starts listening, and OnDisable() removes the same
 * object and method pair, so a disabled button gets no events.
 */
#include "game/progress/LevelsVisualiserButton.h"

#include <string>

#include "game/audio/SoundsContainer.h"
#include "game/core/EventsManager.h"
#include "game/core/SceneUi.h"
#include "game/progress/LightBakingManager.h"
#include "platform/engine/ui/Button.h"

namespace VDR {

void LevelsVisualiserButton::Start() {
    const ClassData& cls = *classData;
    if (engine::Image* icon = levelIcon.TryGet()) icon->SetSpriteName(cls.badgeSprite);
    if (engine::Image* glow = glowImage.TryGet()) glow->SetColor(cls.badgeColor);
    // Only the menu has the class-progress screen.
    if (!SceneUi::MenuUiPresent()) return;
    // The handler captures the class id by value and nothing of this component, so it does not
    // depend on the button's fields when pressed.
    if (auto* button = GetComponent<engine::Button>())
        button->onClick.AddListener([id = cls.id] {
            SceneUi::ShowClassProgressScreen(id, false);
            if (SoundsContainer* sounds = SoundsContainer::GetInstance()) sounds->PlayClick(false);
        });
}

void LevelsVisualiserButton::OnEnable() {
    const std::int32_t id = classData->id;
    ShowLevel(id, LightBakingManager::Instance()->GetLevelForXp(id));
    EventsManager::AddClassProgressChangedListener({this, &LevelsVisualiserButton::ShowLevel});
}

void LevelsVisualiserButton::OnDisable() {
    EventsManager::RemoveClassProgressChangedListener({this, &LevelsVisualiserButton::ShowLevel});
}

void LevelsVisualiserButton::ShowLevel(int eventClassId, int level) {
    if (eventClassId != classData->id) return;
    // The store counts levels from 0, so level 0 reads "LVL: 1".
    if (engine::Text* t = levelText.TryGet()) t->SetText("LVL: " + std::to_string(level + 1));
}

VDR_COMPONENT(LevelsVisualiserButton, levelIcon, glowImage, levelText, classData);
VDR_REQUIRED_REFS(LevelsVisualiserButton, levelIcon, glowImage, levelText);

}  // namespace VDR
