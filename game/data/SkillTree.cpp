/*
 * Keeps a skill tree's buttons and lines and passes refreshes on to them. GetButton finds nothing
 * until BuildIndex has run, and indexing the same buttons again throws, so BuildIndex runs once.
 */
#include "game/data/SkillTree.h"

#include <stdexcept>
#include <string>

#include "platform/engine/Fields.h"
#include "platform/engine/Transform.h"

namespace VDR {

void SkillTree::Start() {
    for (const auto& line : lines)
        if (line) line->transform()->SetAsFirstSibling();
}

void SkillTree::BuildIndex() {
    for (const auto& button : buttons) {
        const ItemDataAbility* a = button->ability();
        // A button without an ability is indexed under 0, so two such buttons, or one beside an
        // ability of id 0, count as duplicates.
        const std::int32_t id = a ? a->itemId : 0;
        if (!buttonsByItemId_.emplace(id, button).second)
            throw std::invalid_argument("SkillTree: two buttons for ability " + std::to_string(id));
    }
}

SkillTreeButtonBase* SkillTree::GetButton(std::int32_t itemId) const {
    auto it = buttonsByItemId_.find(itemId);
    lastFound_ = it == buttonsByItemId_.end() ? nullptr : it->second.TryGet();
    return lastFound_;
}

void SkillTree::RefreshButtons(ItemSlot slot) {
    for (const auto& button : buttons) {
        button->Initialize(slot);
        button->UpdateState();
    }
}

void SkillTree::RefreshLines(float scale) {
    for (const auto& line : lines) {
        line->UpdatePosition(scale);
        line->UpdateColor();
    }
}

}  // namespace VDR

namespace VDR {

VDR_COMPONENT(SkillTree, buttons, lines);

}  // namespace VDR
