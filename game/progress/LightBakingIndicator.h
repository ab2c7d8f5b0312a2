#pragma once
// One class's progress as the class level store holds it: the 1-based level number, a bar filled
// by the progress within the level, and "gained/span" of the level's experience. It follows the
// current equipment set's class or a fixed one, listens to ClassExperienceChanged only while
// enabled, and shows the store in full on every enabling, so a change made while it was disabled
// shows then. Display fields left empty are skipped.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

class LightBakingIndicator : public engine::Behaviour {
public:
    bool followCurrentSet = false;
    std::int32_t classId = 0;  // the current set's class whenever followCurrentSet is set
    engine::Ref<engine::Image> levelProgressIndicator;
    engine::Ref<engine::Text> levelProgressText;
    engine::Ref<engine::Text> currentLevelText;

    // Handler of ClassExperienceChanged; events for another class change nothing.
    void ShowProgress(int eventClassId, int experience);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace VDR
