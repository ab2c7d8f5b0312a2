#pragma once
// The match's on-screen controls as the local player's controller and abilities reach them: the
// action buttons and the touch pad's held intentions are class-wide events here, raised by the
// UI's input manager; binding the ability buttons goes through hooks the session wires to it.
// Headless (no input manager) Present is false and binding does nothing.
#include "game/core/GameEvent.h"
#include "game/core/Hook.h"

namespace VDR {

class Ability;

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

    VDR_HOOK(PlayerInput, Present, bool());
    // `inputKind` is ItemType::Ability or ItemType::Consumable.
    VDR_HOOK(PlayerInput, AssignAbilityButton, void(int inputKind, Ability* ability, int index));
    VDR_HOOK(PlayerInput, ClearConsumableButtons, void());
};

}  // namespace VDR
