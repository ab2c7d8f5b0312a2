/*
 * Draws one class's experience as a level number, a bar and a fraction, all worked out in
 * ShowProgress() from a single experience value. Enabling calls it with the stored value and then
 * subscribes it to changes, so both paths show the same result.
 */
#include "game/progress/LightBakingIndicator.h"

#include <cmath>
#include <string>

#include "game/core/EventsManager.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LightBakingManager.h"
#include "platform/engine/Fields.h"

namespace VDR {

void LightBakingIndicator::OnEnable() {
    // The class must be settled before its experience is loaded; otherwise the first display would
    // use the previous class.
    if (followCurrentSet) classId = EquipmentSetsContainer::GetCurrentSet().cl;
    ShowProgress(classId, LightBakingManager::Instance()->LoadClassXp(classId));
    EventsManager::AddClassExperienceChangedListener({this, &LightBakingIndicator::ShowProgress});
}

void LightBakingIndicator::OnDisable() {
    EventsManager::RemoveClassExperienceChangedListener({this, &LightBakingIndicator::ShowProgress});
}

void LightBakingIndicator::ShowProgress(int eventClassId, int experience) {
    // The selected set may have changed since enabling, so the class is looked up again before the
    // event is compared with it.
    if (followCurrentSet) classId = EquipmentSetsContainer::GetCurrentSet().cl;
    if (eventClassId != classId) return;
    LightBakingManager& store = *LightBakingManager::Instance();
    const float fractional = store.GetFractionalLevel(experience);
    const auto level = static_cast<std::int32_t>(std::floor(fractional));
    if (engine::Text* t = currentLevelText.TryGet()) t->SetText(std::to_string(level + 1));
    if (engine::Image* bar = levelProgressIndicator.TryGet())
        bar->SetFillAmount(fractional - static_cast<float>(level));
    if (engine::Text* t = levelProgressText.TryGet()) {
        // Thresholds are running totals, so the level's own share is a difference. With thresholds
        // 100 and 250, experience 175 is fractional level 1.5: the number shows 2, the bar is half
        // full and the text reads "75/150".
        const std::int32_t start = level > 0 ? store.GetThresholdOrZero(level - 1) : 0;
        const std::int32_t span = store.GetThresholdOrZero(level) - start;
        t->SetText(std::to_string(experience - start) + "/" + std::to_string(span));
    }
}

VDR_COMPONENT(LightBakingIndicator, followCurrentSet, classId, levelProgressIndicator, levelProgressText,
              currentLevelText);
VDR_FIELD_RANGE(LightBakingIndicator, classId, 0, 1000);

}  // namespace VDR
