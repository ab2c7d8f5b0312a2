/*
 * Fills a scrolling list with the items of one slot and class, using rows of cells taken from an
 * object pool. BuildList fits the number of rows to the items, flattens their cells into buttons
 * so that buttons[k] shows items[k], and then has each cell work out its lock state. A tap passes
 * the cell's slot, id and cached state to the Armory. Selecting, describing and focusing an item
 * work on the slot, type and cells the last BuildList left, so a build has to come first.
 */
#include "game/ui/armory/ArmoryItemList.h"

#include <algorithm>
#include <cmath>

#include "game/actor/EquipmentSet.h"
#include "game/core/GameUtils.h"
#include "game/core/ObjectPoolExtensions.h"
#include "game/data/ItemData.h"
#include "game/data/ItemsPropsNamesManager.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/ui/armory/Armory.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Sprite.h"

namespace VDR {

// Leaves state and the lock icon as they were; BuildList calls RefreshAll after filling the cells
// to bring both up to date.
void ArmoryItemButton::Setup(ItemSlot slot, const ItemData* shown) {
    if (engine::Image* b = background.TryGet()) b->SetEnabled(true);
    if (engine::Image* i = icon.TryGet()) i->SetEnabled(true);
    engine::Button* b = button.TryGet();
    if (b) b->SetEnabled(true);
    itemSlot = slot;
    item = shown;
    itemId = shown ? shown->itemId : 0;
    if (engine::Image* i = icon.TryGet()) {
        if (!shown || shown->sprite.empty()) {
            i->SetEnabled(false);
        } else {
            i->SetEnabled(true);
            i->SetSprite(engine::Sprite::Named(shown->sprite));
        }
    }
    // One listener that reads the cell as it is at the tap, so a rebuild need not replace it
    // (and allocate). The cell's own button lives exactly as long as the cell.
    if (b && !listening_) {
        // Starts from an empty listener list so that one tap runs one handler.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([this] { OnClick(); });
        listening_ = true;
    }
}

// The level is tested before ownership, so an owned item above the class level still shows as
// LevelLocked. With a requirement of 5, level 4 is locked and level 5 goes on to the ownership
// test; a requirement of 0 skips the level test.
void ArmoryItemButton::RefreshState() {
    if (!item) return;
    if (item->levelRequirement >= 1 && armory::CurrentClassLevel() < item->levelRequirement) {
        SetState(ItemState::LevelLocked);
        return;
    }
    const std::int32_t unlock = armory::UnlockValue(GameUtils::SlotToItemType(itemSlot), item->itemId);
    SetState(unlock < armory::kOwned ? ItemState::Purchasable : ItemState::Unlocked);
}

void ArmoryItemButton::SetState(ItemState newState) {
    state = newState;
    // Purchasable and LevelLocked share the same lock icon; the difference reaches the Armory
    // through state.
    if (engine::Image* l = lockIcon.TryGet()) l->SetEnabled(newState != ItemState::Unlocked);
}

// Resetting listening_ matters as much as dropping the listener: without it the next Setup would
// add none and the reused cell would ignore taps. item and itemId keep their old values, so a
// cleared cell must also leave buttons, or FindCell could still return it.
void ArmoryItemButton::Clear() {
    if (engine::Button* b = button.TryGet()) b->onClick.RemoveAllListeners();
    listening_ = false;
    if (engine::Image* l = lockIcon.TryGet()) l->SetEnabled(false);
    if (engine::Image* i = icon.TryGet()) i->SetEnabled(false);
}

void ArmoryItemButton::OnClick() {
    // The state the cell shows, not one computed now.
    if (Armory* armory = Armory::GetInstance()) armory->SelectItem(itemSlot, itemId, state, true);
}

void ArmoryItemListManager::Awake() {
    EnsurePool();
}

void ArmoryItemListManager::EnsurePool() {
    // Without a row prefab the flag stays false, so a later call tries again. BuildList calls this
    // too, which covers a build that comes before Awake.
    if (poolMade_ || !rowPrefab) return;
    ObjectPoolExtensions::CreatePool(PoolTemplate(rowPrefab->gameObject()), 0);
    poolMade_ = true;
}

int ArmoryItemListManager::rowWidth() const {
    const ArmoryItemRow* row = rowPrefab.TryGet();
    return row ? static_cast<int>(row->buttons.size()) : 0;
}

void ArmoryItemListManager::BuildList(ItemSlot listSlot, std::int32_t classId) {
    slot = listSlot;
    itemType = GameUtils::SlotToItemType(listSlot);
    // The weapon index tells weapon slots apart in the sorted lookup; other item types pass 0.
    const int weaponSlotIndex = itemType == ItemType::Weapon ? GameUtils::SlotToWeaponIndex(listSlot) : 0;
    const auto& sorted = ItemsStatsContainer::GetSortedItemData(itemType, classId, weaponSlotIndex);
    items.assign(sorted.begin(), sorted.end());
    const int count = static_cast<int>(items.size());
    const int width = rowWidth();
    // A row without cells could never hold an item: show nothing rather than add rows for ever.
    if (width < 1) {
        buttons.clear();
        return;
    }
    EnsurePool();
    engine::Transform* spare = spareRowsContainer.TryGet();

    int capacity = static_cast<int>(rows.size()) * width;
    // Adds at most one row per step, which is enough because i grows by 1 and a row holds at least
    // 1 cell. With 7 items, 3 cells a row and no rows yet, rows are added at i = 1, 4 and 7,
    // giving a capacity of 9.
    for (int i = 0; i <= count; ++i) {
        if (capacity >= i) continue;
        engine::GameObject* go = ObjectPoolExtensions::Spawn(PoolTemplate(rowPrefab->gameObject()), spare);
        ArmoryItemRow* row = go ? go->GetComponent<ArmoryItemRow>() : nullptr;
        if (!row) break;
        // The template waits inactive in the scene, and a fresh copy starts as it does.
        go->SetActive(true);
        rows.emplace_back(row);
        capacity += width;
    }
    // The float division keeps the partly filled row: 7 items over 3 cells give 3 rows, where
    // integer division would give 2. No items give 0 rows, and the loop below recycles them all.
    const size_t needed =
        static_cast<size_t>(std::ceil(static_cast<float>(count) / static_cast<float>(width)));
    while (rows.size() > needed) {
        if (ArmoryItemRow* r = rows.back().TryGet()) ObjectPoolExtensions::Recycle(r->gameObject());
        rows.pop_back();
    }

    buttons.clear();
    // Rows are read from last to first, so the first items land in the last row. With 7 items in 3
    // rows of 3, row 2 takes items 0 to 2, row 1 items 3 to 5 and row 0 item 6, whose two spare
    // cells are cleared below.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (ArmoryItemRow* r = it->TryGet())
            for (const auto& cell : r->buttons)
                if (ArmoryItemButton* b = cell.TryGet()) buttons.push_back(b);

    // There can be fewer cells than items when the pool gave no row and the loop above stopped
    // early.
    const int filled = std::min(count, static_cast<int>(buttons.size()));
    for (int k = 0; k < filled; ++k)
        buttons[static_cast<size_t>(k)]->Setup(slot, items[static_cast<size_t>(k)]);
    while (static_cast<int>(buttons.size()) > count) {
        buttons.back()->Clear();
        buttons.pop_back();
    }

    // The rows end as children 0, 1, ... of the container in list order. Rows already shown keep
    // their place: moving each out and back costs a walk over its objects on every build.
    engine::Transform* shown = rowsContainer.TryGet();
    int place = 0;
    for (const auto& row : rows) {
        ArmoryItemRow* r = row.TryGet();
        if (!r) continue;
        engine::Transform* t = r->transform();
        if (t->parent() != shown) t->SetParent(shown, false);
        if (shown && t->GetSiblingIndex() != place) t->SetSiblingIndex(place);
        ++place;
    }
    RefreshAll();
}

ArmoryItemButton* ArmoryItemListManager::FindCell(std::int32_t itemId) const {
    for (ArmoryItemButton* b : buttons)
        if (b->itemId == itemId) return b;
    return nullptr;
}

// An id that has no cell in the current list leaves the frame and the texts as they were.
void ArmoryItemListManager::SelectItem(std::int32_t itemId) {
    ArmoryItemButton* cell = FindCell(itemId);
    if (!cell) return;
    if (engine::RectTransform* frame = selectionFrame.TryGet())
        FrameAround(*frame, *cell->transform(), false);
    ShowItemInfo(cell->item);
}

void ArmoryItemListManager::ShowItemInfo(const ItemData* item) {
    Armory* armory = Armory::GetInstance();
    ItemsPropsNamesManager* names = ItemsPropsNamesManager::Instance();
    if (!armory || !names || !item) return;
    EquipmentSet& preview = armory->previewSet;
    preview.Initialize(true);
    // The item compared against comes from the current set, while the totals come from the
    // Armory's preview set.
    const std::int32_t id = EquipmentSetsContainer::GetCurrentSet().GetItemId(slot);
    equippedItem = ItemsStatsContainer::GetItem(itemType, id);
    const EquipmentSetTotals totals = armory::Totals(preview);
    if (engine::Text* t = itemNameText.TryGet()) t->SetText(names->BuildItemTitle(*item));
    if (engine::Text* t = itemStatsText.TryGet())
        t->SetText(names->BuildItemDescription(totals, equippedItem, *item));
    if (engine::Text* t = setStatsText.TryGet()) t->SetText(names->BuildSetDamageWeightText(totals));
}

// Cells keep the state they last computed, and a tap sends that one, so a change of level or
// ownership needs a new pass here to show.
void ArmoryItemListManager::RefreshAll() {
    for (ArmoryItemButton* b : buttons) b->RefreshState();
}

int ArmoryItemListManager::FocusPage(std::int32_t itemId) const {
    const int last = static_cast<int>(rows.size()) - 1;
    const ArmoryItemButton* cell = FindCell(itemId);
    if (!cell) return last;
    const engine::Transform* row = cell->transform()->parent();
    // Pages count from 1 and stop at the row count less one. With 3 rows, child 0 gives page 1,
    // child 1 page 2, and child 2 would give 3 but is held at 2; a single row gives page 0.
    int page = (row ? row->GetSiblingIndex() : 0) + 1;
    if (page < 1)
        page = 1;
    else if (page > last)
        page = last;
    return page;
}

void ArmoryItemListManager::StartFocus(std::int32_t itemId) {
    if (isActiveAndEnabled()) StartCoroutine(FocusRoutine(itemId));
}

// Waits a frame before the relayout and another before the jump. The page is worked out after both
// waits, so it follows the rows as they stand then, even if the list was rebuilt meanwhile.
engine::Coroutine ArmoryItemListManager::FocusRoutine(std::int32_t itemId) {
    co_await engine::NextFrame{};
    if (engine::ScrollRect* s = scrollSnap.TryGet()) s->Relayout();
    co_await engine::NextFrame{};
    lastFocusPage = FocusPage(itemId);
    if (engine::ScrollRect* s = scrollSnap.TryGet()) s->GoToPage(lastFocusPage);
}

VDR_COMPONENT(ArmoryItemButton, icon, background, lockIcon, button);
VDR_COMPONENT(ArmoryItemRow, buttons);
VDR_REQUIRED_REFS(ArmoryItemRow, buttons);
VDR_COMPONENT(ArmoryItemListManager, scrollSnap, rowPrefab, rowsContainer, spareRowsContainer, selectionFrame,
              itemNameText, itemStatsText, setStatsText);

}  // namespace VDR
