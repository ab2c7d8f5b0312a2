#pragma once
// The match's on-screen controls as the local player's controller and abilities reach them: the
// action buttons and the touch pad's held intentions are class-wide events here, raised by the
// UI's input manager; binding the ability buttons goes through hooks the input manager sets.
// Headless (no input manager) Present is false and binding does nothing.
#include "game/core/GameEvent.h"

namespace VDR {

class Ability;

struct PlayerInputHooks {
    bool (*present)() = nullptr;
    // `inputKind` is ItemType::Ability or ItemType::Consumable.
    void (*assignAbilityButton)(int inputKind, Ability* ability, int index) = nullptr;
    void (*clearConsumableButtons)() = nullptr;
};

class PlayerInput {
public:
    struct Buttons {
        GameEvent<> roll, jump, weaponSwitch;
        GameEvent<bool> shoot, block;
    };
    static Buttons& Events() {
        static Buttons all;
        return all;
    }
    // A finger is down on some look pad; read by the player's controller.
    static inline bool isTouching = false;

    static GameEvent<>& RollButton() { return Events().roll; }
    static GameEvent<>& JumpButton() { return Events().jump; }
    static GameEvent<>& WeaponSwitchButton() { return Events().weaponSwitch; }
    static GameEvent<bool>& ShootButton() { return Events().shoot; }
    static GameEvent<bool>& BlockButton() { return Events().block; }

    static bool Present() { return hooks.present && hooks.present(); }
    static void AssignAbilityButton(int inputKind, Ability* ability, int index) {
        if (hooks.assignAbilityButton) hooks.assignAbilityButton(inputKind, ability, index);
    }
    static void ClearConsumableButtons() {
        if (hooks.clearConsumableButtons) hooks.clearConsumableButtons();
    }

    static inline PlayerInputHooks hooks;
};

}  // namespace VDR
