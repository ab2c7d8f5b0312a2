/*
 * Drives the on-screen ability and consumable buttons. AssignAbilityButton places an ability on a
 * button by kind and index, Update refreshes the buttons' fill, counter and flash count, and
 * Release passes a use on to the ability's manager.
 */
#include "game/ui/InputManager.h"

#include "game/combat/abilities/Ability.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/core/GameEnums.h"
#include "game/data/ItemData.h"
#include "platform/engine/Fields.h"

namespace VDR {

void ButtonAbility::SetAbility(Ability* a) {
    ability = a;
    if (!a) {
        icon.clear();
        counterShown = false;
        fill = 0;
        return;
    }
    icon = a->itemData && !a->itemData->sprite.empty() ? a->itemData->sprite : defaultIcon;
    // Taking over the current state before Refresh keeps an ability that is already ready from
    // counting as a flash on assignment.
    wasReady = a->isReady;
    counterShown = hasCounter;
    Refresh();
}

void ButtonAbility::Refresh() {
    Ability* a = ability.TryGet();
    if (!a) return;
    if (a->isReady && !wasReady) ++flashes;
    wasReady = a->isReady;
    // An ability without charges shows a full fill, whatever its cooldown fraction is.
    fill = a->IsOutOfCharges() ? 1.0f : a->GetCooldownFraction();
    if (hasCounter) {
        counter = a->GetDisplayCount();
        // A display count of -1 means there is nothing to count, and the counter is hidden.
        counterShown = counter != -1;
    }
}

bool ButtonAbility::Release() {
    Ability* a = ability.TryGet();
    if (!a || !shown || !a->CanUse()) return false;
    ActorAbilitiesManager* m = a->abilitiesManager.TryGet();
    return m && m->TryUseAbility(a->itemId);
}

void InputManager::AssignAbilityButton(int inputKind, Ability* ability, int index) {
    if (index < 0) return;
    if (inputKind == int(ItemType::Consumable)) {
        if (index >= int(consumableButtons.size())) return;
        // An item id sits on one consumable button at a time: moving an item from button 0 to
        // button 2 first clears the ability on button 0. Matching is by id, so a different Ability
        // object for the same item is cleared too.
        if (ability)
            for (ButtonAbility& b : consumableButtons)
                if (const Ability* shownAbility = b.ability.TryGet();
                    shownAbility && shownAbility->itemId == ability->itemId)
                    b.SetAbility(nullptr);
        consumableButtons[size_t(index)].shown = ability != nullptr;
        consumableButtons[size_t(index)].SetAbility(ability);
    } else if (inputKind == int(ItemType::Ability)) {
        if (index >= int(abilityButtons.size())) return;
        abilityButtons[size_t(index)].shown = ability != nullptr;
        abilityButtons[size_t(index)].SetAbility(ability);
    }
}

void InputManager::ClearConsumableButtons() {
    for (ButtonAbility& b : consumableButtons) {
        b.SetAbility(nullptr);
        b.shown = false;
    }
}

void InputManager::Update() {
    for (ButtonAbility& b : abilityButtons) b.Refresh();
    for (ButtonAbility& b : consumableButtons) b.Refresh();
}

VDR_COMPONENT(InputManager, abilityButtons, consumableButtons);

}  // namespace VDR
