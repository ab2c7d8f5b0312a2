#pragma once
// The parts of a class's skill tree: one button per skill, showing its state for the skill slot
// being edited; one line from a prerequisite's button to the button of the skill that needs it,
// lit once the prerequisite is learned; and the rows, laid out so the whole tree fits its view.
#include <cstdint>
#include <vector>

#include "game/core/GameEnums.h"
#include "game/data/ItemData.h"
#include "game/data/SkillTree.h"
#include "game/ui/armory/ArmoryTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Records.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UILineRenderer.h"

namespace VDR {

class AutoSkillTreeButton : public SkillTreeButtonBase {
public:
    engine::Ref<engine::Image> itemImage;
    engine::Ref<engine::Image> itemLockedIcon;
    engine::Ref<engine::Image> itemFrameImage;
    engine::Ref<engine::Text> usedInAnotherSlotText;
    engine::Ref<engine::Button> button;
    engine::RecordRef<ItemData> skillData;  // an ability record
    engine::Color activeColor{0, 0, 0, 0};
    engine::Color inactiveColor{0, 0, 0, 0};

    std::int32_t itemId = 0;
    std::int32_t skillSlotId = 0;
    std::int32_t otherSlotId = 0;
    ItemState state = ItemState::None;
    std::int32_t sortCoefficient = 0;
    engine::Color lockedTint{0.5f, 0.5f, 0.5f, 1};
    bool stateApplied = false;

    const ItemDataAbility* ability() const override {
        return dynamic_cast<const ItemDataAbility*>(skillData.get());
    }
    void Initialize(ItemSlot slot) override;
    void UpdateState() override;
    void SetState(ItemState newState);
    std::int32_t GetItemId() const;
    engine::RectTransform* rectTransform() const;

private:
    ItemSlot boundSlot_ = ItemSlot::None;
    bool listening_ = false;
};

class AutoSkillTreeLine : public SkillTreeLineBase {
public:
    engine::Ref<engine::UILineRenderer> lineRenderer;  // at least two points
    engine::Color activeColor{0, 0, 0, 0};
    engine::Color inactiveColor{0, 0, 0, 0};
    engine::RecordRef<ItemData> fromItemDataAbility;
    engine::Ref<engine::RectTransform> from;
    engine::Ref<engine::RectTransform> to;

    void UpdatePosition(float scale) override;
    void UpdateColor() override;
};

class AutoSkillTreeRow : public engine::Behaviour {
public:
    // The gap kept between the buttons of two rows, so the lines between them show.
    static constexpr float kRowGap = 40;

    std::vector<engine::Ref<AutoSkillTreeButton>> buttons;

    // Lays out the rows under `rows` (its active children, the first lowest) in the rect of its
    // parent, the tree's view: each row an equal band of the height with its buttons where they
    // were authored along it, and the rows scaled as a whole (down only) so that the widest row
    // and every row's buttons with kRowGap fit. The panel is as tall whatever the window, so a
    // tree of any depth stays inside it rather than scrolling (the UI draws without clipping).
    // Returns the scale.
    static float FitRows(engine::RectTransform& rows);
};

// Trees are authored ahead; nothing of the builder runs in play.
class ArmorySkillTreeBulider : public engine::Behaviour {};

}  // namespace VDR
