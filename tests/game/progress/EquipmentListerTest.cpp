// The equipment lister: a typed id is worn, shown plainly and stored, and worn again at the next
// start; an id the slot cannot wear empties it and keeps what was stored; text that is no whole
// id is ignored; panels of one type with other numbers remember apart; and the developer scene's
// panels dress its character.
#include <gtest/gtest.h>

#include <set>

#include "game/progress/UiEquipmentLister.h"
#include "game/ui/ActorCustomizerPlayer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/system/Prefs.h"
#include "tests/game/progress/ProgressFixture.h"

namespace VDR {

// A character that wears the ids it is told to, and remembers what it was asked.
class WardrobeProbe : public ActorCustomizer {
public:
    std::set<int> wearable{3, 7, 12};
    std::vector<std::pair<ItemSlot, int>> asked;
    int worn = -1;  // the slot's shown item; -1 empty
    int setsApplied = 0;
    void ApplyEquipmentSet(const EquipmentSet&, bool) override { ++setsApplied; }
    bool SetSlotItem(ItemSlot slot, int itemId) override {
        asked.emplace_back(slot, itemId);
        worn = wearable.contains(itemId) ? itemId : -1;
        return worn >= 0;
    }
};

}  // namespace VDR

namespace VDR::test {
namespace {

using engine::GameObject;

class EquipmentListerTest : public ProgressFixture {
protected:
    WardrobeProbe* wardrobe = nullptr;

    UiEquipmentLister* Panel(ItemSlot slot, int demoIndex) {
        if (!wardrobe) wardrobe = GameObject::Create("Character")->AddComponent<WardrobeProbe>();
        GameObject* go = GameObject::Create("Lister");
        go->SetActive(false);
        auto* lister = go->AddComponent<UiEquipmentLister>();
        lister->slot = slot;
        lister->demoIndex = demoIndex;
        lister->customizer = wardrobe;
        lister->titleText = GameObject::Create("Title")->AddComponent<engine::Text>();
        lister->itemIdInput = GameObject::Create("Id")->AddComponent<engine::InputField>();
        go->SetActive(true);
        engine::Runtime::StepFrames(2, 0.02);
        return lister;
    }
    static void Type(UiEquipmentLister* lister, const std::string& text) {
        lister->itemIdInput->SetTextWithoutNotify(text);
        lister->itemIdInput->onEndEdit.Invoke(text);
    }
};

TEST_F(EquipmentListerTest, ATypedIdIsWornShownPlainlyStoredAndWornAgainAtTheNextStart) {
    UiEquipmentLister* lister = Panel(ItemSlot::Boots, 0);
    EXPECT_EQ(lister->titleText->text(), "Boots");
    EXPECT_EQ(wardrobe->setsApplied, 1) << "the character starts in the default set";
    EXPECT_EQ(lister->prefsKey, "Boots_DemoItemId0");
    ASSERT_EQ(wardrobe->asked.size(), 1u) << "the stored id, 0 when none, is tried a frame on";
    EXPECT_EQ(wardrobe->asked[0], std::make_pair(ItemSlot::Boots, 0));

    struct Case {
        const char* typed;
        int worn;           // what the character shows after it
        const char* field;  // what the field shows
        int stored;         // the stored id
        std::size_t asked;  // the character's calls so far
    };
    const Case cases[] = {
        {"007", 7, "7", 7, 2},     // worn, rewritten plainly, stored
        {"7", 7, "7", 7, 2},       // the id already shown: nothing
        {"5", -1, "5", 7, 3},      // not wearable: the slot empties, the stored id stays
        {"abc", -1, "abc", 7, 3},  // no whole id: ignored
        {"12x", -1, "12x", 7, 3}, {"99999999999", -1, "99999999999", 7, 3}, {"12", 12, "12", 12, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(lister, c.typed);
        EXPECT_EQ(wardrobe->worn, c.worn);
        EXPECT_EQ(lister->itemIdInput->text(), c.field);
        EXPECT_EQ(engine::Prefs::GetInt("Boots_DemoItemId0", -1), c.stored);
        EXPECT_EQ(wardrobe->asked.size(), c.asked);
    }
    EXPECT_TRUE(Logged("\"abc\" is not a whole item id"));

    RestartGame();
    wardrobe = nullptr;
    lister = Panel(ItemSlot::Boots, 0);
    EXPECT_EQ(wardrobe->worn, 12);
    EXPECT_EQ(lister->itemIdInput->text(), "12");
}

TEST_F(EquipmentListerTest, PanelsOfOneTypeRememberApartByTheirNumber) {
    UiEquipmentLister* first = Panel(ItemSlot::HeadCovering, 1);
    UiEquipmentLister* second = Panel(ItemSlot::HeadCovering, 2);
    Type(first, "3");
    Type(second, "7");
    EXPECT_EQ(engine::Prefs::GetInt("HeadCovering_DemoItemId1"), 3);
    EXPECT_EQ(engine::Prefs::GetInt("HeadCovering_DemoItemId2"), 7);
    UiEquipmentLister* again = Panel(ItemSlot::HeadCovering, 1);
    EXPECT_EQ(again->itemIdInput->text(), "3") << "the same type and number share one id";
}

TEST_F(EquipmentListerTest, TheDeveloperScenesPanelsDressItsCharacter) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("EquipmentLister")) << ::testing::PrintToString(logs);
    engine::Runtime::StepFrames(2, 0.02);
    std::set<std::string> titles;
    UiEquipmentLister* body = nullptr;
    for (UiEquipmentLister* l : engine::FindObjectsOfType<UiEquipmentLister>()) {
        titles.insert(l->titleText->text());
        if (l->slot == ItemSlot::Body && l->demoIndex == 0) body = l;
    }
    EXPECT_EQ(titles, (std::set<std::string>{"Body", "Boots", "Cloak", "Gloves", "HeadCovering", "Legs",
                                             "FacialHair", "Hair", "Head"}));
    ASSERT_NE(body, nullptr);
    Type(body, "2");
    EXPECT_EQ(body->selectedItemId, 2);
    EXPECT_EQ(engine::Prefs::GetInt("Body_DemoItemId0"), 2);
    auto* dummy = dynamic_cast<ActorCustomizerPlayer*>(body->customizer.TryGet());
    ASSERT_NE(dummy, nullptr);
    EXPECT_TRUE(dummy->bodyRenderer->gameObject()->activeSelf());
}

}  // namespace
}  // namespace VDR::test
