#pragma once
// The hub between the match's on-screen controls and the local player's controller: the three
// action buttons and the touch pad's held intentions become class-wide events, and the two rows
// of ability buttons are bound and ticked here.
#include <vector>

#include "game/core/GameEvent.h"
#include "game/core/PlayerInput.h"
#include "game/ui/input/ButtonAbility.h"
#include "game/ui/input/TouchPad.h"
#include "platform/engine/Component.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ui/Button.h"

namespace VDR {

class Ability;

class InputManager : public engine::Behaviour {
public:
    engine::Ref<engine::Button> rollButton, jumpButton, nextWeaponButton;
    std::vector<engine::Ref<ButtonAbility>> abilityButtons;
    std::vector<engine::Ref<ButtonAbility>> consumableButtons;

    // The input manager created last while it lives; none headless.
    static InputManager* Instance() { return instance_.TryGet(); }

    // `inputKind` is ItemType::Ability (14) or ItemType::Consumable (15); other kinds and
    // indices outside the row do nothing.
    void AssignAbilityButton(int inputKind, Ability* ability, int index);
    void ClearConsumableButtons();

    static void SetShootingIntention(bool held) { Events().shoot.Raise(held); }
    static void SetBlockingIntention(bool held) { Events().block.Raise(held); }
    void OnRollButton() { Events().roll.Raise(); }
    void OnJumpButton() { Events().jump.Raise(); }
    void OnNextWeaponButton() { Events().weaponSwitch.Raise(); }

    static GameEvent<>& RollButton() { return Events().roll; }
    static GameEvent<>& JumpButton() { return Events().jump; }
    static GameEvent<>& WeaponSwitchButton() { return Events().weaponSwitch; }
    static GameEvent<bool>& ShootButton() { return Events().shoot; }
    static GameEvent<bool>& BlockButton() { return Events().block; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    using All = PlayerInput::Buttons;
    static All& Events() { return PlayerInput::Events(); }
    static inline engine::Ref<InputManager> instance_;
    static inline const bool kResetRegistered = engine::Runtime::OnReset([] {
        All& a = Events();
        a.roll.Clear(), a.jump.Clear(), a.weaponSwitch.Clear(), a.shoot.Clear(), a.block.Clear();
        instance_.Reset();
    });
};

}  // namespace VDR
