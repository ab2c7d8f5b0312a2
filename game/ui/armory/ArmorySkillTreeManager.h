#pragma once
// The skills panel's tree of the edited character's class for one skill slot: made from the
// class record's tree template, its buttons refreshed for the slot, a frame on the selected skill,
// the skill's name and statistics. The tree is laid out to fit its base (AutoSkillTreeRow::FitRows),
// so every row shows at once and nothing scrolls.
#include <cstdint>
#include <string>
#include <vector>

#include "game/actor/EquipmentSet.h"
#include "game/core/GameEnums.h"
#include "game/data/SkillTree.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

class ItemDataAbility;

class ArmorySkillTreeManager : public engine::Behaviour {
public:
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Text> skillName;
    engine::Ref<engine::Text> skillStats;
    engine::Ref<engine::RectTransform> activeTransform;
    engine::Ref<engine::RectTransform> skillTreeBase;

    engine::Ref<engine::GameObject> treeInstance;
    engine::Ref<SkillTree> skillTree;
    // The scale the tree's lines are drawn at: the canvas's times the tree's fit.
    float canvasScale = 1;
    std::int32_t shownClassId = -1;
    EquipmentSet previewSet;

    void ShowClassTree(std::int32_t classId, ItemSlot slot);
    void SelectSkill(std::int32_t itemId);
    void ShowSkillInfo(const ItemDataAbility& skill);
    // Redraws the lines once the new tree's layout has settled (the armory calls it after
    // ShowClassTree and SelectSkill); every row is in view already.
    void ScrollToSkill(std::int32_t itemId);
    void RefreshTree(ItemSlot slot);

    // What is wrong with a built tree (empty when it is sound): a line with fewer than two
    // points, without its ends, or starting at a skill the tree has no button of; two buttons
    // of one skill.
    static std::string CheckTree(engine::GameObject& tree);
    // Every class's tree template loaded, built once and checked as above, each problem naming the
    // template's file (the start-up content check: a broken tree is refused before any tab opens).
    static std::vector<std::string> ContentProblems();

private:
    engine::Coroutine ScrollToSkillRoutine(std::int32_t itemId);
};

}  // namespace VDR
