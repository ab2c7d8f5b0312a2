#pragma once
// The menu's armory screen: the player's characters as dummies, one per slot that holds one;
// browsing the slots and creating or resetting a character; the equipment, appearance and skills
// panels; previewing, buying and equipping items through the slot buttons' lists and the skill
// tree. The equipment-set store reloads it after a cloud import, the menu's back action leaves
// it, the creation screen hands it new characters and the colour picker previews on its dummy.
#include <cstdint>
#include <map>
#include <vector>

#include "game/actor/EquipmentSet.h"
#include "game/core/GameEnums.h"
#include "game/data/TutorialLessonData.h"
#include "game/localization/LocalizationData.h"
#include "game/ui/armory/ArmoryTypes.h"
#include "game/ui/framework/ScreenId.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Records.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

class ActorCustomizerPlayer;
class ArmoryDummyManager;
class ArmoryItemListManager;
class ArmoryItemSwitchManager;
class ArmoryModeButton;
class ArmorySkillTreeManager;
class ArmorySkillsStatsScreen;
class DummyWeaponsManager;
class ItemData;

class Armory : public engine::Behaviour {
public:
    static constexpr int kEquipSound = 5;

    engine::Ref<ArmoryItemListManager> armoryItemListManager;
    engine::Ref<ArmorySkillTreeManager> armorySkillTreeManager;
    engine::Ref<ArmoryDummyManager> armoryDummyManager;
    engine::Ref<ArmorySkillsStatsScreen> armorySkillsStatsScreen;
    engine::Ref<engine::GameObject> itemSelectionPanel, skillsSelectionPanel, characterSelectionPanel;
    engine::Ref<engine::GameObject> equipmentPanel, apprearancePanel, skillsPanel;
    engine::Ref<engine::Button> equipmentButton, appearanceButton, skillsButton;
    engine::Ref<engine::GameObject> unlockCharacterButtonGo;
    engine::Ref<engine::Button> unlockCharacterButton;
    engine::Ref<engine::GameObject> resetCharacterButtonGo;
    engine::Ref<engine::Button> resetCharacterButton;
    engine::Ref<engine::Button> nextCharacterButton, prevCharacterButton;
    engine::Ref<engine::GameObject> armoryModeButtons;
    engine::Ref<engine::GameObject> armoryItemButtons;
    engine::Ref<engine::Transform> itemsButtinsPanel;
    engine::Ref<engine::GameObject> buyItemButton;
    engine::Ref<engine::Text> buyItemPriceText;
    engine::Ref<engine::GameObject> requiredLevelButton;
    engine::Ref<engine::Text> requiredLevelText;
    engine::Ref<engine::GameObject> abilitySelectedInOtherSlotText;
    engine::Ref<engine::GameObject> headerPanel;
    engine::Ref<engine::Text> textHeader;
    DataRecordRef<LocalizationData> overweightLD;
    DataRecordRef<TutorialLessonData> tutorialDataOverweight;
    std::vector<engine::Ref<ArmoryModeButton>> modeButtons;
    std::vector<engine::Ref<ArmoryItemSwitchManager>> itemSwitchManagers;

    std::int32_t currentSetIndex = 0;
    EquipmentSet currentSet;
    EquipmentSet previewSet;
    std::int32_t currentClassId = 0;
    std::map<ItemSlot, engine::Ref<ArmoryModeButton>> modeButtonsBySlot;
    engine::Ref<ActorCustomizerPlayer> currentDummy;
    engine::Ref<DummyWeaponsManager> currentDummyWeapons;
    const ItemData* previewItem = nullptr;
    std::int32_t previewItemId = -1;
    ItemState previewItemState = ItemState::None;
    ItemSlot currentSlot = ItemSlot::None;
    ItemType currentItemType = ItemType::None;
    ArmoryView currentView = ArmoryView::Character;
    ArmoryPanel currentPanel = ArmoryPanel::None;
    ArmoryButtonMode buttonMode = ArmoryButtonMode::None;
    bool started = false;
    bool dummiesReady = false;
    int reloads = 0;  // rebuilds asked by Reload

    // The armory of the loaded scenes, or none; never created by code.
    static Armory* GetInstance();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void SelectItem(ItemSlot slot, std::int32_t itemId, ItemState state, bool playSound);
    void SetView(ArmoryView view, ItemSlot slot);
    // A new character in the selected slot, saved at once, shown on its own dummy.
    void OnCharacterCreated(bool gr, std::int32_t classId);
    // The colour on the dummy only; storing it is the caller's.
    void PreviewColour(ItemSlot slot, const engine::Color& colour);
    // Redraws the sets and the dummies at once, once set up; otherwise nothing.
    void Reload();
    // Leaves the item or skill selection for the character view; from there the menu goes back.
    void Back();

    void Rebuild(bool forced);
    void SwitchCharacter(bool next);
    void ShowPanel(ArmoryPanel panel);
    void UpdateHeader();
    void ApplyUnlockStateMode();
    void ChangeArmoryButtonMode(ArmoryButtonMode mode);
    ItemState ComputeItemState(const ItemData& item) const;
    void UpdateItemActions(ItemState state);
    void BuyItem();
    void UpdateModeButton(ItemSlot slot, std::int32_t itemId);
    void RefreshModeButtons();
    void SyncSecondaryWeapon(ItemSlot slot, std::int32_t itemId);
    void ShowOverweightWarning();
    void OpenCharacterCreation();
    void ConfirmResetCharacter();
    void OnScreenShown(ScreenId screenId);
    void OnClassProgressChanged(int classId, int level);
    bool SpawningDummies() const { return spawnRoutine_.running(); }

private:
    engine::Coroutine SpawnDummies(bool forced);
    // The shown slot's dummy and its weapons display become current and the rotator's target.
    void TakeDummy(ActorCustomizerPlayer* dummy);
    void RefreshItemSwitches();
    void ReloadCurrentSet();
    engine::CoroutineHandle spawnRoutine_;
};

}  // namespace VDR
