#include "game/ui/armory/ArmoryModeButton.h"

#include "game/core/GameUtils.h"
#include "game/data/ItemData.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/ui/armory/Armory.h"
#include "platform/engine/Fields.h"
#include "platform/engine/ui/Sprite.h"

namespace VDR {

void ArmoryModeButton::Initialize() {
    button = GetComponent<engine::Button>();
    if (engine::Button* b = button.TryGet()) {
        engine::Ref<ArmoryModeButton> self(this);
        b->onClick.AddListener([self] {
            if (ArmoryModeButton* me = self.TryGet()) me->OnTap();
        });
    }
    if (const ItemTypeData* type = ItemsStatsContainer::GetItemTypeData(GameUtils::SlotToItemType(slot)))
        defaultSprite = type->defaultSprite;
    initialized = true;
}

void ArmoryModeButton::OnTap() {
    if (Armory* armory = Armory::GetInstance()) armory->SetView(view, slot);
}

void ArmoryModeButton::SetItem(bool interactable, const ItemData* item) {
    // Has to come first: the button reference and the default sprite used below are filled in by
    // Initialize.
    if (!initialized) Initialize();
    if (engine::Button* b = button.TryGet()) b->SetInteractable(interactable);
    shownItem = item;
    // An item without a sprite of its own falls back to the slot type's default, just as an empty
    // slot does.
    shownSprite = item && !item->sprite.empty() ? item->sprite : defaultSprite;
    if (engine::Image* i = icon.TryGet()) {
        // With neither sprite available the image is switched off, so the previous item's icon
        // does not linger.
        i->SetEnabled(!shownSprite.empty());
        if (!shownSprite.empty()) {
            i->SetSprite(engine::Sprite::Named(shownSprite));
            i->SetColor(interactable ? engine::Color::white : disabledTint);
        }
    }
    if (engine::Text* t = label.TryGet()) {
        std::optional<std::string> name;
        if (item) {
            name = item->TranslatedName();
        } else if (ItemsPropsNamesManager* names = ItemsPropsNamesManager::Instance()) {
            if (names->emptySlotLabel) name = names->emptySlotLabel->TranslatedName();
        }
        t->SetText(name.value_or(""));
    }
}

VDR_COMPONENT(ArmoryModeButton, view, slot, icon, label, disabledTint);
VDR_FIELD_RANGE(ArmoryModeButton, view, 0, 2);
VDR_FIELD_RANGE(ArmoryModeButton, slot, 0, 35);

}  // namespace VDR
