#pragma once
// A menu button for one class: its badge, a glow in the badge colour, "LVL: " and the 1-based
// level, following the class level store while enabled; a press opens the class-progress screen
// for its class.
#include <cstdint>

#include "game/ui/armory/ClassSelectButton.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

class LevelsVisualiserButton : public engine::Behaviour {
public:
    engine::Ref<engine::Image> levelIcon;
    engine::Ref<engine::Image> glowImage;
    engine::Ref<engine::Text> levelText;
    ClassRecordRef classData;

    void ShowLevel(int classId, int level);
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnClick();
};

}  // namespace VDR
