#pragma once
// The armory's grid of item cells for one equipment slot: rows from a pool, one cell per item the
// class may use by level requirement, a lock on what the character does not own or cannot use
// yet, a frame on the selected cell, and the selected item's title and statistics.
#include <cstdint>
#include <vector>

#include "game/core/GameEnums.h"
#include "game/ui/armory/ArmoryTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

class ItemData;
class EquipmentSet;

class ArmoryItemButton : public engine::Behaviour {
public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Image> background;
    engine::Ref<engine::Image> lockIcon;
    engine::Ref<engine::Button> button;

    const ItemData* item = nullptr;
    ItemState state = ItemState::None;
    ItemSlot itemSlot = ItemSlot::None;
    std::int32_t itemId = 0;

    void Setup(ItemSlot slot, const ItemData* shown);
    void RefreshState();
    void SetState(ItemState newState);
    void Clear();
    void OnClick();

private:
    bool listening_ = false;
};

// A row template: its cells in the row's own order. A row needs at least one.
class ArmoryItemRow : public engine::Behaviour {
public:
    std::vector<engine::Ref<ArmoryItemButton>> buttons;
};

class ArmoryItemListManager : public engine::Behaviour {
public:
    engine::Ref<engine::ScrollRect> scrollSnap;
    engine::Ref<ArmoryItemRow> rowPrefab;  // an inactive row of the scene, copied through the pool
    engine::Ref<engine::Transform> rowsContainer;
    engine::Ref<engine::Transform> spareRowsContainer;
    engine::Ref<engine::RectTransform> selectionFrame;
    engine::Ref<engine::Text> itemNameText;
    engine::Ref<engine::Text> itemStatsText;
    engine::Ref<engine::Text> setStatsText;

    std::vector<engine::Ref<ArmoryItemRow>> rows;
    std::vector<ArmoryItemButton*> buttons;  // valid until the next BuildList
    ItemSlot slot = ItemSlot::None;
    ItemType itemType = ItemType::None;
    std::vector<const ItemData*> items;
    const ItemData* equippedItem = nullptr;
    int lastFocusPage = -1;  // the page the last focus went to (-1 before any)

    void Awake() override;
    void BuildList(ItemSlot listSlot, std::int32_t classId);
    void SelectItem(std::int32_t itemId);
    void StartFocus(std::int32_t itemId);
    void RefreshAll();
    void ShowItemInfo(const ItemData* item);
    // The page FocusRoutine goes to for an item: its row's page, kept off the bottom page.
    int FocusPage(std::int32_t itemId) const;
    ArmoryItemButton* FindCell(std::int32_t itemId) const;
    int rowWidth() const;

private:
    engine::Coroutine FocusRoutine(std::int32_t itemId);
    void EnsurePool();
    bool poolMade_ = false;
};

}  // namespace VDR
