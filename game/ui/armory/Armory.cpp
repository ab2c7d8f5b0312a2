/*
 * Drives the armory: character slots, their dummies, the equipment, appearance and skills panels,
 * and selecting, previewing and buying items. EquipmentSetsContainer holds the stored sets;
 * currentSet mirrors the selected one and previewSet is a clone that takes items being tried out.
 * Start and Reload go through Rebuild, which resets the view and starts the dummy coroutine.
 * SelectItem and BuyItem write to the container first, then call ReloadCurrentSet, then refresh
 * buttons and lists. currentSlot and previewItemId must name the same item, because later steps
 * read them together.
 */
#include "game/ui/armory/Armory.h"

#include <optional>

#include "game/audio/SoundsContainer.h"
#include "game/combat/weapons/DummyWeaponsManager.h"
#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/core/Singleton.h"
#include "game/data/ClassData.h"
#include "game/data/ClassesDataContainer.h"
#include "game/data/ItemData.h"
#include "game/data/ItemDataWeapon.h"
#include "game/data/ItemsPropsNamesManager.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/data/ItemsUnlocksContainer.h"
#include "game/localization/LocalizationDataReferences.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LightBakingManager.h"
#include "game/progress/PhysicsStaticManager.h"
#include "game/services/GPGSManager.h"
#include "game/ui/ActorCustomizerPlayer.h"
#include "game/ui/ObjectFinder.h"
#include "game/ui/armory/ArmoryDummyManager.h"
#include "game/ui/armory/ArmoryItemList.h"
#include "game/ui/armory/ArmoryItemSwitchManager.h"
#include "game/ui/armory/ArmoryModeButton.h"
#include "game/ui/armory/ArmorySkillTreeManager.h"
#include "game/ui/armory/ArmorySkillsStatsScreen.h"
#include "game/ui/armory/DataRecordField.h"
#include "game/ui/camera/ObjectTouchRotator.h"
#include "game/ui/framework/UIManagerMenu.h"
#include "game/ui/hud/NotificationsManager.h"
#include "platform/engine/Fields.h"

namespace VDR {

namespace {

constexpr int kMaxSets = GameConstants::EQUIPMENT_SETS_AMOUNT_MAX;
constexpr int kArmoryScreenId = 16;
constexpr int kOverweightNotice = 24;
constexpr float kWeightlessBelow = 0.001f;

bool IsSecondary(ItemSlot s) {
    return s == ItemSlot::WeaponSecondary0 || s == ItemSlot::WeaponSecondary1;
}

// Null when the finder returns the match scene's manager or none at all, so callers test the
// result before opening a menu screen.
UIManagerMenu* MenuManager() {
    return dynamic_cast<UIManagerMenu*>(ObjectFinder::GetUIManager());
}

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* o = go.TryGet()) o->SetActive(on);
}

void OnClick(const engine::Ref<engine::Button>& button, Armory* armory, void (*action)(Armory&)) {
    engine::Button* b = button.TryGet();
    if (!b) return;
    // The handler holds a Ref instead of the bare pointer, so a click that comes after the armory
    // is destroyed does nothing. The action takes the armory as its argument because a plain
    // function pointer cannot capture it.
    engine::Ref<Armory> self(armory);
    b->onClick.AddListener([self, action] {
        if (Armory* a = self.TryGet()) action(*a);
    });
}

void PlayClick() {
    if (SoundsContainer* s = SoundsContainer::GetInstance()) s->PlayClick(false);
}

}  // namespace

Armory* Armory::GetInstance() {
    return FindSingleton(KeptInstance<Armory>());
}

void Armory::Awake() {
    KeptInstance<Armory>() = this;
    // None matches no visible group, so the first real mode passes the equality test in
    // ChangeArmoryButtonMode and is applied.
    buttonMode = ArmoryButtonMode::None;
    OnClick(resetCharacterButton, this, [](Armory& a) {
        a.ConfirmResetCharacter();
        PlayClick();
    });
    OnClick(unlockCharacterButton, this, [](Armory& a) { a.OpenCharacterCreation(); });
    OnClick(nextCharacterButton, this, [](Armory& a) { a.SwitchCharacter(true); });
    OnClick(prevCharacterButton, this, [](Armory& a) { a.SwitchCharacter(false); });
    OnClick(equipmentButton, this, [](Armory& a) { a.ShowPanel(ArmoryPanel::Equipment); });
    OnClick(appearanceButton, this, [](Armory& a) { a.ShowPanel(ArmoryPanel::Appearance); });
    OnClick(skillsButton, this, [](Armory& a) { a.ShowPanel(ArmoryPanel::Skills); });
    // Buy and required-level are stored as GameObjects because UpdateItemActions shows and hides
    // them whole; their Button component is looked up here just for the click.
    if (engine::GameObject* go = buyItemButton.TryGet())
        OnClick(engine::Ref<engine::Button>(go->GetComponent<engine::Button>()), this,
                [](Armory& a) { a.BuyItem(); });
    if (engine::GameObject* go = requiredLevelButton.TryGet())
        OnClick(engine::Ref<engine::Button>(go->GetComponent<engine::Button>()), this, [](Armory&) {
            if (UIManagerMenu* menu = MenuManager())
                menu->ShowClassProgressScreen(EquipmentSetsContainer::GetCurrentSet().cl, true);
        });
    // Indexes the buttons by slot for UpdateModeButton; when two buttons name the same slot,
    // emplace keeps the first.
    for (const auto& b : modeButtons)
        if (ArmoryModeButton* button = b.TryGet()) modeButtonsBySlot.emplace(button->slot, b);
}

void Armory::OnEnable() {
    EventsManager::AddScreenShownListener({this, &Armory::OnScreenShown});
    EventsManager::AddClassProgressChangedListener({this, &Armory::OnClassProgressChanged});
}

void Armory::OnDisable() {
    EventsManager::RemoveScreenShownListener({this, &Armory::OnScreenShown});
    EventsManager::RemoveClassProgressChangedListener({this, &Armory::OnClassProgressChanged});
}

void Armory::Start() {
    previewSet = EquipmentSet();
    // Positions are set before Rebuild starts the coroutine that creates dummies.
    if (ArmoryDummyManager* dummies = armoryDummyManager.TryGet()) dummies->SetPositions();
    if (ArmorySkillsStatsScreen* stats = armorySkillsStatsScreen.TryGet()) stats->Setup();
    ShowPanel(ArmoryPanel::Equipment);
    Rebuild(false);
    // Set last, so a Reload that arrives before the first build is ignored and does not start a
    // second one.
    started = true;
}

void Armory::Reload() {
    if (!started) return;
    ++reloads;
    Rebuild(true);
}

// Returns the armory to the character view of the selected set and builds the dummies anew. With
// forced set they are all built in one go; otherwise the work is spread over frames. While the
// armory is inactive the data and view are still reset, but no dummies are built.
void Armory::Rebuild(bool forced) {
    // A build still running would add its own dummies and raise its view change late.
    if (spawnRoutine_.running()) StopCoroutine(spawnRoutine_);
    spawnRoutine_ = {};
    currentSetIndex = EquipmentSetsContainer::GetSelectedIndex();
    EquipmentSetsContainer::SelectSet(currentSetIndex);
    currentSet = EquipmentSetsContainer::GetSet(currentSetIndex);
    UpdateHeader();
    previewSet = currentSet.Clone();
    currentClassId = currentSet.cl;
    SetView(ArmoryView::Character, ItemSlot::None);
    if (isActiveAndEnabled()) spawnRoutine_ = StartCoroutine(SpawnDummies(forced));
}

// Makes a dummy for slot 0 in any case and for each other slot whose unl is 2. Unforced, it waits
// a frame after each slot it handles: with slots 0 and 2 in use, slot 1 is skipped without a wait.
// The buttons and the view-changed event come after the loop, when the selected dummy is known.
engine::Coroutine Armory::SpawnDummies(bool forced) {
    for (int i = 0; i < kMaxSets; ++i) {
        const EquipmentSet& set = EquipmentSetsContainer::GetSetByIndex(i);
        if (i != 0 && set.unl != 2) continue;
        ArmoryDummyManager* manager = armoryDummyManager.TryGet();
        ActorCustomizerPlayer* dummy = manager ? manager->CreateDummy(set.gr, i) : nullptr;
        if (dummy) {
            dummy->ApplyEquipmentSet(set, false);
            dummy->ApplyColours(set);
            if (DummyWeaponsManager* weapons = dummy->GetComponent<DummyWeaponsManager>())
                weapons->ShowWeaponSet(set, 0);
            // The selected dummy stays split so that its single parts can be exchanged in a
            // preview; the others are merged.
            if (i != currentSetIndex) dummy->MergeMeshes(true);
        }
        if (!forced) co_await engine::NextFrame{};
    }
    // Without dummies of its own the armory keeps the one it was handed.
    if (ArmoryDummyManager* manager = armoryDummyManager.TryGet())
        TakeDummy(manager->GetDummy(currentSetIndex));
    RefreshModeButtons();
    ApplyUnlockStateMode();
    EventsManager::RaiseArmoryViewChanged(currentSetIndex, false);
    // From here on OnClassProgressChanged acts; before this it would preview on dummies that are
    // still being built.
    dummiesReady = true;
    co_await engine::NextFrame{};
}

// Keeps the dummy and its weapons manager in step: a null dummy clears both, so weapon previews
// cannot reach the previous character.
void Armory::TakeDummy(ActorCustomizerPlayer* dummy) {
    currentDummy = dummy;
    currentDummyWeapons = dummy ? dummy->GetComponent<DummyWeaponsManager>() : nullptr;
    // Without a dummy yet the rotator keeps turning the one it has.
    if (dummy) ObjectTouchRotator::SetNewTargetDummy(dummy->gameObject());
}

void Armory::RefreshItemSwitches() {
    for (const auto& s : itemSwitchManagers)
        if (ArmoryItemSwitchManager* sw = s.TryGet()) sw->Refresh();
}

// Call this after each change made through EquipmentSetsContainer, so that the header, the mode
// buttons and the next preview clone work from the stored set.
void Armory::ReloadCurrentSet() {
    currentSet = EquipmentSetsContainer::GetSet(currentSetIndex);
    UpdateHeader();
}

void Armory::SwitchCharacter(bool next) {
    // Points still pending belong to the character being left, so they are applied before another
    // set is selected.
    if (currentPanel == ArmoryPanel::Skills)
        if (ArmorySkillsStatsScreen* stats = armorySkillsStatsScreen.TryGet()) stats->ApplyPendingPoints();
    EquipmentSetsContainer* sets = EquipmentSetsContainer::Instance();
    const int last = sets ? sets->GetLastCreatedIndex() : 0;
    if (next) {
        // The ring runs over the created slots plus one empty slot for a new character. With last
        // = 1 and room for more, next goes 0, 1, 2, 0, and previous from 0 goes to 2. When every
        // slot is taken, last + 1 lies past the end, so next wraps to 0 and previous is held at
        // kMaxSets - 1.
        currentSetIndex = currentSetIndex > last ? 0 : currentSetIndex + 1;
        if (currentSetIndex >= kMaxSets) currentSetIndex = 0;
    } else {
        currentSetIndex = currentSetIndex < 1 ? last + 1 : currentSetIndex - 1;
        if (currentSetIndex >= kMaxSets) currentSetIndex = kMaxSets - 1;
    }
    EventsManager::RaiseArmoryViewChanged(currentSetIndex, true);
    // The container must select the new index before ReloadCurrentSet and the refreshes below read
    // from it.
    EquipmentSetsContainer::SelectSet(currentSetIndex);
    ReloadCurrentSet();
    previewSet = currentSet.Clone();
    currentClassId = currentSet.cl;
    RefreshItemSwitches();
    ApplyUnlockStateMode();
    RefreshModeButtons();
    if (currentSet.unl < 2) {
        // The previous slot's dummy stays current and the rotator's target.
        ShowPanel(ArmoryPanel::None);
        return;
    }
    // currentPanel survived a visit to an empty slot, so the panel that was open before comes
    // back.
    ShowPanel(currentPanel);
    // The old dummy is merged before the new one is split. Coming back from an empty slot both can
    // be the same dummy, and this order leaves it split and ready for previews.
    if (ActorCustomizerPlayer* old = currentDummy.TryGet()) old->MergeMeshes(true);
    ArmoryDummyManager* manager = armoryDummyManager.TryGet();
    ActorCustomizerPlayer* dummy = manager ? manager->GetDummy(currentSetIndex) : nullptr;
    if (dummy) dummy->SplitMeshes();
    TakeDummy(dummy);
}

// Only unl == 2 counts as a created character here; any other value leaves just the button that
// creates one.
void Armory::ApplyUnlockStateMode() {
    ChangeArmoryButtonMode(currentSet.unl == 2 ? ArmoryButtonMode::Character
                                               : ArmoryButtonMode::CreateCharacter);
}

// Hides all four groups and then shows those of the new mode, so no group of the old mode stays
// behind. A repeated mode returns at once and does not restore a group that other code has
// switched.
void Armory::ChangeArmoryButtonMode(ArmoryButtonMode mode) {
    if (mode == buttonMode) return;
    buttonMode = mode;
    Show(unlockCharacterButtonGo, false);
    Show(armoryModeButtons, false);
    Show(armoryItemButtons, false);
    Show(resetCharacterButtonGo, false);
    switch (mode) {
        case ArmoryButtonMode::CreateCharacter:
            Show(unlockCharacterButtonGo, true);
            break;
        case ArmoryButtonMode::Character:
            Show(armoryModeButtons, true);
            Show(resetCharacterButtonGo, true);
            break;
        case ArmoryButtonMode::ItemActions:
            Show(armoryItemButtons, true);
            break;
        case ArmoryButtonMode::None:
            break;
    }
}

// Opens one panel and closes the other two. None closes all three but leaves currentPanel as it
// was, so SwitchCharacter can reopen it later.
void Armory::ShowPanel(ArmoryPanel panel) {
    if (panel == ArmoryPanel::None) {
        Show(equipmentPanel, false);
        Show(apprearancePanel, false);
        Show(skillsPanel, false);
        return;
    }
    currentPanel = panel;
    Show(equipmentPanel, panel == ArmoryPanel::Equipment);
    Show(apprearancePanel, panel == ArmoryPanel::Appearance);
    Show(skillsPanel, panel == ArmoryPanel::Skills);
    const std::pair<const engine::Ref<engine::Button>*, ArmoryPanel> tabs[] = {
        {&equipmentButton, ArmoryPanel::Equipment},
        {&appearanceButton, ArmoryPanel::Appearance},
        {&skillsButton, ArmoryPanel::Skills}};
    for (const auto& [button, own] : tabs)
        if (engine::Button* b = button->TryGet()) {
            // The open tab stands out; the others are dimmed, their labels still read.
            const engine::Color tint =
                own == panel ? engine::Color{1, 1, 1, 1} : engine::Color{0.6f, 0.6f, 0.6f, 1};
            b->colors.normalColor = b->colors.highlightedColor = b->colors.pressedColor = tint;
        }
    if (ArmorySkillsStatsScreen* stats = armorySkillsStatsScreen.TryGet()) {
        if (panel == ArmoryPanel::Skills) {
            stats->Reload();
            stats->ShowSkillSlots();
        } else {
            // Opening any panel other than Skills also commits skill points that are still
            // pending.
            stats->ApplyPendingPoints();
        }
    }
    UpdateHeader();
}

// The header is visible only on the equipment and appearance panels of a created character. It
// depends on currentPanel and currentSet, so both ShowPanel and ReloadCurrentSet call this.
void Armory::UpdateHeader() {
    engine::GameObject* header = headerPanel.TryGet();
    if (!header) return;
    const bool shown = (currentPanel == ArmoryPanel::Equipment || currentPanel == ArmoryPanel::Appearance) &&
                       currentSet.unl >= 2;
    header->SetActive(shown);
    if (!shown) return;
    if (engine::Text* t = textHeader.TryGet())
        if (ItemsPropsNamesManager* names = ItemsPropsNamesManager::Instance())
            t->SetText(names->BuildClassTitle(armory::Totals(currentSet)));
}

// Switches between the character, item and skill views and drops any unsaved preview: the set is
// read again, previewSet is cloned from it, and the previewed id becomes the one equipped in the
// slot. The list or tree is filled afterwards, as it is opened on that id.
void Armory::SetView(ArmoryView view, ItemSlot slot) {
    currentView = view;
    Show(characterSelectionPanel, false);
    Show(skillsSelectionPanel, false);
    Show(itemSelectionPanel, false);
    ReloadCurrentSet();
    previewSet = currentSet.Clone();
    currentSlot = slot;
    previewItemId = currentSet.GetItemId(slot);
    switch (view) {
        case ArmoryView::Skills: {
            Show(skillsSelectionPanel, true);
            // The item and skill views share one panel of action buttons, which is moved under
            // whichever selection panel is open.
            if (engine::Transform* actions = itemsButtinsPanel.TryGet(); actions && skillsSelectionPanel)
                actions->SetParent(skillsSelectionPanel->transform(), false);
            Show(abilitySelectedInOtherSlotText, false);
            if (ArmorySkillTreeManager* tree = armorySkillTreeManager.TryGet()) {
                tree->ShowClassTree(currentClassId, slot);
                tree->SelectSkill(previewItemId);
                tree->ScrollToSkill(previewItemId);
            }
            break;
        }
        case ArmoryView::Items: {
            Show(itemSelectionPanel, true);
            if (engine::Transform* actions = itemsButtinsPanel.TryGet(); actions && itemSelectionPanel)
                actions->SetParent(itemSelectionPanel->transform(), false);
            if (DummyWeaponsManager* weapons = currentDummyWeapons.TryGet()) {
                // Weapon slots ending in 1 show the second weapon set on the dummy and those
                // ending in 0 the first; for other slots the weapons stay as they are.
                if (slot == ItemSlot::WeaponPrimary1 || slot == ItemSlot::WeaponSecondary1)
                    weapons->ShowWeaponSet(currentSet, 1);
                else if (slot == ItemSlot::WeaponPrimary0 || slot == ItemSlot::WeaponSecondary0)
                    weapons->ShowWeaponSet(currentSet, 0);
            }
            if (ArmoryItemListManager* list = armoryItemListManager.TryGet()) {
                list->BuildList(slot, currentClassId);
                list->SelectItem(previewItemId);
                list->StartFocus(previewItemId);
            }
            break;
        }
        case ArmoryView::Character:
            Show(characterSelectionPanel, true);
            RefreshItemSwitches();
            break;
    }
}

// Previews an item on the dummy, and when the passed state is Unlocked also stores it in the set.
// The other states leave the stored set alone and change only the preview and the action buttons.
// The slot and id fields are assigned first because ComputeItemState reads them.
void Armory::SelectItem(ItemSlot slot, std::int32_t itemId, ItemState state, bool playSound) {
    currentSlot = slot;
    previewItemState = state;
    previewItemId = itemId;
    currentItemType = GameUtils::SlotToItemType(slot);
    // Previews skip the dummy while none stands for the shown slot yet.
    if (currentItemType == ItemType::Weapon) {
        if (DummyWeaponsManager* weapons = currentDummyWeapons.TryGet())
            weapons->ShowWeaponItem(currentSet.cl, itemId, static_cast<int>(slot));
    } else if (currentItemType != ItemType::Ability) {
        // Abilities have nothing to put on the dummy; every other type that is not a weapon goes
        // through the customizer.
        if (ActorCustomizerPlayer* dummy = currentDummy.TryGet()) dummy->SetSlotItem(slot, itemId);
    }
    previewItem = ItemsStatsContainer::GetItem(currentItemType, itemId);
    const bool equipped = state == ItemState::Unlocked;
    SoundsContainer* sounds = SoundsContainer::GetInstance();
    if (equipped) {
        EquipmentSetsContainer::SetItem(slot, itemId);
        // The stored set is read back before the mode button is drawn, because a secondary slot's
        // button depends on the primary weapon in currentSet.
        ReloadCurrentSet();
        UpdateModeButton(slot, itemId);
        if (playSound && sounds) sounds->PlaySfx(kEquipSound);
    } else if (playSound && sounds) {
        sounds->PlayClick(false);
    }
    if (previewItem && currentPanel != ArmoryPanel::Appearance) {
        ChangeArmoryButtonMode(ArmoryButtonMode::ItemActions);
        // InOtherSlot is passed through because ComputeItemState never returns it and would
        // replace it with a state based on ownership alone.
        UpdateItemActions(state == ItemState::InOtherSlot ? ItemState::InOtherSlot
                                                          : ComputeItemState(*previewItem));
    }
    // Must come before the overweight check below, which weighs previewSet with this item in it.
    previewSet.SetItemId(slot, itemId);
    if (currentItemType == ItemType::Ability) {
        if (ArmorySkillTreeManager* tree = armorySkillTreeManager.TryGet()) tree->SelectSkill(itemId);
    } else if (ArmoryItemListManager* list = armoryItemListManager.TryGet()) {
        list->SelectItem(itemId);
    }
    if (equipped) {
        SyncSecondaryWeapon(slot, itemId);
        ShowOverweightWarning();
    }
}

// The first obstacle found decides the state: unmet skills, then class level, then ownership. An
// unowned item that requires level 4 is LevelLocked at class level 3 and becomes Purchasable at 4.
// Ownership is looked up through currentSlot and previewItemId, not through the item passed in, so
// call this only while both describe that item.
ItemState Armory::ComputeItemState(const ItemData& item) const {
    if (const auto* skill = dynamic_cast<const ItemDataAbility*>(&item))
        for (const ItemDataAbility* dependency : skill->dependencies)
            if (!dependency || armory::UnlockValue(ItemType::Ability, dependency->itemId) < armory::kOwned)
                return ItemState::RequirementLocked;
    // Requirements below 1 skip the level comparison.
    if (item.levelRequirement >= 1 && armory::CurrentClassLevel() < item.levelRequirement)
        return ItemState::LevelLocked;
    if (armory::UnlockValue(GameUtils::SlotToItemType(currentSlot), previewItemId) < armory::kOwned)
        return ItemState::Purchasable;
    return ItemState::Unlocked;
}

void Armory::UpdateItemActions(ItemState state) {
    Show(buyItemButton, false);
    Show(requiredLevelButton, false);
    Show(abilitySelectedInOtherSlotText, false);
    switch (state) {
        case ItemState::InOtherSlot:
            Show(abilitySelectedInOtherSlotText, true);
            break;
        case ItemState::LevelLocked:
            Show(requiredLevelButton, true);
            if (engine::Text* t = requiredLevelText.TryGet(); t && previewItem)
                // Levels count from 0 inside and from 1 on screen.
                t->SetText(UIManager::Translated(&LocalizationDataReferences::requiredLevelLD) + ": " +
                           std::to_string(previewItem->levelRequirement + 1));
            break;
        case ItemState::Purchasable:
            Show(buyItemButton, true);
            if (engine::Text* t = buyItemPriceText.TryGet(); t && previewItem)
                t->SetText(std::to_string(previewItem->PriceFinal()));
            break;
        // Unlocked and RequirementLocked show none of the three controls.
        default:
            break;
    }
}

// Buys the previewed item and equips it in the current slot. Every check that can refuse stands
// before the charge, so a return on the way leaves balance, unlocks and set untouched.
void Armory::BuyItem() {
    const ItemData* item = previewItem;
    if (!item) return;
    const ItemType type = GameUtils::SlotToItemType(currentSlot);
    // A stale button (the item owned meanwhile, or locked), a free item, or an id the item
    // tables do not hold must not take the player's currency.
    if (ComputeItemState(*item) != ItemState::Purchasable) return;
    if (ItemsStatsContainer::GetItem(type, previewItemId) != item) return;
    if (armory::UnlockValue(type, previewItemId) < 1) return;  // the unlock table does not know it
    LightBakingManager* levels = LightBakingManager::Instance();
    const std::int32_t level = levels ? levels->GetLevelForXp(EquipmentSetsContainer::GetCurrentSet().cl) : 0;
    if (level < item->LevelRequirementSafe()) return;
    const std::int32_t price = item->PriceFinal();
    if (price <= 0) return;
    PhysicsStaticManager* wallet = PhysicsStaticManager::Instance();
    if (!wallet) return;
    // A balance equal to the price is enough. With less, the currency screen opens and the
    // purchase ends; the player has to press buy again.
    if (wallet->GetBalance() < price) {
        if (UIManagerMenu* menu = MenuManager()) menu->OpenCurrencyScreen();
        return;
    }
    wallet->AddCurrencyA(-price, true);
    currentItemType = type;
    ItemsUnlocksContainer::UnlockItem(currentItemType, previewItemId);
    // The item is owned now, so all button groups are hidden, the price among them; the next
    // selection or Back shows a group again.
    ChangeArmoryButtonMode(ArmoryButtonMode::None);
    EquipmentSetsContainer::SetItem(currentSlot, previewItemId);
    // The set must be current before the list, the mode buttons and the secondary sync below use
    // it.
    ReloadCurrentSet();
    if (currentView == ArmoryView::Skills) {
        if (ArmorySkillTreeManager* tree = armorySkillTreeManager.TryGet()) tree->RefreshTree(currentSlot);
    } else if (ArmoryItemListManager* list = armoryItemListManager.TryGet()) {
        list->RefreshAll();
        list->ShowItemInfo(item);
    }
    UpdateModeButton(currentSlot, previewItemId);
    SyncSecondaryWeapon(currentSlot, previewItemId);
    ShowOverweightWarning();
}

// Draws the equipped item on the slot's button; a slot without a button is skipped, together with
// the secondary refresh a primary would cause. It also overwrites currentItemType with the type of
// the slot it draws.
void Armory::UpdateModeButton(ItemSlot slot, std::int32_t itemId) {
    auto it = modeButtonsBySlot.find(slot);
    if (it == modeButtonsBySlot.end()) return;
    ArmoryModeButton* button = it->second.TryGet();
    if (!button) return;
    currentItemType = GameUtils::SlotToItemType(slot);
    const ItemData* item = ItemsStatsContainer::GetItem(currentItemType, itemId);
    if (IsSecondary(slot)) {
        const ItemSlot primary =
            slot == ItemSlot::WeaponSecondary0 ? ItemSlot::WeaponPrimary0 : ItemSlot::WeaponPrimary1;
        const auto* weapon = dynamic_cast<const ItemDataWeapon*>(
            ItemsStatsContainer::GetItem(ItemType::Weapon, currentSet.GetItemId(primary)));
        // A two-handed primary weapon takes the secondary slot too, so that button is given the
        // primary weapon with false in place of its own item.
        if (weapon && weapon->IsTwoHandedForClass(currentSet.cl))
            button->SetItem(false, weapon);
        else
            button->SetItem(true, item);
        return;
    }
    // Changing a primary weapon can occupy or free its secondary slot, so that button is redrawn
    // as well. The recursion ends after one step, because the secondary branch above returns
    // before this point.
    if (slot == ItemSlot::WeaponPrimary0 || slot == ItemSlot::WeaponPrimary1) {
        const ItemSlot secondary =
            slot == ItemSlot::WeaponPrimary0 ? ItemSlot::WeaponSecondary0 : ItemSlot::WeaponSecondary1;
        UpdateModeButton(secondary, currentSet.GetItemId(secondary));
    }
    button->SetItem(true, item);
}

void Armory::RefreshModeButtons() {
    for (const auto& [slot, button] : modeButtonsBySlot) UpdateModeButton(slot, currentSet.GetItemId(slot));
}

// For classes that share the secondary weapon between both weapon sets, copies the choice to the
// other set: an item put in WeaponSecondary0 is also stored in WeaponSecondary1, and the other way
// round. Primary slots and classes without this rule are left alone.
void Armory::SyncSecondaryWeapon(ItemSlot slot, std::int32_t itemId) {
    if (!IsSecondary(slot)) return;
    const ClassData* cls = ClassesDataContainer::GetClassData(currentSet.cl);
    if (!cls || !cls->SyncSecondaryWeaponsBetweenSlots()) return;
    const ItemSlot other =
        slot == ItemSlot::WeaponSecondary0 ? ItemSlot::WeaponSecondary1 : ItemSlot::WeaponSecondary0;
    EquipmentSetsContainer::SetItem(other, itemId);
    UpdateModeButton(other, itemId);
    ReloadCurrentSet();
}

// Warns when the set including the previewed item weighs more than its maximum; a total equal to
// the maximum is still accepted. A weightless item never warns, even if the set was too heavy
// before.
void Armory::ShowOverweightWarning() {
    if (!previewItem || previewItem->weight < kWeightlessBelow) return;
    // Run on previewSet before its two weight totals are compared.
    previewSet.Initialize(true);
    if (previewSet.weightTotal <= previewSet.weightTotalMax) return;
    const LocalizationData* text = overweightLD.get();
    const std::optional<std::string> notice = text ? text->TranslatedName() : std::optional<std::string>();
    // The first time, the lesson's panel carries the notice as its title: a notice shown beside it
    // would sit under the panel's backdrop, out of reach of the eye.
    const TutorialLessonData* lesson = tutorialDataOverweight.get();
    // When the lesson reports that it was shown, the notification is skipped, so the player gets
    // the message once.
    if (lesson && lesson->ShowOnce(notice)) return;
    if (text)
        NotificationsManager::Show(kOverweightNotice, 0, notice.value_or(""), "", "", engine::Color::red,
                                   engine::Color::red, false);
}

// Stores the new character and puts it on a dummy. With a dummy manager, the old dummy is merged
// and a new one made for this slot; without one, the dummy at hand is changed in place. Reading
// the set back first matters, since the dummy is dressed from currentSet.
void Armory::OnCharacterCreated(bool gr, std::int32_t classId) {
    EquipmentSetsContainer::CreateCharacter(gr, classId);
    ReloadCurrentSet();
    previewSet = currentSet.Clone();
    ActorCustomizerPlayer* dummy = currentDummy.TryGet();
    if (ArmoryDummyManager* manager = armoryDummyManager.TryGet()) {
        if (dummy) dummy->MergeMeshes(true);
        dummy = manager->CreateDummy(gr, currentSetIndex);
    } else if (dummy) {
        // No dummies of its own: the one it was given takes the new character.
        dummy->male = gr;
    }
    currentClassId = currentSet.cl;
    if (dummy) {
        dummy->ApplyEquipmentSet(currentSet, false);
        dummy->ApplyColours(currentSet);
    }
    // Must run before the weapons are shown, because it switches currentDummyWeapons to the new
    // dummy.
    TakeDummy(dummy);
    if (DummyWeaponsManager* weapons = currentDummyWeapons.TryGet()) weapons->ShowWeaponSet(currentSet, 0);
    ApplyUnlockStateMode();
    RefreshModeButtons();
    ShowPanel(ArmoryPanel::Equipment);
    RefreshItemSwitches();
}

// Colours only the dummy; neither currentSet nor previewSet is changed here.
void Armory::PreviewColour(ItemSlot slot, const engine::Color& colour) {
    if (ActorCustomizerPlayer* dummy = currentDummy.TryGet()) dummy->SetColour(slot, colour, true);
}

void Armory::OpenCharacterCreation() {
    if (UIManagerMenu* menu = MenuManager()) menu->OpenCharacterCreateScreen();
}

void Armory::ConfirmResetCharacter() {
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    // The question may be answered after the armory is gone, so the callback holds a Ref and
    // checks it. Agreeing only opens the creation screen; nothing is erased at this point.
    engine::Ref<Armory> self(this);
    ui->AskQuestion(&LocalizationDataReferences::resetCharacterQuestionLD, &LocalizationDataReferences::yesLD,
                    &LocalizationDataReferences::noLD, [self] {
                        if (Armory* a = self.TryGet()) a->OpenCharacterCreation();
                    });
}

// Brings the skills panel up to date when the armory screen comes up, and sends the player to
// character creation if the selected slot is still empty. Slot 0 is exempt from that.
void Armory::OnScreenShown(ScreenId screenId) {
    if (static_cast<int>(screenId) != kArmoryScreenId) return;
    if (currentPanel == ArmoryPanel::Skills)
        if (ArmorySkillsStatsScreen* stats = armorySkillsStatsScreen.TryGet()) {
            stats->Reload();
            stats->ShowSkillSlots();
        }
    if (currentSetIndex != 0 && EquipmentSetsContainer::GetSetByIndex(currentSetIndex).unl < 2)
        OpenCharacterCreation();
}

void Armory::OnClassProgressChanged(int, int) {
    if (!dummiesReady) return;
    ItemState state = previewItemState;
    if (previewItem) {
        // New progress can lift a level or skill lock, so the state is worked out afresh.
        // InOtherSlot is kept for the same reason as in SelectItem.
        if (state != ItemState::InOtherSlot) state = ComputeItemState(*previewItem);
        UpdateItemActions(state);
    }
    if (ArmoryItemListManager* list = armoryItemListManager.TryGet()) list->RefreshAll();
    if (ArmorySkillsStatsScreen* stats = armorySkillsStatsScreen.TryGet()) stats->Reload();
    // Runs the selection again without sound. As there, a state of Unlocked also stores the item
    // in its slot.
    SelectItem(currentSlot, previewItemId, state, false);
}

// Leaves the current view: items and skills return to the character view, and the character view
// returns to the previous screen. The deferred cloud sync is run after each of these steps.
void Armory::Back() {
    switch (currentView) {
        case ArmoryView::Items:
            if (ActorCustomizerPlayer* dummy = currentDummy.TryGet()) {
                // The tried-on item and colour are undone before SetView, which sets currentSlot
                // to None and would lose the slot to revert.
                dummy->RevertSlotItem(currentSlot);
                dummy->RevertSlotColour(currentSlot);
            }
            if (DummyWeaponsManager* weapons = currentDummyWeapons.TryGet())
                weapons->ShowWeaponSet(currentSet, 0);
            SetView(ArmoryView::Character, ItemSlot::None);
            ChangeArmoryButtonMode(ArmoryButtonMode::Character);
            break;
        case ArmoryView::Skills:
            SetView(ArmoryView::Character, ItemSlot::None);
            ChangeArmoryButtonMode(ArmoryButtonMode::Character);
            break;
        case ArmoryView::Character:
            // Leaving the armory commits pending skill points, as changing the panel does.
            if (ArmorySkillsStatsScreen* stats = armorySkillsStatsScreen.TryGet())
                stats->ApplyPendingPoints();
            if (UIManager* ui = ObjectFinder::GetUIManager()) {
                // The dummy is turned back before the screen changes, and only when there is a
                // manager to change it.
                ObjectTouchRotator::ResetCurrentDummyRotation();
                ui->ShowScreen(ScreenId::Previous);
            }
            break;
    }
    if (GPGSManager* cloud = GPGSManager::Instance()) cloud->RunDeferredCloudSync();
}

VDR_COMPONENT(Armory, armoryItemListManager, armorySkillTreeManager, armoryDummyManager,
              armorySkillsStatsScreen, itemSelectionPanel, skillsSelectionPanel, characterSelectionPanel,
              equipmentPanel, apprearancePanel, skillsPanel, equipmentButton, appearanceButton, skillsButton,
              unlockCharacterButtonGo, unlockCharacterButton, resetCharacterButtonGo, resetCharacterButton,
              nextCharacterButton, prevCharacterButton, armoryModeButtons, armoryItemButtons,
              itemsButtinsPanel, buyItemButton, buyItemPriceText, requiredLevelButton, requiredLevelText,
              abilitySelectedInOtherSlotText, headerPanel, textHeader, overweightLD, tutorialDataOverweight,
              modeButtons, itemSwitchManagers, currentDummy);

}  // namespace VDR
