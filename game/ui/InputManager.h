#pragma once
// Minimal form, to be completed by the input, controls and camera subsystem: the touch controls'
// button events as the player's controller listens to them, and the look pad's touched flag.
#include "game/core/GameEvent.h"
#include "platform/engine/Runtime.h"

namespace VDR {

class InputManager {
public:
    InputManager() = delete;

    static GameEvent<>& RollButton() { return Events().roll; }
    static GameEvent<>& JumpButton() { return Events().jump; }
    static GameEvent<>& WeaponSwitchButton() { return Events().weaponSwitch; }
    static GameEvent<bool>& ShootButton() { return Events().shoot; }
    static GameEvent<bool>& BlockButton() { return Events().block; }

private:
    struct All {
        GameEvent<> roll, jump, weaponSwitch;
        GameEvent<bool> shoot, block;
    };
    static All& Events() {
        static All all;
        return all;
    }
    static inline const bool kResetRegistered = engine::Runtime::OnReset([] {
        All& a = Events();
        a.roll.Clear(), a.jump.Clear(), a.weaponSwitch.Clear(), a.shoot.Clear(), a.block.Clear();
    });
};

// The look pad: touched from pointer down until release.
class TouchPad {
public:
    TouchPad() = delete;
    static inline bool touched = false;

private:
    static inline const bool kResetRegistered = engine::Runtime::OnReset([] { touched = false; });
};

}  // namespace VDR
