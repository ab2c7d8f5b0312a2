// Every class's skill tree in the window, at both sizes the UI check walks: opened as a player
// opens it (the armory, its skills tab, a skill slot), every button inside the window and taking
// a click at its middle; a screenshot of each is kept.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "game/data/SkillTree.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/ui/armory/Armory.h"
#include "game/ui/armory/ArmorySkillTreeManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiDriver.h"
#include "tests/platform/frontend/WindowPlayer.h"
#include "tests/support/EngineTest.h"

namespace {

using frontendtest::WindowPlayer;

class SkillTreeWindowTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
        EngineTest::SetUp();
    }
};

bool Within(const engine::GameObject* hit, const engine::GameObject* button) {
    for (const engine::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == button) return true;
    return false;
}

TEST_F(SkillTreeWindowTest, EveryClassTreeShowsWholeAndTakesClicksAtBothSizes) {
    const std::string armory = "MenuUI/ArmoryScreen";
    const std::pair<int, const char*> classes[] = {
        {0, "SkillTree_Warrior"}, {1, "SkillTree_Archer"}, {2, "SkillTree_Sorcerer"}};
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        frontendtest::TempDataDir data("skill-trees-" + size);
        engine::Runtime::Reset();
        WindowPlayer player(w, h, data.path);
        ASSERT_TRUE(player.ready) << player.error;
        player.Frames(240);  // the loader's splash fades out
        // The first start's warrior, then an archer and a sorcerer beside it, reached as a
        // player reaches them: the armory's next-character button.
        VDR::EquipmentSetsContainer::SelectSet(1);
        VDR::EquipmentSetsContainer::CreateCharacter(true, 1);
        VDR::EquipmentSetsContainer::SelectSet(2);
        VDR::EquipmentSetsContainer::CreateCharacter(false, 2);
        VDR::EquipmentSetsContainer::SelectSet(0);
        ASSERT_TRUE(player.Click("MenuUI/MainMenuScreen/ArmoryButton"));
        player.Frames(30);
        for (const auto& [classId, tree] : classes) {
            SCOPED_TRACE(tree);
            if (classId > 0) {
                player.Key(SDLK_ESCAPE);  // the tree closes
                player.Frames(20);
                ASSERT_TRUE(player.Click(armory + "/NextCharacter"));
                player.Frames(60);
            }
            ASSERT_TRUE(player.Click(armory + "/SkillsTab"));
            player.Frames(20);
            ASSERT_TRUE(player.Click(armory + "/CharacterSelection/ModeButtons/SkillsPanel/SkillSlot1"));
            player.Frames(30);
            VDR::ArmorySkillTreeManager* manager =
                VDR::Armory::GetInstance()->armorySkillTreeManager.TryGet();
            ASSERT_NE(manager, nullptr);
            VDR::SkillTree* shown = manager->skillTree.TryGet();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(manager->treeInstance->name().rfind(tree, 0), 0u) << manager->treeInstance->name();
            for (const auto& b : shown->buttons) {
                const engine::GameObject* go = b->gameObject();
                SCOPED_TRACE(go->name());
                const auto c = dynamic_cast<const engine::RectTransform*>(go->transform())->GetWorldCorners();
                EXPECT_TRUE(c[0].x >= -1 && c[0].y >= -1 && c[2].x <= w + 1 && c[2].y <= h + 1)
                    << "outside the window: " << c[0].x << "," << c[0].y << " to " << c[2].x << "," << c[2].y;
                EXPECT_TRUE(Within(engine::UiDriver::TopmostAt(engine::UiDriver::CenterOf(go)), go))
                    << "its middle takes no click";
            }
            player.Shot("skill-trees-" + size + "/" + tree);
        }
        EXPECT_EQ(player.said, "") << "the front end could not use everything";
        player.window.reset();
    }
}

}  // namespace
