#pragma once
// Minimal form, to be completed by the input, controls and camera subsystem: the touch controls'
// button events as the player's controller listens to them, the match scene's ability and
// consumable buttons, and the look pad's touched flag.
#include <string>
#include <vector>

#include "game/core/GameEvent.h"
#include "game/core/Singleton.h"
#include "platform/engine/Component.h"
#include "platform/engine/FieldList.h"
#include "platform/engine/Runtime.h"

namespace VDR {

class Ability;

// One on-screen ability or consumable button: the ability it shows, its icon, cooldown fill and
// counter, and on release a use of the ability.
struct ButtonAbility {
    bool hasCounter = false;
    std::string defaultIcon;

    engine::Ref<Ability> ability;
    bool shown = false;
    std::string icon;
    float fill = 0;
    bool counterShown = false;
    int counter = -1;
    bool wasReady = false;
    int flashes = 0;

    void SetAbility(Ability* a);
    // Once per frame: the flash when the ability becomes ready, the fill and the counter.
    void Refresh();
    // Release: a use when the ability may be used now.
    bool Release();
};
VDR_STRUCT(ButtonAbility, hasCounter, defaultIcon);

class InputManager : public engine::Behaviour {
public:
    std::vector<ButtonAbility> abilityButtons;
    std::vector<ButtonAbility> consumableButtons;

    // The match scene's controls; none headless.
    static InputManager* Instance() { return FindSingleton(KeptInstance<InputManager>()); }
    // `inputKind` is ItemType::Ability (14) or ItemType::Consumable (15); other kinds do nothing.
    void AssignAbilityButton(int inputKind, Ability* ability, int index);
    void ClearConsumableButtons();
    void Update() override;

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
