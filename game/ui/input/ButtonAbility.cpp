/*
 * Keeps a button's icon, count, cooldown fill and ready flash in step with its ability, and turns
 * a press and release into a use. SetAbility binds the ability and draws its first state; after
 * that, consumable events refresh the count and Tick drives the fill and the flash. The pointer
 * handlers share the pressed flag and end in UseAbility, which passes the request to the ability's
 * manager.
 */
#include "game/ui/input/ButtonAbility.h"

#include <memory>

#include "game/combat/abilities/Ability.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/core/EventsManager.h"
#include "game/core/ObjectPoolExtensions.h"
#include "game/data/ItemData.h"
#include "game/ui/input/ButtonFlashEffect.h"
#include "platform/engine/Fields.h"
#include "platform/engine/ui/Sprite.h"

namespace VDR {

void ButtonAbility::PrepareFlashPool() {
    if (readyEffectTemplate) ObjectPoolExtensions::CreatePool(PoolTemplate(readyEffectTemplate), 0);
}

void ButtonAbility::OnEnable() {
    EventsManager::AddConsumableChangedListener({this, &ButtonAbility::HandleConsumableChanged});
}

void ButtonAbility::OnDisable() {
    // Names the same object and method as OnEnable, so the two calls refer to one listener.
    EventsManager::RemoveConsumableChangedListener({this, &ButtonAbility::HandleConsumableChanged});
}

void ButtonAbility::SetAbility(Ability* a) {
    ability = a;
    engine::Image* icon = iconImage.TryGet();
    if (!a) {
        if (engine::Text* count = countText.TryGet()) count->SetEnabled(false);
        if (icon) {
            if (!emptyIcon.empty()) icon->SetSprite(engine::Sprite::Named(emptyIcon));
            // With no emptyIcon the image is hidden, so the last ability's icon does not stay on
            // an empty slot.
            icon->SetEnabled(!emptyIcon.empty());
        }
        if (engine::Image* fill = cooldownFill.TryGet()) fill->SetFillAmount(0);
        return;
    }
    if (icon) {
        const bool hasItemIcon = a->itemData && !a->itemData->sprite.empty();
        icon->SetSprite(engine::Sprite::Named(hasItemIcon ? a->itemData->sprite : defaultIcon));
        icon->SetEnabled(true);
    }
    if (engine::Text* count = countText.TryGet()) {
        count->SetEnabled(true);
        // Forced because shownCount may still hold the previous ability's count. If both are -1,
        // an unforced call would return early and leave the text visible, as it was enabled just
        // above.
        ShowCount(true);
    }
}

void ButtonAbility::RefreshCount() {
    ShowCount(false);
}

void ButtonAbility::ShowCount(bool force) {
    engine::Text* count = countText.TryGet();
    Ability* a = ability.TryGet();
    if (!count || !a) return;
    currentCount = a->GetDisplayCount();
    if (currentCount == shownCount && !force) return;
    shownCount = currentCount;
    // A negative count means there is no number to show, while 0 is written as text.
    if (currentCount < 0) {
        count->SetEnabled(false);
    } else {
        count->SetEnabled(true);
        count->SetText(std::to_string(currentCount));
    }
    // Tick does not touch the fill while the ability is ready, so a refreshed count clears it
    // here.
    if (a->isReady)
        if (engine::Image* fill = cooldownFill.TryGet()) fill->SetFillAmount(0);
}

void ButtonAbility::HandleConsumableChanged(int itemId, int /*newAmount*/) {
    const Ability* a = ability.TryGet();
    // The event carries the item's id, and changes to other items are ignored.
    if (a && a->itemId == itemId) RefreshCount();
}

void ButtonAbility::Tick() {
    Ability* a = ability.TryGet();
    if (!a) return;
    if (a->isReady) {
        // The flag limits the flash to one per ready period and is lowered once the ability is not
        // ready. It starts false, so an ability that is ready at the first tick flashes as well.
        if (!readyFlashShown) {
            readyFlashShown = true;
            ShowReadyFlash();
        }
        return;
    }
    readyFlashShown = false;
    // Without charges the fill stays full instead of following the cooldown.
    if (engine::Image* fill = cooldownFill.TryGet())
        fill->SetFillAmount(a->IsOutOfCharges() ? 1.0f : a->GetCooldownFraction());
}

void ButtonAbility::ShowReadyFlash() {
    if (!readyEffectTemplate) return;
    engine::GameObject* go = ObjectPoolExtensions::Spawn(PoolTemplate(readyEffectTemplate));
    flashObject = go;
    if (!go) return;
    flashEffect = go->GetComponent<ButtonFlashEffect>();
    if (ButtonFlashEffect* flash = flashEffect.TryGet()) flash->Attach(flashParent.TryGet());
}

void ButtonAbility::UseAbility() {
    Ability* a = ability.TryGet();
    if (!a || !a->CanUse()) return;
    if (ActorAbilitiesManager* m = a->abilitiesManager.TryGet()) m->TryUseAbility(a->itemId);
}

void ButtonAbility::OnPointerDown(engine::PointerEventData&) {
    if (!inputLocked) pressed = true;
}

void ButtonAbility::OnPointerExit(engine::PointerEventData&) {
    // Dropping the press here makes a later release do nothing, even if the pointer has come back
    // to the button.
    if (!inputLocked) pressed = false;
}

void ButtonAbility::OnPointerUp(engine::PointerEventData&) {
    if (inputLocked || !pressed) return;
    UseAbility();
    pressed = false;
}

VDR_COMPONENT(ButtonAbility, readyEffectTemplate, inputLocked, flashParent, iconImage, cooldownFill,
              defaultIcon, emptyIcon, countText);

}  // namespace VDR
