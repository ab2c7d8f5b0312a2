// The skill tree's index and refresh order, and item effect ids and visuals.
#include <gtest/gtest.h>

#include "game/data/ItemEffect.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/data/SkillTree.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Transform.h"
#include "tests/game/data/DataFixture.h"

namespace VDR {
namespace {

// Tests how SkillTree indexes its buttons and refreshes buttons and lines, and how ItemEffect
// derives its id and drives its visual. The fake button and line append each call to this shared
// log, so a single comparison proves both which calls were made and their order. The log outlives
// a test, so the fixture empties it in SetUp. The fake visual counts its calls in its own members
// instead.
std::vector<std::string> calls;

class FakeButton : public SkillTreeButtonBase {
public:
    // Must be set before BuildIndex, which finds the button's key through ability().
    const ItemDataAbility* record = nullptr;
    const ItemDataAbility* ability() const override { return record; }
    void Initialize(ItemSlot slot) override {
        calls.push_back("init " + std::to_string(static_cast<int>(slot)));
    }
    void UpdateState() override { calls.push_back("state"); }
};

// Stores what a layout pass computes, so the test can check that the scale arrived: (100, 0, 0) at
// scale 2 ends at (50, 0, 0).
class FakeLine : public SkillTreeLineBase {
public:
    engine::Vector3 from, to, end;
    void UpdatePosition(float scale) override { end = (to - from) / scale, calls.push_back("layout"); }
    void UpdateColor() override { calls.push_back("colour"); }
};

class FakeVisual : public engine::Component, public IItemVisualEffect {
public:
    // playing starts at -1 so that a call with false, stored as 0, differs from no call at all.
    int attached = 0, playing = -1, released = 0;
    void Attach(engine::Transform*, engine::CapsuleCollider*) override { ++attached; }
    void SetPlaying(bool play) override { playing = play; }
    void Release() override { ++released; }
};
VDR_COMPONENT(FakeVisual);

class SkillTreeAndEffectsTest : public test::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        calls.clear();
    }
    // Returns null for an unknown id or for a record that is no ability.
    static const ItemDataAbility* Ability(int id) {
        return dynamic_cast<const ItemDataAbility*>(ItemsStatsContainer::GetItem(ItemType::Ability, id));
    }
};

TEST_F(SkillTreeAndEffectsTest, TreeIndexesButtonsAndRefreshesInOrder) {
    auto* go = engine::GameObject::Create("SkillTree");
    auto* tree = go->AddComponent<SkillTree>();
    for (int id : {1, 2}) {
        auto* b = engine::GameObject::Create("button")->AddComponent<FakeButton>();
        b->transform()->SetParent(go->transform(), false);
        b->record = Ability(id);
        tree->buttons.push_back(b);
    }
    // Created and parented after the buttons, so the line starts out behind them in sibling order
    // and has to be moved to index 0.
    auto* line = engine::GameObject::Create("line")->AddComponent<FakeLine>();
    line->transform()->SetParent(go->transform(), false);
    line->to = engine::Vector3(100, 0, 0);
    tree->lines.push_back(line);
    engine::Runtime::Step(0.02);
    EXPECT_EQ(line->transform()->GetSiblingIndex(), 0);  // lines are drawn behind the buttons

    // Maps ability ids to buttons, so GetButton takes an ability id, not a position: id 2 is the
    // button at position 1.
    tree->BuildIndex();
    EXPECT_EQ(tree->GetButton(2), tree->buttons[1].Get());
    EXPECT_EQ(tree->GetButton(3), nullptr);
    tree->RefreshButtons(ItemSlot::Ability1);
    tree->RefreshLines(2);
    // Each button is initialised and then updated before the next one is touched, and a line is
    // laid out before it is coloured. 18 is the numeric value of ItemSlot::Ability1.
    EXPECT_EQ(calls, (std::vector<std::string>{"init 18", "state", "init 18", "state", "layout", "colour"}));
    EXPECT_EQ(line->end, engine::Vector3(50, 0, 0));

    auto* twice = engine::GameObject::Create("other")->AddComponent<SkillTree>();
    // Two entries with the same ability would make the index ambiguous, so building it throws.
    twice->buttons = {tree->buttons[0], tree->buttons[0]};
    EXPECT_THROW(twice->BuildIndex(), std::invalid_argument);
}

TEST_F(SkillTreeAndEffectsTest, EffectIdsAndVisuals) {
    ActorEffectActivator activator;
    activator.actorEffectData = 7;
    struct Case {
        bool withActivator, preInstalled;
        int expected;
    };
    // With an activator the id is its data number plus 200000 when pre-installed, or plus 100000
    // when not: 7 gives 200007 or 100007. Without one, the effect keeps its own 42.
    for (const Case c : {Case{true, true, 200007}, Case{true, false, 100007}, Case{false, true, 42}}) {
        ItemEffect e;
        e.id = 42;
        if (c.withActivator) e.Setup(activator, {}, 42);
        e.Attach(c.preInstalled, nullptr, nullptr);
        EXPECT_EQ(e.Id(), c.expected);
        e.SetPlaying(true);  // no visual: nothing happens
        e.Release();
    }

    auto* weapon = engine::GameObject::Create("weapon");
    // Away from the origin, so a local position of zero proves that the visual was moved onto the
    // weapon.
    weapon->transform()->SetPosition(engine::Vector3(1, 2, 3));
    auto* visualTemplate = engine::GameObject::Create("vfx");
    visualTemplate->AddComponent<FakeVisual>();
    visualTemplate->SetActive(false);
    ItemEffect e;
    e.Setup(activator, PoolTemplate(visualTemplate), 0);
    e.Attach(false, weapon->transform(), nullptr);
    ASSERT_TRUE(e.vfx);
    EXPECT_EQ(e.vfx->transform()->parent(), weapon->transform());
    EXPECT_EQ(e.vfx->transform()->localPosition(), engine::Vector3::zero);
    auto* visual = e.vfx->GetComponent<FakeVisual>();
    EXPECT_EQ(visual->attached, 1);
    e.SetPlaying(false);
    e.Release();
    // Read after Release, so the visual object has to survive being released.
    EXPECT_EQ(visual->playing, 0);
    EXPECT_EQ(visual->released, 1);
}

}  // namespace
}  // namespace VDR
