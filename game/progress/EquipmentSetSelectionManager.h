#pragma once
// The respawn screen's choice of saved character: one layout button per set slot shows its set
// (locked, blocked by the room's level cap, or available); a tap on an available one makes it the
// store's current set, moves the frame onto it and shows its weapons and skills; a tap on a
// blocked one posts the level-cap notice, at most once a second. Set up once, a frame after it
// starts: the states and tap actions then hold for its life, and only the level texts follow the
// class levels (RefreshLevels, each time the respawn screen shows). With no set available the
// player leaves the match and nothing is selected.
#include <cstdint>
#include <string>
#include <vector>

#include "game/localization/LocalizationDataRef.h"
#include "game/progress/EquipmentSetSelectionButton.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

class EquipmentSetSelectionManager : public engine::Behaviour {
public:
    static constexpr int kLevelLimitNoticeKind = 20;

    std::vector<engine::Ref<EquipmentSetSelectionButton>> equipmentSetSelectionButtons;
    engine::Ref<engine::RectTransform> activeTransform;
    std::string emptySprite;  // the picture of a weapon or skill slot without an item
    engine::Ref<engine::Image> icon_weaponP_0, icon_weaponS_0, icon_weaponP_1, icon_weaponS_1;
    engine::Ref<engine::Image> icon_skill_0, icon_skill_1, icon_skill_2;
    engine::Ref<engine::Text> text_skill_0, text_skill_1, text_skill_2;
    LocalizationDataRef roomLevelLimitMessage;

    bool initialized = false;
    float lastNoticeTime = 0;

    // The highest class level the room admits: its "l" level cap's top; every level without a
    // room, and a cap that is no byte (logged) admits every level too.
    static std::int32_t UpperLevelBound();

    void RefreshLevels();
    void SelectSet(std::int32_t index);
    void MoveActiveFrame(std::int32_t index);
    void ShowCurrentSet();
    void ShowLevelLimitNotice();

    void Start() override;

private:
    engine::Coroutine InirializationCor();
};

}  // namespace VDR
