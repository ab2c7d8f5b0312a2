/*
 * Builds the skill tree of a class from its template, validates it, and keeps a selection frame
 * and line drawing in step with it. ShowClassTree comes first: it replaces the old tree, or merely
 * refreshes the buttons when the class is unchanged, and stores the tree and the scale that later
 * line redraws use. SelectSkill then moves the shared frame onto a button and fills in the texts,
 * while ScrollToSkill redraws the lines after a short wait. CheckTree serves both this path and
 * ContentProblems, so a tree is judged by the same rules at the content check and when it is
 * shown.
 */
#include "game/ui/armory/ArmorySkillTreeManager.h"

#include <cmath>
#include <exception>
#include <set>

#include "game/data/ClassData.h"
#include "game/data/ClassesDataContainer.h"
#include "game/data/GameDatabase.h"
#include "game/data/ItemsPropsNamesManager.h"
#include "game/ui/armory/Armory.h"
#include "game/ui/armory/ArmoryTypes.h"
#include "game/ui/armory/AutoSkillTree.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

namespace {
// The rows are scaled as a whole so the widest fits the view: one button authored far out (or with
// no size) would shrink every other one to nothing. Within a reference canvas width of the row's
// middle, and no bigger than its height.
constexpr float kMaxReach = 1920;
constexpr float kMaxSide = 1080;

// What is wrong with where a button sits in its row: out of reach, without a size, or on another
// button of the same row.
std::string CheckButtonPlace(const SkillTreeButtonBase& button,
                             const std::vector<engine::Ref<SkillTreeButtonBase>>& all) {
    const auto* rect = dynamic_cast<const engine::RectTransform*>(button.transform());
    const std::string name = "button " + button.gameObject()->name();
    if (!rect) return name + " has no rect transform";
    const engine::Vector2 at = rect->anchoredPosition(), size = rect->sizeDelta();
    // Written as a negated "all is well" test so that a NaN size, for which every comparison is
    // false, is rejected too. The reach test below works the same way.
    if (!(size.x > 0 && size.y > 0 && size.x <= kMaxSide && size.y <= kMaxSide))
        return name + " is " + std::to_string(size.x) + " x " + std::to_string(size.y) +
               ", not more than 0 and at most " + std::to_string(static_cast<int>(kMaxSide)) + " a side";
    // Measures to the button's far edge, not its middle: a button 200 wide at x 1820 reaches 1920
    // and passes, at x 1821 it fails.
    if (!(std::fabs(at.x) + size.x / 2 <= kMaxReach && std::fabs(at.y) + size.y / 2 <= kMaxReach))
        return name + " at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ") reaches past " +
               std::to_string(static_cast<int>(kMaxReach)) + " from its row's middle";
    for (const auto& ref : all) {
        const SkillTreeButtonBase* other = ref.TryGet();
        if (!other || other == &button) continue;
        const auto* o = dynamic_cast<const engine::RectTransform*>(other->transform());
        // Positions are relative to the parent, so buttons of different rows cannot be compared
        // and are skipped.
        if (!o || o->parent() != rect->parent()) continue;
        // Two boxes overlap when their middles are closer than half their summed sizes on both
        // axes. Two buttons 100 wide and 100 apart merely touch, which the strict comparison
        // allows.
        const engine::Vector2 d = o->anchoredPosition() - at, both = (o->sizeDelta() + size) / 2;
        if (std::fabs(d.x) < both.x && std::fabs(d.y) < both.y)
            return name + " lies on button " + other->gameObject()->name() + " in its row";
    }
    return {};
}
}  // namespace

// Returns the first problem found. The buttons are gone through before the lines, because the line
// check needs the complete set of skills that have a button.
std::string ArmorySkillTreeManager::CheckTree(engine::GameObject& tree) {
    SkillTree* index = tree.GetComponentInChildren<SkillTree>(true);
    if (!index) return "no SkillTree component";
    std::set<std::int32_t> skills;
    for (const auto& b : index->buttons) {
        const SkillTreeButtonBase* button = b.TryGet();
        const ItemDataAbility* skill = button ? button->ability() : nullptr;
        if (!skill) return "a button without its skill";
        if (!skills.insert(skill->itemId).second)
            return "two buttons for ability " + std::to_string(skill->itemId);
        if (std::string bad = CheckButtonPlace(*button, index->buttons); !bad.empty()) return bad;
    }
    for (size_t k = 0; k < index->lines.size(); ++k) {
        const auto* line = dynamic_cast<const AutoSkillTreeLine*>(index->lines[k].TryGet());
        const std::string where =
            "line " + std::to_string(k) + " (" + (line ? line->gameObject()->name() : "") + ")";
        if (!line) return where + " is not a skill tree line";
        const engine::UILineRenderer* r = line->lineRenderer.TryGet();
        if (!r || r->points.size() < 2) return where + " has fewer than two points";
        if (!line->from || !line->to) return where + " lacks its from or to button";
        const ItemData* start = line->fromItemDataAbility.get();
        if (!start || !skills.count(start->itemId))
            return where + " starts at ability " +
                   (start ? std::to_string(start->itemId) : std::string("none")) +
                   ", which has no button in the tree";
    }
    return {};
}

std::vector<std::string> ArmorySkillTreeManager::ContentProblems() {
    std::vector<std::string> problems;
    for (const ClassData* cls : GameDatabase::Get().classes) {
        if (cls->SkillTree().empty()) continue;
        const std::shared_ptr<const engine::Template> t = engine::Resources::Load(cls->SkillTree(), problems);
        if (!t) continue;
        engine::GameObject* tree = nullptr;
        // A template that cannot be built adds its message and the loop moves on, so one bad class
        // does not hide the problems of the next.
        try {
            tree = engine::InstantiateOrThrow(*t);
        } catch (const std::exception& e) {
            problems.push_back(e.what());
            continue;
        }
        if (std::string problem = CheckTree(*tree); !problem.empty())
            problems.push_back(t->file() + ": " + problem);
        // The tree was built just for the check and goes away at once, before the next class's
        // tree is made.
        engine::DestroyImmediate(tree);
    }
    return problems;
}

void ArmorySkillTreeManager::ShowClassTree(std::int32_t classId, ItemSlot slot) {
    // Same class and a live tree: refreshing the buttons for the slot is enough. After a failed
    // build both references are empty, so the next call tries again even for the same class.
    if (treeInstance && skillTree && classId == shownClassId) {
        skillTree->RefreshButtons(slot);
        return;
    }
    engine::Canvas* c = canvas.TryGet();
    // SelectSkill parents the frame to a button of the tree. It has to move out to the canvas
    // before the old tree is destroyed, or it would be destroyed along with it; the far position
    // keeps it out of sight until the next selection.
    if (engine::RectTransform* frame = activeTransform.TryGet(); frame && c) {
        frame->SetParent(c->transform(), true);
        frame->SetLocalPosition({0, -10000, 0});
    }
    shownClassId = classId;
    if (engine::GameObject* old = treeInstance.TryGet()) engine::Destroy(old);
    treeInstance.Reset();
    skillTree.Reset();
    const ClassData* cls = ClassesDataContainer::GetClassData(classId);
    if (!cls || cls->SkillTree().empty()) return;
    auto t = engine::Resources::Load(cls->SkillTree());
    if (!t) {
        engine::Debug::LogError("class " + std::to_string(classId) + ": no skill tree template \"" +
                                cls->SkillTree() + "\"");
        return;
    }
    engine::GameObject* tree = engine::Instantiate(*t, skillTreeBase.TryGet());
    if (!tree) return;
    std::string problem = CheckTree(*tree);
    SkillTree* index = tree->GetComponentInChildren<SkillTree>(true);
    // CheckTree reports a tree without a SkillTree component, so index is not null once the
    // problem is empty.
    if (problem.empty()) {
        try {
            index->BuildIndex();
        } catch (const std::exception& e) {
            problem = e.what();
        }
    }
    if (!problem.empty()) {
        // A broken tree is design data at fault: said whatever the log setting, and not shown.
        engine::Debug::LogAlways(engine::LogType::Error, t->file() + ": " + problem);
        engine::DestroyImmediate(tree);
        return;
    }
    // Stored after all checks have passed, so the other methods never see a rejected tree.
    treeInstance = tree;
    skillTree = index;
    // The fit has to be applied before the scale is read below, or the lines would be drawn at the
    // unfitted scale.
    if (auto* rows = dynamic_cast<engine::RectTransform*>(index->transform()))
        AutoSkillTreeRow::FitRows(*rows);
    index->RefreshButtons(slot);
    // The lines live under the rows, so they run in the rows' units: the canvas's scale times the fit.
    canvasScale = index->transform()->lossyScale().x;
}

void ArmorySkillTreeManager::SelectSkill(std::int32_t itemId) {
    SkillTree* tree = skillTree.TryGet();
    engine::RectTransform* frame = activeTransform.TryGet();
    // With no tree, or no button for the id, the frame is moved far off and the skill texts stay
    // as they are.
    SkillTreeButtonBase* button = tree ? tree->GetButton(itemId) : nullptr;
    if (!button) {
        if (frame) frame->SetLocalPosition({0, 100000, 0});
        return;
    }
    if (frame) {
        frame->SetParent(button->transform(), true);
        frame->SetAsLastSibling();
        frame->SetLocalScale(engine::Vector3::one);
        // Anchors at the parent's corners make the frame follow the button's size, and the offsets
        // push each edge out by kFrameMargin, so it is wider and higher than the button by twice
        // the margin.
        frame->SetAnchors({0, 0}, {1, 1});
        frame->SetOffsetMin({-kFrameMargin, -kFrameMargin});
        frame->SetOffsetMax({kFrameMargin, kFrameMargin});
    }
    if (const ItemDataAbility* skill = button->ability()) ShowSkillInfo(*skill);
}

void ArmorySkillTreeManager::ShowSkillInfo(const ItemDataAbility& skill) {
    Armory* armory = Armory::GetInstance();
    ItemsPropsNamesManager* names = ItemsPropsNamesManager::Instance();
    if (!armory || !names) return;
    // Works on a copy of the armory's preview set, so initializing it for the totals leaves the
    // armory's own set alone.
    previewSet = armory->previewSet;
    previewSet.Initialize(true);
    if (engine::Text* t = skillName.TryGet()) t->SetText(names->BuildAbilityTitle(skill));
    if (engine::Text* t = skillStats.TryGet())
        t->SetText(names->BuildAbilityDescription(armory::Totals(previewSet), skill));
}

void ArmorySkillTreeManager::ScrollToSkill(std::int32_t itemId) {
    // The routine is started just while the component is active and enabled; otherwise no delayed
    // redraw takes place.
    if (isActiveAndEnabled()) StartCoroutine(ScrollToSkillRoutine(itemId));
}

engine::Coroutine ArmorySkillTreeManager::ScrollToSkillRoutine(std::int32_t) {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    // The tree is looked up after the two frames, not before, since it may have been replaced or
    // removed in the meantime.
    if (SkillTree* tree = skillTree.TryGet()) tree->RefreshLines(canvasScale);
}

// Reuses the scale stored by the last successful ShowClassTree, and does nothing while no tree is
// shown.
void ArmorySkillTreeManager::RefreshTree(ItemSlot slot) {
    SkillTree* tree = skillTree.TryGet();
    if (!tree) return;
    tree->RefreshButtons(slot);
    tree->RefreshLines(canvasScale);
}

VDR_COMPONENT(ArmorySkillTreeManager, canvas, skillName, skillStats, activeTransform, skillTreeBase);

}  // namespace VDR
