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
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIManagerMenu.h"
#include "game/ui/hud/FixScrollRect.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/system/Screen.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/UiDriver.h"
#include "tests/game/progress/ProgressFixture.h"

namespace armorymenutest {
namespace {

using namespace VDR;
using engine::UiDriver;
using Json = nlohmann::json;

// Object paths from the scene's root, as UiDriver looks them up. They have to follow the names in
// the shipped menu scene and its templates.
constexpr const char* kScreen = "MenuUI/ArmoryScreen";
constexpr const char* kEquipment = "MenuUI/ArmoryScreen/CharacterSelection/ModeButtons/EquipmentPanel";
constexpr const char* kStats = "MenuUI/ArmoryScreen/CharacterSelection/ModeButtons/SkillsPanel";
// Serves both to ask whether the button is shown and to read its text, which is the price.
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
        // The edit that changes nothing is here for the copy of the content it makes. The loop
        // then reads and writes the files below dataDir()/content. The broken content test relies
        // on each call starting from the shipped files again, or the damage of one case would
        // spoil the next.
        UseEditedContent("classes.json", [](Json&) {});
        for (const auto& [file, edit] : edits) {
            const auto path = dataDir() / "content" / file;
            Json j = Read(path);
            edit(j);
            Write(path, j);
        }
        // Comes after the files are written, so that what the new world loads is the edited
        // content. The event log starts empty and listens again.
        engine::Runtime::Reset();
        events = test::EventLog{};
        events.Listen();
    }

    // CreateCharacter takes no slot and works on the selected one, so the selection must come
    // first. It also stays on that slot: a test that creates several characters ends on the last
    // unless it selects again.
    static void Create(int slot, bool male, int classId) {
        EquipmentSetsContainer::SelectSet(slot);
        EquipmentSetsContainer::CreateCharacter(male, classId);
    }

    // Listens for view changes only once the scene is loaded, so views holds nothing raised during
    // the load itself. The log goes into the failure message because a refused scene explains
    // itself there.
    void Load() {
        ASSERT_TRUE(engine::SceneManager::LoadScene("Menu")) << ::testing::PrintToString(logs);
        EventsManager::AddArmoryViewChangedListener({this, &ArmoryMenu::OnView});
        armory = Armory::GetInstance();
        ASSERT_NE(armory, nullptr);
    }
    // One entry per change, in order: {1, true} is a smooth move to slot 1, {0, false} a jump to
    // slot 0.
    void OnView(int slot, bool smooth) { views.emplace_back(slot, smooth); }

    // Loads the menu, lets the dummies stand and opens the armory.
    void OpenArmory() {
        Load();
        // Dummies are built one per frame, so twelve frames cover even ten characters and the
        // camera jump that follows the last.
        ui.Frames(12);
        ASSERT_TRUE(ui.Click("MenuUI/MainMenuScreen/ArmoryButton"));
        ui.Frames(3);
        // Drops the jump of the build and of opening the screen, so a test sees just the changes
        // its own steps cause.
        views.clear();
    }

    // Counts in the scene tree and does not ask the dummy manager, which hands out one dummy per
    // slot. A second dummy left standing at a place would show here as 2.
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
    // The cell with the list turned to its row, as a player's swipe turns it: rows off the view are
    // not drawn and take no presses.
    ArmoryItemButton* ShownCell(int itemId) {
        // Finds the page by counting the active rows before the one that holds the cell. A
        // switched-off row takes no page number: with one such row first and the cell in the
        // second active row, the page is 1, not 2.
        ArmoryItemButton* cell = CellOf(itemId);
        engine::ScrollRect* list = List()->scrollSnap.TryGet();
        // Without a cell or a scrolling list there is nothing to turn, and the result may be null.
        if (!cell || !list || !list->content) return cell;
        int page = 0;
        for (engine::Transform* row : list->content->children()) {
            if (!row->gameObject()->activeSelf()) continue;
            if (cell->transform()->IsChildOf(row)) list->GoToPage(page);
            ++page;
        }
        // Lets the turned list settle before the caller presses the cell.
        ui.Frames(2);
        return cell;
    }
    static std::string LastClip() {
        const auto& h = engine::AudioSource::History();
        return h.empty() ? std::string() : h.back().clip;
    }
    static std::string SfxClip(int id) {
        const SfxData* sfx = SoundsContainer::GetInstance()->FindSfx(static_cast<SfxType>(id));
        // The "?" differs from the empty string LastClip gives when nothing was played, so a
        // missing effect cannot pass as equal to silence.
        return sfx && sfx->audioClip ? sfx->audioClip->name : std::string("?");
    }
    // The tests read 2 as owned. An item still to be bought gives less, for instance 1 for the
    // body armour on sale in the list test.
    static std::int32_t Unlock(ItemType type, int id) {
        return ItemsUnlocksContainer::GetInstance()->GetItemLevel(type, id);
    }

    Armory* armory = nullptr;
    std::vector<std::pair<int, bool>> views;
    // Sixty steps to the second, the rate the held-button test counts its frames by.
    UiDriver ui{1.0 / 60};
};

// Two characters are created here but three dummies are expected, since slot 0 is filled as well.
// It is selected again at the end because Create leaves slot 5 selected.
TEST_F(ArmoryMenu, DummiesStandOnePerFrameThenTheCameraJumpsOnceToTheShownSlot) {
    Create(2, true, 1);
    Create(5, false, 2);
    EquipmentSetsContainer::SelectSet(0);
    Load();
    std::vector<int> perFrame;
    for (int f = 0; f < 5; ++f) {
        ui.Frames(1);
        perFrame.push_back(Dummies());
        // While dummies are still being added the camera must not move. The single jump belongs
        // after the third one.
        if (f < 3) EXPECT_TRUE(views.empty()) << "frame " << f;
    }
    // One more per frame until all three stand. The repeated 3 shows that the build then stops.
    EXPECT_EQ(perFrame, (std::vector<int>{1, 2, 3, 3, 3}));
    // Exactly one entry: no jump per dummy, and none to slot 5, which was built too but is not the
    // shown one.
    EXPECT_EQ(views, (std::vector<std::pair<int, bool>>{{0, false}}));
    for (int slot : {0, 2, 5}) {
        ASSERT_EQ(DummiesAt(slot), 1) << slot;
        // Each dummy carries its weapons display from content and holds its set's first weapon.
        auto* weapons = DummyOf(slot)->GetComponent<DummyWeaponsManager>();
        ASSERT_NE(weapons, nullptr) << slot;
        EXPECT_NE(weapons->Shown(DummyWeaponsManager::kSet0Primary), nullptr) << slot;
        // Slot 5 is the one created with male set to false.
        EXPECT_EQ(DummyOf(slot)->male, slot != 5) << slot;
    }
    EXPECT_EQ(armory->currentDummy.TryGet(), DummyOf(0));
    EXPECT_TRUE(armory->dummiesReady);
}

// With one character the round is two stops long: slot 0, then slot 1 as the offer to create, then
// slot 0 again. Going back from slot 0 lands on slot 1, and slots 2 to 9 are not visited.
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
    // An empty slot has no dummy, so the current dummy and the target of the touch rotation stay
    // those of the character last shown and neither is left null.
    EXPECT_EQ(armory->currentDummy.TryGet(), first);
    EXPECT_EQ(rotator->targetDummy.TryGet(), first->transform());
    ASSERT_TRUE(ui.Click(At(kScreen, "NextCharacter")));
    EXPECT_EQ(armory->currentSetIndex, 0);
    EXPECT_EQ(armory->buttonMode, ArmoryButtonMode::Character);
    EXPECT_TRUE(UiDriver::Find(kEquipment)->activeSelf());
    ASSERT_TRUE(ui.Click(At(kScreen, "PrevCharacter")));
    EXPECT_EQ(armory->currentSetIndex, 1);
    EXPECT_EQ(views, (std::vector<std::pair<int, bool>>{{1, true}, {0, true}, {1, true}}));
    // Browsing moves the stored selection too, even onto a slot without a character.
    EXPECT_EQ(EquipmentSetsContainer::GetSelectedIndex(), 1);
}

TEST_F(ArmoryMenu, BrowsingTenCharactersWrapsBothWays) {
    // With ten characters no empty slot is left to stop at, so the step goes from 9 straight to 0
    // and back. Slots 0 and 9 both get class 0 (0 % 3 and 9 % 3), hence the same class id after
    // either step.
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
    // Loading the menu with an empty slot selected is not enough to open creation. It has to wait
    // until the armory is shown.
    EXPECT_FALSE(menu->characterCreateScreen->IsShown());
    ASSERT_TRUE(ui.Click("MenuUI/MainMenuScreen/ArmoryButton"));
    ui.Frames(2);
    EXPECT_TRUE(menu->characterCreateScreen->IsShown());
}

// The build takes several frames, so the armory can be used or reloaded halfway through. Calls
// made before the dummy exists must do without it, and a reload must not leave dummies of the
// interrupted build standing.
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
    // The stored set takes the new hair although there may be no dummy yet to show it on.
    EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(4).ha, 2);
    ui.Frames(1);
    // Two frames have passed and there are three characters, so the build is still one short. This
    // is the state the reload below has to interrupt.
    ASSERT_TRUE(armory->SpawningDummies());
    views.clear();
    armory->Reload();
    // The reload raises its own jump at once, before a further frame has run.
    EXPECT_EQ(views, (std::vector<std::pair<int, bool>>{{4, false}}));
    ui.Frames(8);
    // Still one entry after the rebuild has finished: the end of the build must not add a second
    // jump to the one the reload raised.
    EXPECT_EQ(views.size(), 1u);
    for (int slot = 0; slot < 10; ++slot)
        EXPECT_EQ(DummiesAt(slot), slot == 0 || slot == 4 || slot == 7) << slot;
    // The shown slot is 4, so its dummy must be the current one and not the last one built.
    EXPECT_EQ(armory->currentDummy.TryGet(), DummyOf(4));
    EXPECT_EQ(armory->reloads, 1);
}

class ArmoryShop : public ArmoryMenu {
protected:
    // A warrior in slot 0 at a class level, the equipment panel open on the first weapon slot.
    void OpenWeapons(int level = 8) {
        Create(0, true, 0);
        // Raised before the armory opens, so the item states are worked out at this level. Class 0
        // is the class of the character created above.
        LightBakingManager::Instance()->RaiseClassToLevel(0, level);
        OpenArmory();
        ASSERT_TRUE(ui.Click(At(kEquipment, "Weapon0")));
        ui.Frames(3);
        // Weapon cells and their actions belong to the Items view, so a test that goes on from
        // here can count on being in it. A failed assertion ends this helper, not the test that
        // called it.
        ASSERT_EQ(armory->currentView, ArmoryView::Items);
    }
    static constexpr int kGreatsword = 4;  // not owned at first
};

TEST_F(ArmoryShop, BuyingWithTheExactPriceUnlocksEquipsAndKeepsItAfterARestart) {
    OpenWeapons();
    const ItemData* sword = ItemsStatsContainer::GetItem(ItemType::Weapon, kGreatsword);
    ASSERT_NE(CellOf(kGreatsword), nullptr);
    // At the default level 8 the greatsword is held back by its price alone. The lock icon marks
    // it as not owned, although it can be bought.
    EXPECT_EQ(CellOf(kGreatsword)->state, ItemState::Purchasable);
    EXPECT_TRUE(CellOf(kGreatsword)->lockIcon->enabled());
    ASSERT_TRUE(ui.Click(ShownCell(kGreatsword)->gameObject()));
    ASSERT_TRUE(UiDriver::IsShown(kBuy));
    const int price = sword->PriceFinal();
    ASSERT_GT(price, 0);
    EXPECT_EQ(UiDriver::TextOf(kBuy), std::to_string(price));
    // Previewing takes nothing and stores nothing.
    EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(0).wp0, 1);
    // Set to exactly the price, the lowest balance that must do: the purchase goes through and
    // leaves 0. The next test takes the other side of this limit with one coin less.
    PhysicsStaticManager::Instance()->SetBalance(price);
    ASSERT_TRUE(ui.Click(kBuy));
    EXPECT_EQ(PhysicsStaticManager::Instance()->GetBalance(), 0);
    EXPECT_EQ(Unlock(ItemType::Weapon, kGreatsword), 2);
    EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(0).wp0, kGreatsword);
    EXPECT_EQ(CellOf(kGreatsword)->state, ItemState::Unlocked);
    // The slot button must show the very record from the item table, so the purchase reached the
    // equipment panel without reopening it.
    EXPECT_EQ(SlotButton("Weapon0")->shownItem, sword);
    EXPECT_EQ(armory->buttonMode, ArmoryButtonMode::None);

    // A second press on a stale button takes nothing.
    PhysicsStaticManager::Instance()->SetBalance(1000);
    // Called directly because the button mode is None by now. The greatsword is still the selected
    // item but already owned, so a second charge would show as a balance below 1000.
    armory->BuyItem();
    EXPECT_EQ(PhysicsStaticManager::Instance()->GetBalance(), 1000);

    // The values below come from stored data. The balance to find is the 1000 set last, not the 0
    // left by the purchase.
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
                              // The price and the level are set so that nothing but the price of
                              // zero can be the reason for refusing weapon 5.
                              w["price"] = 4;
                              w["levelRequirement"] = 0;
                          }
                  }}});
    OpenWeapons();
    auto* menu = engine::FindObjectOfType<UIManagerMenu>();
    const ItemData* sword = ItemsStatsContainer::GetItem(ItemType::Weapon, kGreatsword);
    // A text of all sets. Compared at the end, it shows a change in any slot, not just in the one
    // the test touches.
    const std::string before = EquipmentSetsContainer::ExportSets();
    const int price = sword->PriceFinal();

    // One short of the price: the buy button opens the currency screen, takes nothing and unlocks
    // nothing.
    PhysicsStaticManager::Instance()->SetBalance(price - 1);
    ASSERT_TRUE(ui.Click(ShownCell(kGreatsword)->gameObject()));
    ASSERT_TRUE(ui.Click(kBuy));
    EXPECT_TRUE(menu->currencyScreen->IsShown());
    EXPECT_EQ(PhysicsStaticManager::Instance()->GetBalance(), price - 1);
    EXPECT_LT(Unlock(ItemType::Weapon, kGreatsword), 2);
    menu->currencyScreen->Hide();
    ui.Frames(2);

    // The factor is a static hook that outlives this test, so the old one is kept and put back
    // before the last checks.
    const auto factor = DataServices::priceCoefficient;
    DataServices::priceCoefficient = [] { return 0.0f; };
    struct Case {
        const char* what;
        int id;
    };
    PhysicsStaticManager::Instance()->SetBalance(5000);
    // Each case claims to be purchasable, so BuyItem has to find out for itself: weapon 1 is owned
    // already, 999 is in no table, and weapon 5 costs 4 x 0 = 0. The balance of 5000 rules out
    // that a lack of money was the reason.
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
    ASSERT_TRUE(ui.Click(ShownCell(5)->gameObject()));
    EXPECT_EQ(CellOf(5)->state, ItemState::LevelLocked);
    const std::string required = "MenuUI/ArmoryScreen/ItemSelection/ItemActions/ItemButtons/RequiredLevel";
    EXPECT_TRUE(UiDriver::IsShown(required));
    EXPECT_FALSE(UiDriver::IsShown(kBuy));
    // The stored requirement of 4 is written as 4 + 1 = 5. The class level of 3 is below it, so
    // the item shows the required level where the price would be.
    EXPECT_THAT(UiDriver::TextOf(required), ::testing::EndsWith(": 5"));
    // Pressing the locked weapon merely previews it. The set keeps weapon 1.
    EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(0).wp0, 1);

    // An owned item is equipped at once, with the equip sound.
    ui.Frames(10);
    // Weapon 3 is owned from the start, so the press on its cell already stores it. No button has
    // to confirm it.
    ASSERT_TRUE(ui.Click(ShownCell(3)->gameObject()));
    EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(0).wp0, 3);
    // LastClip gives the newest entry, so the equip sound has to be the last thing played after
    // the press.
    EXPECT_EQ(LastClip(), SfxClip(Armory::kEquipSound));
    EXPECT_EQ(SlotButton("Weapon0")->shownItem, ItemsStatsContainer::GetItem(ItemType::Weapon, 3));

    // Back puts the saved weapon set on the dummy and returns to the slot buttons.
    armory->Back();
    EXPECT_EQ(armory->currentView, ArmoryView::Character);
    EXPECT_EQ(armory->buttonMode, ArmoryButtonMode::Character);
}

TEST_F(ArmoryMenu, TheAppearancePanelShowsNoItemActionsAndItsSwitchesWrap) {
    // Five hairs, numbered by their positions.
    EditContent({{"data/appearance.json", [](Json& j) {
                      auto& hair = j["haItems"];
                      // The id is the size before the item is added: the record that lands at
                      // position 3 gets id 3. The switch needs ids equal to positions, and content
                      // that breaks this is refused when the scene loads.
                      while (hair.size() < 5) {
                          Json more = hair[0];
                          more["itemId"] = static_cast<int>(hair.size());
                          hair.push_back(more);
                      }
                  }}});
    Create(0, true, 0);
    OpenArmory();
    ASSERT_TRUE(ui.Click(At(kScreen, "AppearanceTab")));
    const std::string hair = "MenuUI/ArmoryScreen/CharacterSelection/ModeButtons/AppearancePanel/HairSwitch";
    auto* sw = UiDriver::Find(hair)->GetComponent<ArmoryItemSwitchManager>();
    // Also catches shipped content that outgrows five hairs, in which case the loop above adds
    // nothing and the wrap positions below would be wrong.
    ASSERT_EQ(sw->items.size(), 5u);
    struct Step {
        int from;
        const char* button;
        int to;
    };
    // Both ends and one step in the middle: 4 goes on to 0, 0 goes back to 4, and 0 goes on to 1,
    // so a switch that jumps to an end each time does not pass.
    for (const Step& s : {Step{4, "Next", 0}, Step{0, "Prev", 4}, Step{0, "Next", 1}}) {
        armory->SelectItem(ItemSlot::Hair, s.from, ItemState::Unlocked, false);
        // SelectItem stored the hair without going through the switch. Refresh makes the switch
        // take its position from the set before the button is pressed.
        sw->Refresh();
        ASSERT_TRUE(ui.Click(hair + "/" + s.button)) << s.from << s.button;
        EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(0).ha, s.to) << s.from << s.button;
        EXPECT_EQ(sw->currentIndex, s.to);
        EXPECT_EQ(LastClip(), SfxClip(Armory::kEquipSound));
    }
    // Selecting an appearance item must not bring up the buy or equip actions that a weapon or
    // armour gets.
    EXPECT_NE(armory->buttonMode, ArmoryButtonMode::ItemActions);
    EXPECT_FALSE(UiDriver::IsShown(kBuy));
    // Labels count from 1, so id 0 reads 1 and id 4 reads 5. The space in the ending keeps 11 or
    // 15 from matching.
    for (const auto& [id, number] : {std::pair{0, " 1"}, std::pair{4, " 5"}}) {
        armory->SelectItem(ItemSlot::Hair, id, ItemState::Unlocked, false);
        sw->Refresh();
        EXPECT_THAT(UiDriver::TextOf(hair + "/Label"), ::testing::EndsWith(number)) << id;
    }

    // A stored id that is no position shows a placeholder; a step starts again from the first.
    for (int stored : {-1, 5, 100000}) {
        // Written straight into the set, past the checks of a selection. With five hairs the
        // positions are 0 to 4, so -1 lies just below them, 5 just above and 100000 far out.
        EquipmentSetsContainer::GetSetByIndex(0).ha = stored;
        sw->Refresh();
        EXPECT_THAT(UiDriver::TextOf(hair + "/Label"), ::testing::EndsWith(" -")) << stored;
        ASSERT_TRUE(ui.Click(hair + "/Next"));
        // Next goes to position 0 and not to 1: an unknown position counts as none, and the first
        // step from none is the first item.
        EXPECT_EQ(sw->currentIndex, 0) << stored;
    }
}

TEST_F(ArmoryMenu, WeaponSlotsFollowTwoHandedPrimariesAndSyncedSecondaries) {
    Create(0, true, 0);
    // The greatsword is unlocked, then put in the first weapon slot, before the armory opens. What
    // is tested is how the slot buttons come up for a set stored earlier.
    ItemsUnlocksContainer::UnlockItem(ItemType::Weapon, 4);
    EquipmentSetsContainer::SelectSet(0);
    EquipmentSetsContainer::SetItem(ItemSlot::WeaponPrimary0, 4);
    LightBakingManager::Instance()->RaiseClassToLevel(0, 8);
    OpenArmory();
    ArmoryModeButton* secondary = SlotButton("Weapon0Secondary");
    const ItemData* greatsword = ItemsStatsContainer::GetItem(ItemType::Weapon, 4);
    // The two-handed primary fills both hands: the secondary button of its own set is off and
    // shows the greatsword in the disabled tint. The other weapon set has its own primary, so its
    // secondary stays usable.
    EXPECT_FALSE(secondary->button->interactable());
    EXPECT_EQ(secondary->shownItem, greatsword);
    EXPECT_EQ(secondary->icon->color(), secondary->disabledTint);
    EXPECT_TRUE(SlotButton("Weapon1Secondary")->button->interactable());

    // The warrior's class syncs its secondaries: one equips both.
    armory->SelectItem(ItemSlot::WeaponSecondary1, 13, ItemState::Unlocked, false);
    // Only ws1 is selected, but ws0 has to follow it.
    EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(0).ws1, 13);
    EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(0).ws0, 13);
}

TEST_F(ArmoryMenu, OverweightWarnsEachTimeAndTeachesOnce) {
    EditContent({{"data/armour.json", [](Json& j) {
                      // Every body armour gets this weight, so whichever one the character starts
                      // with is enough to make it overweight.
                      for (auto& b : j["bItems"]) b["weight"] = 500;
                  }}});
    Create(0, true, 0);
    OpenArmory();
    NotificationsManager* notices = AddNotifications();
    auto* menu = engine::FindObjectOfType<UIManagerMenu>();
    // The armour already worn is selected again each time. The warning depends on the weight after
    // a selection, not on a change of item.
    const int body = EquipmentSetsContainer::GetSetByIndex(0).b;
    // The first time, the lesson's panel is headed by the warning, and no notice lies under it.
    armory->SelectItem(ItemSlot::Body, body, ItemState::Unlocked, false);
    EXPECT_EQ(Panels(notices, 24).size(), 0u);
    ASSERT_TRUE(menu->IsSingleScreenOpen());
    UISingleScreenConfigurable* dialog = menu->confirmDialog.TryGet();
    ASSERT_TRUE(dialog && dialog->textTitle);
    EXPECT_EQ(dialog->textTitle->text(), "Overweight!");
    // The lesson is closed first, because the steps below expect that no single screen is open.
    menu->AnswerDialog(true);
    ui.Frames(2);
    // Then each time as a notice (a panel still up takes the next in place).
    for (int n = 1; n <= 2; ++n) {
        armory->SelectItem(ItemSlot::Body, body, ItemState::Unlocked, false);
        EXPECT_FALSE(menu->IsSingleScreenOpen());
        int shown = 0;
        // A panel counts once for appearing and once for each update in place. After the second
        // selection that gives 2 either way: two panels, or one panel with one update.
        for (const auto& p : Panels(notices, 24)) shown += 1 + p.updates;
        EXPECT_EQ(shown, n);
    }
    // The stored key marks the lesson as given, which is what separates the first warning from the
    // later ones.
    EXPECT_TRUE(engine::Prefs::HasKey("TUTORIAL_OVERWEIGHT_SHOWN"));
    // Any other dialog comes untitled.
    menu->ShowDialog("Sure?", "Yes", "No", nullptr, nullptr);
    // The dialog object is the one that was headed "Overweight!" above, so its title has to be
    // cleared when a dialog without one opens.
    EXPECT_EQ(dialog->textTitle->text(), "");
}

// Armour records for the warrior only, copied from the first of a list.
void FillArmour(Json& list, int count, const std::function<void(Json&, int)>& each = {}) {
    // Taken by value, since the next line empties the list it comes from. The list must hold a
    // record to copy.
    const Json like = list[0];
    list = Json::array();
    for (int k = 0; k < count; ++k) {
        Json item = like;
        // Ids count from 1 while k counts from 0: the record of k = 3 has id 4.
        item["itemId"] = k + 1;
        item["levelRequirement"] = 0;
        item["unlockByDefault"] = true;
        item["itemAvailability"] =
            Json::array({Json::array({true}), Json::array({false}), Json::array({false})});
        // Runs after the defaults are set, so what it writes wins. It gets the zero-based k, not
        // the id.
        if (each) each(item, k);
        list.push_back(item);
    }
}

class ArmoryList : public ArmoryMenu {
protected:
    // Five body armours (the last one level 3, the fourth not owned), twenty head coverings.
    void OpenBodyList() {
        EditContent({{"data/armour.json", [](Json& j) {
                          FillArmour(j["bItems"], 5, [](Json& item, int k) {
                              // k = 3 is item 4, left unowned. k = 4 is item 5, owned but asking
                              // for level 3, one above the class level 2 set below.
                              if (k == 3) item["unlockByDefault"] = false;
                              if (k == 4) item["levelRequirement"] = 3;
                          });
                          FillArmour(j["hcItems"], 20);
                      }}});
        Create(0, true, 0);
        LightBakingManager::Instance()->RaiseClassToLevel(0, 2);
        OpenArmory();
        ASSERT_TRUE(ui.Click(At(kEquipment, "Body")));
        ui.Frames(3);
    }
    // child is the place in the container, counted from the bottom of the list: child 0 holds the
    // last items and the highest child the first ones.
    std::vector<std::int32_t> IdsOfRow(int child) const {
        std::vector<std::int32_t> ids;
        auto* row = List()->rowsContainer->GetChild(child)->gameObject()->GetComponent<ArmoryItemRow>();
        // A row keeps its full number of cells even when there are fewer items. The icon being off
        // tells an empty cell, whatever id it still carries.
        for (const auto& cell : row->buttons)
            ids.push_back(cell->icon->enabled() ? cell->itemId : -1);  // -1: a cleared cell
        return ids;
    }
    // Rebuilds the list for class 0 and then starts the focus, which needs frames to run. The page
    // is therefore read after them.
    int Focus(ItemSlot slot, std::int32_t itemId) {
        List()->BuildList(slot, 0);
        List()->StartFocus(itemId);
        ui.Frames(3);
        return List()->lastFocusPage;
    }
};

TEST_F(ArmoryList, RowsFillFromTheTopAndShrinkBackIntoThePool) {
    OpenBodyList();
    ArmoryItemListManager* list = List();
    ASSERT_EQ(list->rowWidth(), 4);
    // Four cells to a row, so five items need two rows: a full one and one with a single item.
    ASSERT_EQ(list->rows.size(), 2u);
    ASSERT_EQ(list->rowsContainer->childCount(), 2);
    // Items 1 to 4 are at child 1 and item 5 at child 0, so the first items lie in the upper row.
    EXPECT_EQ(IdsOfRow(1), (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(IdsOfRow(0), (std::vector<std::int32_t>{5, -1, -1, -1}));
    // Counts the cells with items, not the eight cells that the two rows have.
    EXPECT_EQ(list->buttons.size(), 5u);
    auto* bottom = list->rowsContainer->GetChild(0)->gameObject()->GetComponent<ArmoryItemRow>();
    for (size_t k = 1; k < 4; ++k) {
        // An empty cell keeps its background, so the row looks complete, but must not show a lock
        // for an item that is not there.
        EXPECT_FALSE(bottom->buttons[k]->lockIcon->enabled()) << k;
        EXPECT_TRUE(bottom->buttons[k]->background->enabled()) << k;
    }
    // An owned armour above the class level is locked; one never bought is for sale.
    EXPECT_EQ(CellOf(5)->state, ItemState::LevelLocked);
    EXPECT_EQ(Unlock(ItemType::Body, 5), 2);
    EXPECT_EQ(CellOf(4)->state, ItemState::Purchasable);
    EXPECT_EQ(Unlock(ItemType::Body, 4), 1);
    EXPECT_EQ(CellOf(1)->state, ItemState::Unlocked);
    EXPECT_FALSE(CellOf(1)->lockIcon->enabled());

    // Twenty head coverings take five rows; going back to five items returns the top three.
    EXPECT_EQ(Focus(ItemSlot::HeadCovering, 1), 4);
    // 20 / 4 = 5 rows, pages 0 to 4 from the bottom. Item 1 is in the top row, so its focus is
    // page 4. For item 20, in the bottom row, the focus is expected to ask for page 1.
    ASSERT_EQ(list->rows.size(), 5u);
    EXPECT_EQ(list->scrollSnap->currentPage(), 4);
    EXPECT_EQ(Focus(ItemSlot::HeadCovering, 20), 1);
    // The row objects are remembered to check which of them survive. The two lowest must stay in
    // use, which means the top three went back to the pool.
    const std::vector<ArmoryItemRow*> before{list->rows[0].TryGet(), list->rows[1].TryGet()};
    list->BuildList(ItemSlot::Body, 0);
    ASSERT_EQ(list->rows.size(), 2u);
    EXPECT_EQ(list->rows[0].TryGet(), before[0]);
    EXPECT_EQ(list->rows[1].TryGet(), before[1]);
    EXPECT_EQ(list->rowsContainer->childCount(), 2);
    // The reused rows were filled with head coverings a moment ago, so this also checks that cells
    // left over are cleared again.
    EXPECT_EQ(IdsOfRow(1), (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(IdsOfRow(0), (std::vector<std::int32_t>{5, -1, -1, -1}));

    // A class that may wear none of them: no rows, no cells, and the focus asks for page -1.
    list->BuildList(ItemSlot::HeadCovering, 1);
    List()->StartFocus(1);
    ui.Frames(3);
    EXPECT_TRUE(list->rows.empty());
    EXPECT_TRUE(list->buttons.empty());
    // Unused rows leave the container and are not just switched off, so nothing of them counts as
    // a page.
    EXPECT_EQ(list->rowsContainer->childCount(), 0);
    EXPECT_EQ(list->lastFocusPage, -1);
    const std::string title = UiDriver::TextOf("MenuUI/ArmoryScreen/ItemSelection/ItemName");
    // No cell has this id now, so the selection must be ignored and the title of the last item
    // stays.
    list->SelectItem(1);
    EXPECT_EQ(UiDriver::TextOf("MenuUI/ArmoryScreen/ItemSelection/ItemName"), title);
}

// The selected item's frame keeps drags and the wheel that start on it from the list: the page
// stays on the item being read. From a cell beside it they turn the page.
TEST_F(ArmoryList, DragsAndTheWheelOverTheSelectedItemLeaveThePageWhereItIs) {
    OpenBodyList();
    ArmoryItemListManager* list = List();
    // Item 1 is on the top page, and a page turn from there can only go down to 3.
    ASSERT_EQ(Focus(ItemSlot::HeadCovering, 1), 4);
    list->SelectItem(1);
    ui.Frames(2);
    engine::GameObject* frame = list->selectionFrame->gameObject();
    ASSERT_NE(frame->GetComponent<FixScrollRect>(), nullptr);
    const engine::Vector2 on = UiDriver::CenterOf(frame);
    // Without this check the drag might start on something other than the frame, and an unmoved
    // page would prove nothing.
    ASSERT_EQ(UiDriver::TopmostAt(on), frame);
    const engine::Vector2 page{0, 300};
    // The swipe of +300 is the one that turns the page when it starts beside the frame, as shown
    // further down. The opposite one is tried as well, so neither direction gets through.
    for (const engine::Vector2 swipe : {page, page * -1}) {
        ui.Drag(on, on + swipe);
        ui.Frames(30);
        EXPECT_EQ(list->scrollSnap->currentPage(), 4) << swipe.y;
    }
    engine::Input::MouseMove(on);
    // The wheel goes to what lies under the pointer, so the move has to come first. A scroll of -1
    // would turn page 4 to 3 if the frame let it pass.
    engine::Input::Scroll({0, -1});
    ui.Frames(2);
    EXPECT_EQ(list->scrollSnap->currentPage(), 4);
    // The frame hangs on the selected cell, so its parent tells that the drags did not select
    // another item.
    EXPECT_EQ(frame->transform()->parent(), CellOf(1)->transform()) << "the selection stays";

    const engine::Vector2 beside = UiDriver::CenterOf(CellOf(2)->gameObject());
    // The same swipe from the neighbouring cell goes from page 4 to 3, which shows that the frame
    // was what held it back.
    ui.Drag(beside, beside + page);
    ui.Frames(30);
    EXPECT_EQ(list->scrollSnap->currentPage(), 3);
    // Item 6 is in the second row from the top (items 5 to 8), the row of page 3, so it is in view
    // for the wheel.
    engine::Input::MouseMove(UiDriver::CenterOf(CellOf(6)->gameObject()));
    engine::Input::Scroll({0, 1});
    ui.Frames(2);
    EXPECT_EQ(list->scrollSnap->currentPage(), 4);
}

class ArmorySkills : public ArmoryMenu {
protected:
    // The warrior's tree: skill 1 (the root, not learned, price 100), 2 (level 10) and 3 (level
    // 6) both needing 1; nothing in the skill slots.
    void OpenTree(int level) {
        EditContent({{"data/abilities.json", [](Json& j) {
                          for (auto& a : j["sItems"]) {
                              if (a["itemId"] == 1) {
                                  a["unlockByDefault"] = false;
                                  a["price"] = 100;
                              }
                              if (a["itemId"] == 2) a["levelRequirement"] = 10;
                          }
                      }}});
        Create(0, true, 0);
        LightBakingManager::Instance()->RaiseClassToLevel(0, level);
        // -1 empties a slot. All three are cleared, so no skill starts as equipped or as used in
        // another slot.
        for (ItemSlot slot : {ItemSlot::Ability0, ItemSlot::Ability1, ItemSlot::Ability2}) Equip(slot, -1);
        OpenArmory();
        ShowSlot("Ability0");
    }
    void ShowSlot(const char* button) {
        // A message the last step opened (a tutorial lesson) holds the screen until it is closed.
        if (UIManager* m = UIManager::Instance())
            while (m->IsSingleScreenOpen()) {
                // Closes from the top one at a time, with frames for each to go, since several
                // screens may lie on one another.
                m->CloseTopSingleScreen();
                ui.Frames(20);
            }
        // The slot buttons belong to the Character view, so a tree still open from an earlier step
        // has to be left first.
        if (armory->currentView != ArmoryView::Character) armory->Back();
        ASSERT_TRUE(ui.Click(At(kEquipment, button)));
        ui.Frames(3);
        ASSERT_NE(Tree(), nullptr);
    }
    // Writes to the stored set behind the armory's back. The tree shows the change only after
    // ShowSlot or RefreshTree.
    static void Equip(ItemSlot slot, std::int32_t id) {
        EquipmentSetsContainer::SelectSet(0);
        EquipmentSetsContainer::SetItem(slot, id);
    }
    SkillTree* Tree() const { return armory->armorySkillTreeManager->skillTree.TryGet(); }
    AutoSkillTreeButton* Skill(int id) const {
        return dynamic_cast<AutoSkillTreeButton*>(Tree()->GetButton(id));
    }
    AutoSkillTreeLine* Line(const char* name) const {
        // Lines are found by their object's name, such as Line_1_2 for the one from skill 1 to
        // skill 2. Null means that no line has the name or that it is of another type.
        for (const auto& l : Tree()->lines)
            if (l && l->gameObject()->name() == name) return dynamic_cast<AutoSkillTreeLine*>(l.TryGet());
        return nullptr;
    }
};

TEST_F(ArmorySkills, StatesFollowSlotsLevelsAndPrerequisitesAndABoughtSkillLightsItsLines) {
    OpenTree(9);
    // Level 10 against 9 locks before the missing prerequisite counts; the root keeps its look.
    EXPECT_EQ(Skill(2)->state, ItemState::LevelLocked);
    // Skill 3 asks for level 6 and the class is at 9, so only the missing skill 1 holds it back.
    EXPECT_EQ(Skill(3)->state, ItemState::RequirementLocked);
    EXPECT_EQ(Skill(3)->itemFrameImage->color(), Skill(3)->inactiveColor);
    // The root is not learned but has nothing before it. It is left without a state, and
    // stateApplied confirms that its look was not touched.
    EXPECT_EQ(Skill(1)->state, ItemState::None);
    EXPECT_FALSE(Skill(1)->stateApplied);
    EXPECT_EQ(Line("Line_1_2")->lineRenderer->color(), Line("Line_1_2")->inactiveColor);

    LightBakingManager::Instance()->RaiseClassToLevel(0, 10);
    // Raising the level does not redraw the tree by itself here, so the states are worked out
    // anew. Skill 2 now meets its level, 10 against 10, and the prerequisite becomes the reason.
    armory->armorySkillTreeManager->RefreshTree(ItemSlot::Ability0);
    EXPECT_EQ(Skill(2)->state, ItemState::RequirementLocked);

    // Buying the root: learned, equipped, and both its lines lit; the skills after it for sale.
    ASSERT_TRUE(ui.Click(Skill(1)->gameObject()));
    ASSERT_TRUE(armory->buyItemButton->activeInHierarchy());
    EXPECT_EQ(armory->buyItemPriceText->text(),
              std::to_string(ItemsStatsContainer::GetItem(ItemType::Ability, 1)->PriceFinal()));
    // Exactly the price, so a balance of 0 afterwards proves it was charged once and in full.
    PhysicsStaticManager::Instance()->SetBalance(
        ItemsStatsContainer::GetItem(ItemType::Ability, 1)->PriceFinal());
    ASSERT_TRUE(ui.Click(armory->buyItemButton.TryGet()));
    EXPECT_EQ(PhysicsStaticManager::Instance()->GetBalance(), 0);
    EXPECT_EQ(Unlock(ItemType::Ability, 1), 2);
    // The tree was opened from the Ability0 button, so that is the slot the bought skill goes
    // into.
    EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(0).s0, 1);
    EXPECT_EQ(Skill(1)->state, ItemState::Unlocked);
    EXPECT_EQ(Skill(1)->itemImage->color(), engine::Color::white);
    EXPECT_FALSE(Skill(1)->itemLockedIcon->enabled());
    for (const char* line : {"Line_1_2", "Line_1_3"})
        EXPECT_EQ(Line(line)->lineRenderer->color(), Line(line)->activeColor) << line;
    // With the class at level 10 both levels are met (10 and 6), so learning the root was the last
    // thing missing and both change without another refresh.
    EXPECT_EQ(Skill(2)->state, ItemState::Purchasable);
    EXPECT_EQ(Skill(3)->state, ItemState::Purchasable);

    // The tree of the first slot, with the skill in the second: marked with that slot's number.
    Equip(ItemSlot::Ability0, -1);
    Equip(ItemSlot::Ability1, 1);
    SkillTree* tree = Tree();
    ShowSlot("Ability0");
    EXPECT_EQ(Tree(), tree);  // the same class keeps its tree
    EXPECT_EQ(Skill(1)->state, ItemState::InOtherSlot);
    // Ability1 is the second slot and the mark counts from 1, hence "2".
    EXPECT_EQ(Skill(1)->usedInAnotherSlotText->text(), "2");
    EXPECT_TRUE(Skill(1)->usedInAnotherSlotText->enabled());
    // The skill is owned, so it gets the dimmed tint but no lock. The tint alone does not mean
    // that it has to be bought.
    EXPECT_FALSE(Skill(1)->itemLockedIcon->enabled());
    EXPECT_EQ(Skill(1)->itemImage->color(), Skill(1)->lockedTint);
    // Every row is in view, so the root takes a tap whatever the slot holds.
    ui.Frames(2);
    ASSERT_TRUE(ui.Click(Skill(1)->gameObject()));
    EXPECT_EQ(armory->previewItemState, ItemState::InOtherSlot);
    EXPECT_TRUE(armory->abilitySelectedInOtherSlotText->activeSelf());
    // The tap selects the skill for viewing and must not equip it: the first slot stays empty
    // while the second keeps the skill.
    EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(0).s0, -1);

    // Lines run in canvas units: half a canvas scale doubles them.
    AutoSkillTreeLine* line = Line("Line_1_2");
    const engine::Vector3 d = line->to->position() - line->from->position();
    // A line without length would satisfy the checks below at any scale.
    ASSERT_GT(std::abs(d.x) + std::abs(d.y), 1.0f);
    for (float scale : {1.0f, 0.5f}) {
        Tree()->RefreshLines(scale);
        // The end point is the distance on screen divided by the scale: a distance of 60 gives 60
        // at scale 1 and 120 at 0.5.
        EXPECT_FLOAT_EQ(line->lineRenderer->points[1].x, d.x / scale) << scale;
        EXPECT_FLOAT_EQ(line->lineRenderer->points[1].y, d.y / scale) << scale;
        EXPECT_EQ(line->transform()->position(), line->from->position());
    }
}

// Screen rectangles of the tree's parts.
struct Span {
    // (x0, y0) is the lower left corner and (x1, y1) the upper right. y grows upwards.
    float x0, y0, x1, y1;
    // The slack widens the outer rectangle on all four sides, so half a pixel of rounding does not
    // count as sticking out.
    bool Inside(const Span& o, float slack) const {
        return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
    }
    // Strict comparisons, so rectangles that merely share an edge do not overlap: 0 to 10 and 10
    // to 20 are apart.
    bool Overlaps(const Span& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
Span SpanOf(const engine::RectTransform& rt) {
    // Corners 0 and 2 are opposite ones. They give the whole extent as long as the element is not
    // rotated.
    const auto c = rt.GetWorldCorners();
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

// Every class's tree, the sorcerer's six rows and six-wide row among them, fits the panel at
// both window sizes and another shape of window: each button inside it and the window, none over
// another, the rows apart by a gap, the buttons big enough to read, and each line from its
// prerequisite's button to the button that needs it; each button shows its skill's icon.
TEST_F(ArmorySkills, EveryClassTreeFitsItsPanelWithEveryButtonApartAndReadable) {
    struct Case {
        int width, height, classId;
        size_t rows;
    };
    for (const Case c :
         {Case{1280, 720, 0, 4}, Case{1920, 1080, 0, 4}, Case{1280, 720, 1, 4}, Case{1920, 1080, 1, 4},
          Case{1280, 720, 2, 6}, Case{1920, 1080, 2, 6}, Case{1024, 768, 2, 6}}) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " class " << c.classId);
        // Each case gets a new world, and the window size is set before the menu loads, so the
        // layout is made for that size from the start.
        engine::Runtime::Reset();
        engine::Screen::SetResolution(c.width, c.height);
        Create(0, true, c.classId);
        OpenArmory();
        ShowSlot("Ability0");
        ui.Frames(3);
        SkillTree* tree = Tree();
        ASSERT_NE(tree, nullptr);
        auto* rows = dynamic_cast<engine::RectTransform*>(tree->transform());
        ASSERT_NE(rows, nullptr);
        // The direct children of the tree are its rows, with the buttons below them. Six are
        // expected for class 2 and four for the others.
        ASSERT_EQ(static_cast<size_t>(rows->childCount()), c.rows);
        const Span panel = SpanOf(*armory->armorySkillTreeManager->skillTreeBase.TryGet());
        const Span window{0, 0, static_cast<float>(c.width), static_cast<float>(c.height)};
        // Readable: a button at least 40 pixels of a 720-line window, as large on a larger one.
        const float least = 40.0f * static_cast<float>(std::min(c.width * 9 / 16, c.height)) / 720.0f;
        std::vector<Span> spans;
        std::vector<int> rowOf;
        for (const auto& b : tree->buttons) {
            const auto* rt = dynamic_cast<const engine::RectTransform*>(b->transform());
            ASSERT_NE(rt, nullptr);
            const Span s = SpanOf(*rt);
            const std::string name = b->gameObject()->name();
            EXPECT_TRUE(s.Inside(panel, 0.5f)) << name << " outside the panel";
            EXPECT_TRUE(s.Inside(window, 0.5f)) << name << " outside the window";
            EXPECT_GE(s.x1 - s.x0, least) << name;
            EXPECT_GE(s.y1 - s.y0, least) << name;
            // And it reads as its skill: the skill's own icon.
            const auto* button = dynamic_cast<const AutoSkillTreeButton*>(b.TryGet());
            ASSERT_TRUE(button && button->itemImage && button->ability()) << name;
            // The sprite shown is compared with the one named in the skill's own record, so a
            // button with the picture of another skill fails.
            EXPECT_EQ(button->itemImage->spriteName(), button->ability()->sprite) << name;
            spans.push_back(s);
            // Kept in step with spans, so the same index gives a button's rectangle and its row in
            // the pair checks below.
            rowOf.push_back(b->transform()->parent()->GetSiblingIndex());
        }
        for (size_t i = 0; i < spans.size(); ++i)
            for (size_t j = i + 1; j < spans.size(); ++j) {
                EXPECT_FALSE(spans[i].Overlaps(spans[j]))
                    << tree->buttons[i]->gameObject()->name() << " over "
                    << tree->buttons[j]->gameObject()->name();
                // A later row stands wholly above an earlier one, a gap between them.
                if (rowOf[i] != rowOf[j]) {
                    const Span& low = rowOf[i] < rowOf[j] ? spans[i] : spans[j];
                    const Span& high = rowOf[i] < rowOf[j] ? spans[j] : spans[i];
                    // The gap has to exceed a tenth of the lower button's height: more than 4
                    // pixels for a button 40 high.
                    EXPECT_GT(high.y0 - low.y1, 0.1f * (low.y1 - low.y0));
                }
            }
        for (const auto& l : tree->lines) {
            const auto* line = dynamic_cast<const AutoSkillTreeLine*>(l.TryGet());
            ASSERT_NE(line, nullptr);
            // The end point is stored in the line's own units. It is turned into a position on
            // screen before being compared with the button the line leads to.
            const engine::Vector3 end = line->lineRenderer->transform()->TransformPoint(
                {line->lineRenderer->points[1].x, line->lineRenderer->points[1].y, 0});
            EXPECT_NEAR(end.x, line->to->position().x, 0.5f) << line->gameObject()->name();
            EXPECT_NEAR(end.y, line->to->position().y, 0.5f) << line->gameObject()->name();
        }
    }
}

class ArmoryStats : public ArmoryMenu {
protected:
    void OpenStats(int level) {
        Create(0, true, 0);
        LightBakingManager::Instance()->RaiseClassToLevel(0, level);
        OpenArmory();
        // The screen is reached through its tab, as a player does, so the working copy and the
        // base values are those that opening the panel sets up.
        ASSERT_TRUE(ui.Click(At(kScreen, "SkillsTab")));
        ui.Frames(1);
        stats = armory->armorySkillsStatsScreen.TryGet();
        ASSERT_NE(stats, nullptr);
    }
    void Hold(const std::string& button, int frames) {
        const engine::Vector2 at = UiDriver::CenterOf(UiDriver::Find(At(kStats, button)));
        ui.Press(at);
        // Hold(button, 97) runs 96 frames between press and release, and 96 / 60 = 1.6 seconds.
        ui.Frames(frames - 1);
        ui.Release(at);
    }
    ArmorySkillsStatsScreen* stats = nullptr;
};

TEST_F(ArmoryStats, AHeldButtonSpeedsUpAndStepsAreBoundedBySparePoints) {
    OpenStats(20);
    const int str = stats->workingSet->str;
    // 1.6 s at 60 frames a second: five slow steps, six fast ones, then a step of five.
    Hold("StrengthPlus", 97);
    // 5 slow steps of one, 6 fast steps of one and a single step of five: 5 + 6 + 5 = 16.
    EXPECT_EQ(stats->addedStrength, 16);
    EXPECT_EQ(stats->workingSet->str, str + 16);
    EXPECT_TRUE(stats->pointsPending);
    EXPECT_TRUE(stats->applyButton->interactable());
    // A fresh press starts slow again; removing never goes below the last reload.
    Hold("StrengthPlus", 2);
    // The short press adds one point, 16 + 1. Had the speed of the long hold carried over, it
    // would have added five.
    EXPECT_EQ(stats->addedStrength, 17);
    // Held far longer than 17 points need, so the removal runs into its lower limit and must stop
    // at the strength the screen was loaded with.
    Hold("StrengthMinus", 200);
    EXPECT_EQ(stats->addedStrength, 0);
    EXPECT_EQ(stats->workingSet->str, str);
    EXPECT_FALSE(stats->strengthMinusButton->interactable());
    // With nothing added any more, nothing is left to apply.
    EXPECT_FALSE(stats->pointsPending);
}

TEST_F(ArmoryStats, AppliedAndPendingPointsAreStoredWithinTheSparePoints) {
    // Fixes the starting strength, so the sums below can be written as plain numbers.
    EditContent({{"data/classes.json", [](Json& j) { j["classes"][0]["startStr"] = 10; }}});
    OpenStats(2);
    ASSERT_EQ(stats->workingSet->str, 10);
    ASSERT_EQ(stats->workingSet->sp, 6);
    stats->ChangeAttribute(AttributeType::Strength, 2);
    // Apply stores the two points: 10 + 2 = 12 in the set, with 4 of the 6 spare points left. The
    // next point is then pending on top of these.
    ASSERT_TRUE(ui.Click(At(kStats, "Apply")));
    EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(0).str, 12);
    stats->ChangeAttribute(AttributeType::Strength, 1);
    EXPECT_EQ(stats->workingSet->str, 13);
    // 6 - 2 - 1 = 3: pending points are taken off the spare ones at once, not just when they are
    // applied.
    EXPECT_EQ(stats->workingSet->sp, 3);
    // Three spare points: a step of five adds three, and the add buttons turn off.
    const int vit = stats->workingSet->vit;
    stats->ChangeAttribute(AttributeType::Vitality, 5);
    EXPECT_EQ(stats->workingSet->vit, vit + 3);
    EXPECT_EQ(stats->workingSet->sp, 0);
    EXPECT_FALSE(stats->vitalityPlusButton->interactable());

    // Leaving the panel stores what is pending; coming back shows it as the base.
    ASSERT_TRUE(ui.Click(At(kScreen, "EquipmentTab")));
    // The point added after Apply is stored as well, without a second press of the button.
    EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(0).str, 13);
    EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(0).vit, vit + 3);
    ASSERT_TRUE(ui.Click(At(kScreen, "SkillsTab")));
    // The stored value is the new lower limit, so minus can no longer take back the points added
    // on the last visit.
    EXPECT_EQ(stats->baseStrength, 13);
    EXPECT_FALSE(stats->pointsPending);
    RestartGame();
    EXPECT_EQ(EquipmentSetsContainer::GetSetByIndex(0).str, 13);
}

TEST_F(ArmoryStats, TheLastClassLevelCannotOpenClassProgress) {
    OpenStats(48);
    EXPECT_TRUE(stats->classProgressButton->interactable());
    LightBakingManager::Instance()->RaiseClassToLevel(0, GameConstants::LEVEL_MAX);
    // The screen looks at the class level when it reloads, so the button changes here and not at
    // the moment the level is raised.
    stats->Reload();
    EXPECT_FALSE(stats->classProgressButton->interactable());
}

// Walks a template or scene object tree for the object of a name.
Json* Named(Json& node, const std::string& name) {
    // A node is tested before what lies inside it, so the outermost match comes first. The result
    // points into the document that was passed in, so an edit through it changes that document.
    // Callers use it without a check and must give a name that exists.
    if (node.is_object() && node.value("name", "") == name) return &node;
    // The search goes down only through these two lists. An object named inside another field,
    // such as a component, is not found.
    for (const char* key : {"objects", "children"})
        if (node.is_object() && node.contains(key))
            for (auto& child : node[key])
                if (Json* found = Named(child, name)) return found;
    if (node.is_array())
        for (auto& child : node)
            if (Json* found = Named(child, name)) return found;
    return nullptr;
}

TEST_F(ArmoryMenu, BrokenArmoryContentIsRefusedNamingFileAndField) {
    // These faults stop the whole menu from loading. Each text in said has to appear in the log,
    // so the message must name the file, the field and, where given, the offending value.
    struct SceneCase {
        const char* what;
        const char* file;
        std::function<void(Json&)> edit;
        std::vector<std::string> said;
    };
    const std::vector<SceneCase> scenes{
        {"hair not numbered by position",
         "data/appearance.json",
         [](Json& j) { j["haItems"][0]["itemId"] = 7; },
         {"Menu.json", "ArmoryItemSwitchManager.itemSlot", "position 0 has id 7"}},
        {"a row without cells",
         "templates/MenuArmoryScreen.json",
         [](Json& j) {
             (*Named(j, "RowTemplate"))["components"]["ArmoryItemRow"]["buttons"] = Json::array();
         },
         {"MenuArmoryScreen.json", "ArmoryItemRow.buttons"}},
    };
    for (const SceneCase& c : scenes) {
        EditContent({{c.file, c.edit}});
        // Cleared after the content has been prepared, so the texts looked for can come only from
        // the load itself.
        logs.clear();
        EXPECT_FALSE(engine::SceneManager::LoadScene("Menu")) << c.what;
        const std::string all = ::testing::PrintToString(logs);
        for (const std::string& part : c.said) EXPECT_THAT(all, ::testing::HasSubstr(part)) << c.what;
    }

    // These faults lie in the skill tree's own template, which is read when the tree is first
    // opened. The menu and the armory still load, so the cases have to go on to the ability slot.
    struct TreeCase {
        const char* what;
        std::function<void(Json&)> edit;
        std::string said;
    };
    const std::vector<TreeCase> trees{
        {"a line of one point",
         [](Json& t) {
             (*Named(t, "Line_1_2"))["components"]["UILineRenderer"]["points"] = Json::array({{0, 0}});
         },
         "fewer than two points"},
        {"a line from a skill the tree lacks",
         [](Json& t) {
             (*Named(t, "Line_1_3"))["components"]["AutoSkillTreeLine"]["fromItemDataAbility"]["id"] = 33;
         },
         "ability 33, which has no button in the tree"},
        {"two buttons of one skill",
         [](Json& t) { (*Named(t, "Skill_3"))["components"]["AutoSkillTreeButton"]["skillData"]["id"] = 2; },
         "two buttons for ability 2"},
    };
    for (const TreeCase& c : trees) {
        EditContent({{"templates/SkillTree_Warrior.json", c.edit}});
        // EditContent has reset the world, so each case needs its character again. Class 0 is the
        // one whose tree template was edited.
        Create(0, true, 0);
        OpenArmory();
        logs.clear();
        ASSERT_TRUE(ui.Click(At(kEquipment, "Ability0"))) << c.what;
        ui.Frames(3);
        // The press works and the armory stays open, but no half-built tree is kept.
        EXPECT_EQ(armory->armorySkillTreeManager->skillTree.TryGet(), nullptr) << c.what;
        const std::string all = ::testing::PrintToString(logs);
        EXPECT_THAT(all, ::testing::HasSubstr("SkillTree_Warrior.json")) << c.what;
        EXPECT_THAT(all, ::testing::HasSubstr(c.said)) << c.what;
    }
}

}  // namespace
}  // namespace armorymenutest
