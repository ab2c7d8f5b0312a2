// The level indicators over the class level store: the bar and span of one class, the menu button's
// level, both following only their class's events and showing on enabling what changed while off;
// and the shipped menu's panel, whose buttons open the class-progress screen.
#include <gtest/gtest.h>

#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LevelsVisualiserButton.h"
#include "game/progress/LightBakingIndicator.h"
#include "game/progress/LightBakingManager.h"
#include "game/ui/armory/UISingleScreenClassProgress.h"
#include "game/ui/framework/UIManagerMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "tests/game/progress/ProgressFixture.h"

namespace VDR::test {
namespace {

using engine::GameObject;

// Drives the level indicators from the class level store and reads back the texts, fill and
// colours they show. The first two tests assemble the objects by hand, inactive until their fields
// are wired, because enabling is when a component reads the store. After that, SetClassXp with its
// last argument true raises the events that update the display. The last test loads the shipped
// menu instead and follows a button press through to the class-progress screen. Shown levels are
// one higher than stored ones, so stored level 0 reads as 1.
class LevelIndicatorsTest : public ProgressFixture {
protected:
    template <class T>
    static T* Part(GameObject* parent, const char* name) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        return go->AddComponent<T>();
    }
    static LightBakingManager& Store() { return *LightBakingManager::Instance(); }
};

TEST_F(LevelIndicatorsTest, TheIndicatorShowsLevelBarAndSpanOfItsClassOnly) {
    GameObject* go = GameObject::Create("Indicator");
    go->SetActive(false);
    auto* indicator = go->AddComponent<LightBakingIndicator>();
    indicator->classId = 1;
    engine::Image* bar = Part<engine::Image>(go, "Bar");
    engine::Text* span = Part<engine::Text>(go, "Span");
    engine::Text* level = Part<engine::Text>(go, "Level");
    indicator->levelProgressIndicator = bar;
    indicator->levelProgressText = span;
    indicator->currentLevelText = level;
    go->SetActive(true);

    struct Case {
        int classId, xp;
        const char *level, *span;
        float fill;
    };
    // The rows run in order on one store: the third gives class 0 its 9000 and expects the
    // 1500/3000 that the second row left for class 1. The fill is the same fraction, 1500 / 3000 =
    // 0.5.
    const Case cases[] = {
        {1, 0, "1", "0/3000", 0.0f},
        {1, 1500, "1", "1500/3000", 0.5f},
        {0, 9000, "1", "1500/3000", 0.5f},  // another class's event changes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.classId) + " at " + std::to_string(c.xp));
        // The first row sends no event, so it checks what enabling alone displayed.
        if (c.xp > 0) Store().SetClassXp(c.classId, c.xp, true);
        EXPECT_EQ(level->text(), c.level);
        EXPECT_EQ(span->text(), c.span);
        EXPECT_FLOAT_EQ(bar->fillAmount(), c.fill);
    }

    // Off, it hears nothing; enabled again, it shows the store as it stands.
    go->SetActive(false);
    // 3000 is the first threshold, so class 1 reaches stored level 1, while the disabled text
    // keeps its old "1".
    Store().SetClassXp(1, 3000, true);
    EXPECT_EQ(level->text(), "1");
    go->SetActive(true);
    EXPECT_EQ(level->text(), "2");
    // The span counts from the start of the current level. With the default table this is 6149 -
    // 3000, so the text is "0/3149".
    EXPECT_EQ(span->text(), "0/" + std::to_string(Store().GetThresholdOrZero(1) - 3000));

    // Empty display fields are skipped; following the current set reads its class at each event.
    indicator->levelProgressIndicator = nullptr;
    indicator->levelProgressText = nullptr;
    indicator->followCurrentSet = true;
    // The indicator was set to class 1; the event for the current set's class must move it to that
    // class without touching the two null fields.
    Store().SetClassXp(EquipmentSetsContainer::GetCurrentSet().cl, 0, true);
    EXPECT_EQ(indicator->classId, EquipmentSetsContainer::GetCurrentSet().cl);
}

TEST_F(LevelIndicatorsTest, TheButtonShowsItsClassLevelAndDoesNothingOutsideTheMenu) {
    GameObject* go = GameObject::Create("Class2");
    go->SetActive(false);
    auto* button = go->AddComponent<LevelsVisualiserButton>();
    auto* press = go->AddComponent<engine::Button>();
    button->levelIcon = Part<engine::Image>(go, "Badge");
    button->glowImage = Part<engine::Image>(go, "Glow");
    engine::Text* text = Part<engine::Text>(go, "Level");
    button->levelText = text;
    // The database is fetched before the reference to class 2 is resolved, and the reference is
    // resolved before the object is enabled, since the button takes its badge, colour and level
    // from that class.
    GameDatabase::Get();
    button->classData = ClassDataRef("ClassData", 2);
    button->classData.Resolve();
    go->SetActive(true);
    engine::Runtime::StepFrames(1, 0.02);

    EXPECT_EQ(text->text(), "LVL: 1");
    EXPECT_EQ(button->levelIcon->spriteName(), button->classData->badgeSprite);
    EXPECT_EQ(button->glowImage->color(), button->classData->badgeColor);
    // The button hooks up its press only when there is a menu to open the screen in; here the
    // component stays display only.
    EXPECT_EQ(press->onClick.listenerCount(), 0) << "no menu, no class-progress screen to open";

    // The first threshold puts class 2 exactly at the start of stored level 1, shown as 2.
    Store().SetClassXp(2, Store().GetThresholdOrZero(0), true);
    EXPECT_EQ(text->text(), "LVL: 2");
    Store().SetClassXp(0, Store().GetThresholdOrZero(5), true);
    EXPECT_EQ(text->text(), "LVL: 2") << "another class's level";
    go->SetActive(false);
    // The threshold at index 2 starts stored level 3. The disabled button keeps showing 2 and
    // catches up to 4 when enabled.
    Store().SetClassXp(2, Store().GetThresholdOrZero(2), true);
    EXPECT_EQ(text->text(), "LVL: 2");
    go->SetActive(true);
    EXPECT_EQ(text->text(), "LVL: 4");
}

TEST_F(LevelIndicatorsTest, TheMenusProfileShowsEachClassAndTheCurrentSetAndOpensTheClassProgress) {
    // Set before the menu loads, so the panel has to read the store when it appears rather than
    // rely on an event. Index 3 starts stored level 4, shown as 5.
    Store().SetClassXp(1, Store().GetThresholdOrZero(3), true);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu")) << ::testing::PrintToString(logs);
    engine::Runtime::StepFrames(2, 0.02);
    auto* ui = dynamic_cast<UIManagerMenu*>(UIManager::Instance());
    ASSERT_NE(ui, nullptr);
    ui->ShowScreen(15);
    engine::Runtime::StepFrames(2, 0.02);

    GameObject* panel = GameObject::Find("ProfileScreen");
    ASSERT_NE(panel, nullptr);
    const auto buttons = panel->GetComponentsInChildren<LevelsVisualiserButton>();
    ASSERT_EQ(buttons.size(), 3u) << "one per class";
    // Each button is judged by its own class id, so the check does not depend on the order of the
    // children.
    for (const LevelsVisualiserButton* b : buttons)
        EXPECT_EQ(b->levelText->text(), b->classData->id == 1 ? "LVL: 5" : "LVL: 1") << b->classData->id;
    const auto* current = panel->GetComponentInChildren<LightBakingIndicator>();
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->followCurrentSet);
    // The current set is of class 0, which has no experience, so this reads 1 although class 1
    // stands at 5.
    EXPECT_EQ(current->currentLevelText->text(), "1");

    buttons[1]->GetComponent<engine::Button>()->Press();
    auto* progress = ui->classProgressScreen.TryGet();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->IsShown());
    // The screen must open on the pressed button's class, not on that of the current set.
    EXPECT_EQ(progress->selectedClassId, buttons[1]->classData->id);
}

}  // namespace
}  // namespace VDR::test
