/*
 * Connects the on-screen buttons to the game: Awake binds the three action buttons to handlers
 * that raise shared events, and numbers the buttons in both ability rows. Abilities are then
 * assigned by row and index, and Update ticks each button that exists. Empty references in the
 * rows are skipped.
 */
#include "game/ui/input/InputManager.h"

#include "game/combat/abilities/Ability.h"
#include "game/core/GameEnums.h"
#include "game/ui/input/ControlInput.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace VDR {

void InputManager::Awake() {
    instance_ = this;
    // Handlers added at run time go; the scene's own stay.
    const auto bind = [this](engine::Ref<engine::Button>& button, void (InputManager::*handler)()) {
        if (engine::Button* b = button.TryGet()) b->onClick.RemoveAllListeners();
        AddClickCall(button.TryGet(), this, handler);
    };
    bind(rollButton, &InputManager::OnRollButton);
    bind(jumpButton, &InputManager::OnJumpButton);
    bind(nextWeaponButton, &InputManager::OnNextWeaponButton);
    for (auto* row : {&abilityButtons, &consumableButtons})
        for (size_t i = 0; i < row->size(); ++i)
            if (ButtonAbility* b = (*row)[i].TryGet()) {
                // Numbered within its own row, so an ability button and a consumable button can
                // both be slot 0.
                b->slotIndex = int(i);
                b->PrepareFlashPool();
            }
}

void InputManager::OnDestroy() {
    // A newer manager that has already registered itself is left in place.
    if (instance_.TryGet() == this) instance_.Reset();
}

void InputManager::AssignAbilityButton(int inputKind, Ability* ability, int index) {
    if (index < 0) return;
    if (inputKind == int(ItemType::Consumable)) {
        if (index >= int(consumableButtons.size())) return;
        // One item on at most one consumable button.
        if (ability)
            for (auto& ref : consumableButtons)
                if (ButtonAbility* b = ref.TryGet())
                    if (const Ability* bound = b->ability.TryGet(); bound && bound->itemId == ability->itemId)
                        b->SetAbility(nullptr);
        if (ButtonAbility* b = consumableButtons[size_t(index)].TryGet()) b->SetAbility(ability);
    } else if (inputKind == int(ItemType::Ability)) {
        if (index >= int(abilityButtons.size())) return;
        if (ButtonAbility* b = abilityButtons[size_t(index)].TryGet()) {
            // An ability button without an ability is hidden, while an emptied consumable button
            // keeps its visibility.
            b->gameObject()->SetActive(ability != nullptr);
            b->SetAbility(ability);
        }
    }
}

void InputManager::ClearConsumableButtons() {
    for (auto& ref : consumableButtons)
        if (ButtonAbility* b = ref.TryGet()) b->SetAbility(nullptr);
}

void InputManager::Update() {
    for (auto& ref : abilityButtons)
        if (ButtonAbility* b = ref.TryGet()) b->Tick();
    for (auto& ref : consumableButtons)
        if (ButtonAbility* b = ref.TryGet()) b->Tick();
}

VDR_COMPONENT(InputManager, rollButton, jumpButton, nextWeaponButton, abilityButtons, consumableButtons);

}  // namespace VDR
