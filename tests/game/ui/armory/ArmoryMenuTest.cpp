// The menu's armory as a player meets it, on the shipped scene, dummies and skill trees: the
// dummies built one per frame, browsing the character slots, buying and equipping items, the
// weapon slots, the item list and switches, the skill tree and the statistics screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/audio/SoundsContainer.h"
#include "game/combat/weapons/DummyWeaponsManager.h"
#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/data/DataServices.h"
#include "game/data/ItemData.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/data/ItemsUnlocksContainer.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LightBakingManager.h"
#include "game/progress/PhysicsStaticManager.h"
#include "game/ui/ActorCustomizerPlayer.h"
#include "game/ui/armory/Armory.h"
#include "game/ui/armory/ArmoryDummyManager.h"
#include "game/ui/armory/ArmoryItemList.h"
#include "game/ui/armory/ArmoryItemSwitchManager.h"
#include "game/ui/armory/ArmoryModeButton.h"
#include "game/ui/armory/ArmorySkillTreeManager.h"
#include "game/ui/armory/ArmorySkillsStatsScreen.h"
#include "game/ui/armory/AutoSkillTree.h"
#include "game/ui/camera/ObjectTouchRotator.h"
#include "game/ui/framework/UIManagerMenu.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/system/Screen.h"
#include "platform/engine/ui/UiDriver.h"
#include "tests/game/progress/ProgressFixture.h"

namespace armorymenutest {
namespace {

using namespace VDR;
using engine::UiDriver;
using Json = nlohmann::json;

constexpr const char* kScreen = "MenuUI/ArmoryScreen";
constexpr const char* kEquipment = "MenuUI/ArmoryScreen/CharacterSelection/ModeButtons/EquipmentPanel";
constexpr const char* kStats = "MenuUI/ArmoryScreen/CharacterSelection/ModeButtons/SkillsPanel";
constexpr const char* kBuy = "MenuUI/ArmoryScreen/ItemSelection/ItemActions/ItemButtons/Buy";

std::string At(const char* root, const std::string& rest) {
    return std::string(root) + "/" + rest;
}

class ArmoryMenu : public test::ProgressFixture {
protected:
    void SetUp() override {
        ProgressFixture::SetUp();
        engine::Screen::SetResolution(1280, 720);
    }
    void TearDown() override {
        ProgressFixture::TearDown();
        engine::Screen::Reset();
    }

    // Edits files of a copy of the shipped content (paths under content/), then a clean world.
    void EditContent(const std::vector<std::pair<std::string, std::function<void(Json&)>>>& edits) {
        UseEditedContent("classes.json", [](Json&) {});
        for (const auto& [file, edit] : edits) {
            const auto path = dataDir() / "content" / file;
            Json j = Read(path);
            edit(j);
            Write(path, j);
        }
        engine::Runtime::Reset();
        events = test::EventLog{};
        events.Listen();
    }

    static void Create(int slot, bool male, int classId) {
        EquipmentSetsContainer::SelectSet(slot);
        EquipmentSetsContainer::CreateCharacter(male, classId);
    }

    void Load() {
        ASSERT_TRUE(engine::SceneManager::LoadScene("Menu")) << ::testing::PrintToString(logs);
        EventsManager::AddArmoryViewChangedListener({this, &ArmoryMenu::OnView});
        armory = Armory::GetInstance();
        ASSERT_NE(armory, nullptr);
    }
    void OnView(int slot, bool smooth) { views.emplace_back(slot, smooth); }

    // Loads the menu, lets the dummies stand and opens the armory.
    void OpenArmory() {
        Load();
        ui.Frames(12);
        ASSERT_TRUE(ui.Click("MenuUI/MainMenuScreen/ArmoryButton"));
        ui.Frames(3);
        views.clear();
    }

    int DummiesAt(int slot) const {
        engine::GameObject* place = UiDriver::Find("DummyPositions/Place" + std::to_string(slot));
        int n = 0;
        for (int i = 0; i < place->transform()->childCount(); ++i)
            if (place->transform()->GetChild(i)->gameObject()->GetComponent<ActorCustomizerPlayer>()) ++n;
        return n;
    }
    int Dummies() const {
        int n = 0;
        for (int slot = 0; slot < GameConstants::EQUIPMENT_SETS_AMOUNT_MAX; ++slot) n += DummiesAt(slot);
        return n;
    }
    ActorCustomizerPlayer* DummyOf(int slot) const { return armory->armoryDummyManager->GetDummy(slot); }
    static ArmoryModeButton* SlotButton(const std::string& name) {
        return UiDriver::Find(At(kEquipment, name))->GetComponent<ArmoryModeButton>();
    }
    ArmoryItemListManager* List() const { return armory->armoryItemListManager.TryGet(); }
    ArmoryItemButton* CellOf(int itemId) const { return List()->FindCell(itemId); }
    static std::string LastClip() {
        const auto& h = engine::AudioSource::History();
        return h.empty() ? std::string() : h.back().clip;
    }
    static std::string SfxClip(int id) {
        const SfxData* sfx = SoundsContainer::GetInstance()->FindSfx(static_cast<SfxType>(id));
        return sfx && sfx->audioClip ? sfx->audioClip->name : std::string("?");
    }
    static std::int32_t Unlock(ItemType type, int id) {
        return ItemsUnlocksContainer::GetInstance()->GetItemLevel(type, id);
    }

    Armory* armory = nullptr;
    std::vector<std::pair<int, bool>> views;
    UiDriver ui{1.0 / 60};
};

TEST_F(ArmoryMenu, DummiesStandOnePerFrameThenTheCameraJumpsOnceToTheShownSlot) {
    Create(2, true, 1);
    Create(5, false, 2);
    EquipmentSetsContainer::SelectSet(0);
    Load();
    std::vector<int> perFrame;
    for (int f = 0; f < 5; ++f) {
        ui.Frames(1);
        perFrame.push_back(Dummies());
        if (f < 3) EXPECT_TRUE(views.empty()) << "frame " << f;
    }
    EXPECT_EQ(perFrame, (std::vector<int>{1, 2, 3, 3, 3}));
    EXPECT_EQ(views, (std::vector<std::pair<int, bool>>{{0, false}}));
    for (int slot : {0, 2, 5}) {
        ASSERT_EQ(DummiesAt(slot), 1) << slot;
        // Each dummy carries its weapons display from content and holds its set's first weapon.
        auto* weapons = DummyOf(slot)->GetComponent<DummyWeaponsManager>();
        ASSERT_NE(weapons, nullptr) << slot;
        EXPECT_NE(weapons->Shown(DummyWeaponsManager::kSet0Primary), nullptr) << slot;
        EXPECT_EQ(DummyOf(slot)->male, slot != 5) << slot;
    }
    EXPECT_EQ(armory->currentDummy.TryGet(), DummyOf(0));
    EXPECT_TRUE(armory->dummiesReady);
}

TEST_F(ArmoryMenu, BrowsingPassesTheFirstEmptySlotAndWraps) {
    Create(0, true, 0);
    OpenArmory();
    ActorCustomizerPlayer* first = DummyOf(0);
    auto* rotator = ObjectTouchRotator::Instance();
    ASSERT_NE(rotator, nullptr);
    ASSERT_TRUE(ui.Click(At(kScreen, "NextCharacter")));
    EXPECT_EQ(armory->currentSetIndex, 1);
    EXPECT_EQ(armory->buttonMode, ArmoryButtonMode::CreateCharacter);
    EXPECT_FALSE(UiDriver::Find(kEquipment)->activeSelf());
    EXPECT_TRUE(UiDriver::IsShown(At(kScreen, "CreateCharacter")));
    EXPECT_EQ(armory->currentDummy.TryGet(), first);
    EXPECT_EQ(rotator->targetDummy.TryGet(), first->transform());
    ASSERT_TRUE(ui.Click(At(kScreen, "NextCharacter")));
    EXPECT_EQ(armory->currentSetIndex, 0);
    EXPECT_EQ(armory->buttonMode, ArmoryButtonMode::Character);
    EXPECT_TRUE(UiDriver::Find(kEquipment)->activeSelf());
    ASSERT_TRUE(ui.Click(At(kScreen, "PrevCharacter")));
    EXPECT_EQ(armory->currentSetIndex, 1);
    EXPECT_EQ(views, (std::vector<std::pair<int, bool>>{{1, true}, {0, true}, {1, true}}));
    EXPECT_EQ(EquipmentSetsContainer::GetSelectedIndex(), 1);
}

TEST_F(ArmoryMenu, BrowsingTenCharactersWrapsBothWays) {
    for (int slot = 0; slot < 10; ++slot) Create(slot, slot % 2 == 0, slot % 3);
    EquipmentSetsContainer::SelectSet(9);
    OpenArmory();
    EXPECT_EQ(Dummies(), 10);
    EXPECT_EQ(armory->currentSetIndex, 9);
    ASSERT_TRUE(ui.Click(At(kScreen, "NextCharacter")));
    EXPECT_EQ(armory->currentSetIndex, 0);
    EXPECT_EQ(armory->currentDummy.TryGet(), DummyOf(0));
    EXPECT_EQ(armory->currentClassId, 0);
    ASSERT_TRUE(ui.Click(At(kScreen, "PrevCharacter")));
    EXPECT_EQ(armory->currentSetIndex, 9);
    EXPECT_EQ(armory->currentDummy.TryGet(), DummyOf(9));
    EXPECT_EQ(armory->currentClassId, 0);
}

TEST_F(ArmoryMenu, ShowingTheArmoryOnAnEmptySlotOpensCharacterCreation) {
    Create(0, true, 0);
    EquipmentSetsContainer::SelectSet(3);
    Load();
    ui.Frames(6);
    auto* menu = engine::FindObjectOfType<UIManagerMenu>();
    EXPECT_FALSE(menu->characterCreateScreen->IsShown());
    ASSERT_TRUE(ui.Click("MenuUI/MainMenuScreen/ArmoryButton"));
    ui.Frames(2);
    EXPECT_TRUE(menu->characterCreateScreen->IsShown());
}

TEST_F(ArmoryMenu, AReloadDuringTheBuildAndASelectionBeforeAnyDummyLeaveOneDummyPerSlot) {
    Create(0, true, 0);
    Create(4, true, 1);
    Create(7, false, 2);
    EquipmentSetsContainer::SelectSet(4);
    Load();
    // No dummy yet: previews, a colour preview and a switch step skip the dummy.
    armory->SelectItem(ItemSlot::Body, 2, ItemState::Purchasable, true);
    armory->PreviewColour(ItemSlot::SkinColor, engine::Color::red);
    ui.Frames(1);
    armory->SelectItem(ItemSlot::WeaponPrimary0, 3, ItemState::Purchasable, true);
    armory->SelectItem(ItemSlot::Hair, 2, ItemState::Unlocked, false);
    EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(4).ha, 2);
    ui.Frames(1);
    ASSERT_TRUE(armory->SpawningDummies());
    views.clear();
    armory->Reload();
    EXPECT_EQ(views, (std::vector<std::pair<int, bool>>{{4, false}}));
    ui.Frames(8);
    EXPECT_EQ(views.size(), 1u);
    for (int slot = 0; slot < 10; ++slot)
        EXPECT_EQ(DummiesAt(slot), slot == 0 || slot == 4 || slot == 7) << slot;
    EXPECT_EQ(armory->currentDummy.TryGet(), DummyOf(4));
    EXPECT_EQ(armory->reloads, 1);
}

class ArmoryShop : public ArmoryMenu {
protected:
    // A warrior in slot 0 at a class level, the equipment panel open on the first weapon slot.
    void OpenWeapons(int level = 8) {
        Create(0, true, 0);
        LightBakingManager::Instance()->RaiseClassToLevel(0, level);
        OpenArmory();
        ASSERT_TRUE(ui.Click(At(kEquipment, "Weapon0")));
        ui.Frames(3);
        ASSERT_EQ(armory->currentView, ArmoryView::Items);
    }
    static constexpr int kGreatsword = 4;  // not owned at first
};

TEST_F(ArmoryShop, BuyingWithTheExactPriceUnlocksEquipsAndKeepsItAfterARestart) {
    OpenWeapons();
    const ItemData* sword = ItemsStatsContainer::GetItem(ItemType::Weapon, kGreatsword);
    ASSERT_NE(CellOf(kGreatsword), nullptr);
    EXPECT_EQ(CellOf(kGreatsword)->state, ItemState::Purchasable);
    EXPECT_TRUE(CellOf(kGreatsword)->lockIcon->enabled());
    ASSERT_TRUE(ui.Click(CellOf(kGreatsword)->gameObject()));
    ASSERT_TRUE(UiDriver::IsShown(kBuy));
    const int price = sword->PriceFinal();
    ASSERT_GT(price, 0);
    EXPECT_EQ(UiDriver::TextOf(kBuy), std::to_string(price));
    // Previewing takes nothing and stores nothing.
    EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(0).wp0, 1);
    PhysicsStaticManager::Instance()->SetBalance(price);
    ASSERT_TRUE(ui.Click(kBuy));
    EXPECT_EQ(PhysicsStaticManager::Instance()->GetBalance(), 0);
    EXPECT_EQ(Unlock(ItemType::Weapon, kGreatsword), 2);
    EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(0).wp0, kGreatsword);
    EXPECT_EQ(CellOf(kGreatsword)->state, ItemState::Unlocked);
    EXPECT_EQ(SlotButton("Weapon0")->shownItem, sword);
    EXPECT_EQ(armory->buttonMode, ArmoryButtonMode::None);

    // A second press on a stale button takes nothing.
    PhysicsStaticManager::Instance()->SetBalance(1000);
    armory->BuyItem();
    EXPECT_EQ(PhysicsStaticManager::Instance()->GetBalance(), 1000);

    RestartGame();
    EXPECT_EQ(Unlock(ItemType::Weapon, kGreatsword), 2);
    EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(0).wp0, kGreatsword);
    EXPECT_EQ(PhysicsStaticManager::Instance()->GetBalance(), 1000);
}

TEST_F(ArmoryShop, BuyingRefusesWhatItCannotSellAndChangesNothing) {
    // Weapon 5 costs next to nothing and needs no level: with a price factor of 0 it rounds to
    // free, and the buy button must not hand it out.
    EditContent({{"data/weapons.json", [](Json& j) {
                      for (auto& w : j["wItems"])
                          if (w["itemId"] == 5) {
                              w["price"] = 4;
                              w["levelRequirement"] = 0;
                          }
                  }}});
    OpenWeapons();
    auto* menu = engine::FindObjectOfType<UIManagerMenu>();
    const ItemData* sword = ItemsStatsContainer::GetItem(ItemType::Weapon, kGreatsword);
    const std::string before = EquipmentSetsContainer::ExportSets();
    const int price = sword->PriceFinal();

    PhysicsStaticManager::Instance()->SetBalance(price - 1);
    ASSERT_TRUE(ui.Click(CellOf(kGreatsword)->gameObject()));
    ASSERT_TRUE(ui.Click(kBuy));
    EXPECT_TRUE(menu->currencyScreen->IsShown());
    EXPECT_EQ(PhysicsStaticManager::Instance()->GetBalance(), price - 1);
    EXPECT_LT(Unlock(ItemType::Weapon, kGreatsword), 2);
    menu->currencyScreen->Hide();
    ui.Frames(2);

    const auto factor = DataServices::priceCoefficient;
    DataServices::priceCoefficient = [] { return 0.0f; };
    struct Case {
        const char* what;
        int id;
    };
    PhysicsStaticManager::Instance()->SetBalance(5000);
    for (const Case& c : {Case{"owned", 1}, Case{"unknown id", 999}, Case{"free at factor 0", 5}}) {
        armory->SelectItem(ItemSlot::WeaponPrimary0, c.id, ItemState::Purchasable, false);
        armory->BuyItem();
        EXPECT_EQ(PhysicsStaticManager::Instance()->GetBalance(), 5000) << c.what;
    }
    DataServices::priceCoefficient = factor;
    EXPECT_EQ(EquipmentSetsContainer::ExportSets(), before);
    EXPECT_LT(Unlock(ItemType::Weapon, 5), 2);
}

TEST_F(ArmoryShop, ActionsFollowTheItemStateAndOwnedItemsEquipAtOnce) {
    EditContent({{"data/weapons.json", [](Json& j) {
                      for (auto& w : j["wItems"])
                          if (w["itemId"] == 5) w["levelRequirement"] = 4;
                  }}});
    OpenWeapons(3);
    // Level 4 against class level 3: the required level counts from 1 on screen.
    ASSERT_TRUE(ui.Click(CellOf(5)->gameObject()));
    EXPECT_EQ(CellOf(5)->state, ItemState::LevelLocked);
    const std::string required = "MenuUI/ArmoryScreen/ItemSelection/ItemActions/ItemButtons/RequiredLevel";
    EXPECT_TRUE(UiDriver::IsShown(required));
    EXPECT_FALSE(UiDriver::IsShown(kBuy));
    EXPECT_THAT(UiDriver::TextOf(required), ::testing::EndsWith(": 5"));
    EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(0).wp0, 1);

    // An owned item is equipped at once, with the equip sound.
    ui.Frames(10);
    ASSERT_TRUE(ui.Click(CellOf(3)->gameObject()));
    EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(0).wp0, 3);
    EXPECT_EQ(LastClip(), SfxClip(Armory::kEquipSound));
    EXPECT_EQ(SlotButton("Weapon0")->shownItem, ItemsStatsContainer::GetItem(ItemType::Weapon, 3));

    // Back puts the saved weapon set on the dummy and returns to the slot buttons.
    armory->Back();
    EXPECT_EQ(armory->currentView, ArmoryView::Character);
    EXPECT_EQ(armory->buttonMode, ArmoryButtonMode::Character);
}

TEST_F(ArmoryMenu, TheAppearancePanelShowsNoItemActionsAndItsSwitchesWrap) {
    Create(0, true, 0);
    OpenArmory();
    ASSERT_TRUE(ui.Click(At(kScreen, "AppearanceTab")));
    const std::string hair = "MenuUI/ArmoryScreen/CharacterSelection/ModeButtons/AppearancePanel/HairSwitch";
    auto* sw = UiDriver::Find(hair)->GetComponent<ArmoryItemSwitchManager>();
    ASSERT_EQ(sw->items.size(), 3u);
    struct Step {
        int from;
        const char* button;
        int to;
    };
    for (const Step& s : {Step{2, "Next", 0}, Step{0, "Prev", 2}, Step{0, "Next", 1}}) {
        armory->SelectItem(ItemSlot::Hair, s.from, ItemState::Unlocked, false);
        sw->Refresh();
        ASSERT_TRUE(ui.Click(hair + "/" + s.button)) << s.from << s.button;
        EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(0).ha, s.to) << s.from << s.button;
        EXPECT_EQ(sw->currentIndex, s.to);
    }
    EXPECT_NE(armory->buttonMode, ArmoryButtonMode::ItemActions);
    armory->SelectItem(ItemSlot::Hair, 0, ItemState::Unlocked, false);
    sw->Refresh();
    EXPECT_THAT(UiDriver::TextOf(hair + "/Label"), ::testing::EndsWith(" 1"));

    // A stored id that is no position shows a placeholder; a step starts again from the first.
    for (int stored : {-1, 3, 100000}) {
        EquipmentSetsContainer::GetSetByIndex(0).ha = stored;
        sw->Refresh();
        EXPECT_THAT(UiDriver::TextOf(hair + "/Label"), ::testing::EndsWith(" -")) << stored;
        ASSERT_TRUE(ui.Click(hair + "/Next"));
        EXPECT_EQ(sw->currentIndex, 0) << stored;
    }
}

TEST_F(ArmoryMenu, WeaponSlotsFollowTwoHandedPrimariesAndSyncedSecondaries) {
    Create(0, true, 0);
    ItemsUnlocksContainer::UnlockItem(ItemType::Weapon, 4);
    EquipmentSetsContainer::SelectSet(0);
    EquipmentSetsContainer::SetItem(ItemSlot::WeaponPrimary0, 4);
    LightBakingManager::Instance()->RaiseClassToLevel(0, 8);
    OpenArmory();
    ArmoryModeButton* secondary = SlotButton("Weapon0Secondary");
    const ItemData* greatsword = ItemsStatsContainer::GetItem(ItemType::Weapon, 4);
    EXPECT_FALSE(secondary->button->interactable());
    EXPECT_EQ(secondary->shownItem, greatsword);
    EXPECT_EQ(secondary->icon->color(), secondary->disabledTint);
    EXPECT_TRUE(SlotButton("Weapon1Secondary")->button->interactable());

    // The warrior's class syncs its secondaries: one equips both.
    armory->SelectItem(ItemSlot::WeaponSecondary1, 13, ItemState::Unlocked, false);
    EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(0).ws1, 13);
    EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(0).ws0, 13);
}

TEST_F(ArmoryMenu, OverweightWarnsEachTimeAndTeachesOnce) {
    EditContent({{"data/armour.json", [](Json& j) {
                      for (auto& b : j["bItems"]) b["weight"] = 500;
                  }}});
    Create(0, true, 0);
    OpenArmory();
    NotificationsManager* notices = AddNotifications();
    auto* menu = engine::FindObjectOfType<UIManagerMenu>();
    const int body = EquipmentSetsContainer::GetSetByIndex(0).b;
    armory->SelectItem(ItemSlot::Body, body, ItemState::Unlocked, false);
    EXPECT_EQ(Panels(notices, 24).size(), 1u);
    EXPECT_TRUE(menu->IsSingleScreenOpen());
    menu->AnswerDialog(true);
    ui.Frames(2);
    armory->SelectItem(ItemSlot::Body, body, ItemState::Unlocked, false);
    EXPECT_FALSE(menu->IsSingleScreenOpen());
    EXPECT_TRUE(engine::Prefs::HasKey("TUTORIAL_OVERWEIGHT_SHOWN"));
}

}  // namespace
}  // namespace armorymenutest
