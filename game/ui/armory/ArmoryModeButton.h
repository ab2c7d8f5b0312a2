#pragma once
// One slot button of the armory: shows what the shown character holds in its slot and opens the
// item list or the skill tree of that slot.
#include "game/core/GameEnums.h"
#include "game/ui/armory/ArmoryTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

class ItemData;

class ArmoryModeButton : public engine::Behaviour {
public:
    ArmoryView view = ArmoryView::Items;
    ItemSlot slot = ItemSlot::None;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> label;  // optional
    engine::Color disabledTint{0.5f, 0.5f, 0.5f, 1};

    std::string defaultSprite;
    engine::Ref<engine::Button> button;
    std::string shownSprite;
    const ItemData* shownItem = nullptr;
    bool initialized = false;

    // Runs the set-up on first use.
    void SetItem(bool interactable, const ItemData* item);
    void Initialize();
    void OnTap();
};

}  // namespace VDR
