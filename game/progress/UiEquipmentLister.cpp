/*
 * Lets a user try items in one equipment slot by typing an id, and remembers the choice in the
 * preferences. Start works out the item type, hooks the input field and starts a coroutine that
 * restores the saved item a frame later. Restored and typed ids both go through SelectItem, which
 * changes the panel and the stored value only after the customizer accepts the item.
 */
#include "game/progress/UiEquipmentLister.h"

#include <charconv>
#include <optional>

#include "game/actor/EquipmentSet.h"
#include "game/core/GameUtils.h"
#include "platform/engine/Fields.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/system/Utf8.h"

namespace VDR {

namespace {

// The whole text as a decimal int32 ("007" is 7); none for anything else.
std::optional<std::int32_t> WholeInt32(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters leave the end short of the text, so "7x" is refused, as is a number
    // beyond 32 bits.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// The names are also part of the preference key, so changing one loses the choices saved under it.
std::string_view UiEquipmentLister::ItemTypeName(ItemType type) {
    switch (type) {
        case ItemType::Body:
            return "Body";
        case ItemType::Boots:
            return "Boots";
        case ItemType::Cloak:
            return "Cloak";
        case ItemType::Gloves:
            return "Gloves";
        case ItemType::HeadCovering:
            return "HeadCovering";
        case ItemType::Legs:
            return "Legs";
        case ItemType::FacialHair:
            return "FacialHair";
        case ItemType::Hair:
            return "Hair";
        case ItemType::Head:
            return "Head";
        case ItemType::Weapon:
            return "Weapon";
        case ItemType::Ability:
            return "Ability";
        case ItemType::Consumable:
            return "Consumable";
        default:
            return "None";
    }
}

void UiEquipmentLister::Start() {
    // Must come first: the title and the preference key are both built from the type.
    itemType = GameUtils::SlotToItemType(slot);
    if (engine::Text* title = titleText.TryGet()) title->SetText(std::string(ItemTypeName(itemType)));
    if (ActorCustomizer* c = customizer.TryGet()) c->ApplyEquipmentSet(EquipmentSet{}, false);
    // The listener holds a reference that is checked on each call, so an edit that ends after this
    // panel is gone does nothing.
    if (engine::InputField* field = itemIdInput.TryGet())
        field->onEndEdit.AddListener([ref = engine::Ref<UiEquipmentLister>(this)](const std::string&) {
            if (UiEquipmentLister* lister = ref.TryGet()) lister->OnItemIdEdited();
        });
    StartCoroutine(LoadSavedItem());
}

engine::Coroutine UiEquipmentLister::LoadSavedItem() {
    co_await engine::NextFrame{};
    // Type and index together keep panels apart: Boots with index 2 gives "Boots", the suffix,
    // then "2". Two panels sharing both share one saved item.
    prefsKey = std::string(ItemTypeName(itemType)) + std::string(kKeySuffix) + std::to_string(demoIndex);
    // With nothing saved, item 0 is selected.
    SelectItem(engine::Prefs::GetInt(prefsKey, 0));
}

void UiEquipmentLister::SelectItem(std::int32_t itemId) {
    ActorCustomizer* c = customizer.TryGet();
    // Without a customizer, or when it refuses the item, the selected id, the field and the stored
    // value stay as they were.
    if (!c || !c->SetSlotItem(slot, itemId)) return;
    selectedItemId = itemId;
    // Rewrites the field in plain form, so a typed "007" shows as "7", without notifying the
    // field's listeners about a change made by code.
    if (engine::InputField* field = itemIdInput.TryGet()) field->SetTextWithoutNotify(std::to_string(itemId));
    // The key is empty until the coroutine has run; an item chosen before that is worn but not
    // saved.
    if (prefsKey.empty()) return;
    engine::Prefs::SetInt(prefsKey, itemId);
    engine::Prefs::Save();
}

void UiEquipmentLister::OnItemIdEdited() {
    engine::InputField* field = itemIdInput.TryGet();
    if (!field) return;
    const std::optional<std::int32_t> id = WholeInt32(field->text());
    if (!id) {
        // The typed text is cut to 32 so that a long paste does not flood the log.
        engine::Debug::LogWarning("equipment lister: \"" + engine::TruncateUtf8(field->text(), 32) +
                                  "\" is not a whole item id; ignored");
        return;
    }
    // Leaving the field unchanged also ends an edit; this avoids applying and saving the same item
    // again.
    if (*id == selectedItemId) return;
    engine::Debug::Log("equipment lister: item " + std::to_string(*id));
    SelectItem(*id);
}

VDR_COMPONENT(UiEquipmentLister, demoIndex, customizer, slot, titleText, itemIdInput);
// The index becomes part of the preference key, so it is held to a small non-negative range.
VDR_FIELD_RANGE(UiEquipmentLister, demoIndex, 0, 1000);
// The panel tries armour: the nine worn slots.
VDR_FIELD_RANGE(UiEquipmentLister, slot, 1, 9);

}  // namespace VDR
