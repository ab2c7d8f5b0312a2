#pragma once
// One saved character's button on the set selection screen: the class badge, name and level, or a
// lock for a slot without a character, and an overlay on a set that cannot be chosen now. It only
// shows what the selection manager gives it; every field is layout data.
#include <cstdint>

#include "game/actor/EquipmentSet.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

class EquipmentSetSelectionButton : public engine::Behaviour {
public:
    enum State : int { Locked = 0, Blocked = 1, Available = 2 };

    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> classIcon;
    engine::Ref<engine::Image> glow;
    engine::Ref<engine::Text> classText;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Image> blockImage;
    engine::Ref<engine::Image> lockImage;
    engine::Color colorActive = engine::Color::white;
    engine::Color colorInactive = engine::Color::white;

    // `set` is not read (and may be none) for Locked.
    void SetState(int state, int level, const EquipmentSet* set);
    // "LVL: " and the 0-based level plus one.
    void SetLevel(int level);
};

}  // namespace VDR
