#pragma once
// A class's skill tree on the armory screen: one button per ability and one line per
// prerequisite. The armory's button and line components derive from the two bases below.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "game/core/GameEnums.h"
#include "game/data/ItemData.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace VDR {

class SkillTreeButtonBase : public engine::Behaviour {
public:
    virtual const ItemDataAbility* ability() const = 0;
    // Takes the slot's ability index (Ability0..2 give 0..2), its ability's id and a click handler.
    virtual void Initialize(ItemSlot slot) = 0;
    virtual void UpdateState() = 0;
};

class SkillTreeLineBase : public engine::Behaviour {
public:
    // Starts at its first button; its end point is the distance to the second divided by scale.
    virtual void UpdatePosition(float scale) = 0;
    virtual void UpdateColor() = 0;
};

class SkillTree : public engine::Behaviour {
public:
    std::vector<engine::Ref<SkillTreeButtonBase>> buttons;
    std::vector<engine::Ref<SkillTreeLineBase>> lines;

    // Lines go behind the buttons.
    void Start() override;
    // Throws std::invalid_argument for two buttons of one ability.
    void BuildIndex();
    SkillTreeButtonBase* GetButton(std::int32_t itemId) const;
    const std::unordered_map<std::int32_t, engine::Ref<SkillTreeButtonBase>>& ButtonsByItemId() const {
        return buttonsByItemId_;
    }
    void RefreshButtons(ItemSlot slot);
    void RefreshLines(float scale);

private:
    mutable SkillTreeButtonBase* lastFound_ = nullptr;
    std::unordered_map<std::int32_t, engine::Ref<SkillTreeButtonBase>> buttonsByItemId_;
};

// Names an NPC skill stage (six values, 0 to 5).
struct NPCSkillStageData {
    std::int32_t skillStage = 0;
};

class Ability;

// The abilities an NPC has at one stage; stageAbilities is filled when its abilities are set up.
struct SkillsStage {
    const NPCSkillStageData* skillStageData = nullptr;
    std::vector<const ItemDataAbility*> abilitiesData;
    std::vector<engine::Ref<Ability>> stageAbilities;
};

}  // namespace VDR
