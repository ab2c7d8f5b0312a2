#pragma once
// A push button: a left click while active and interactable invokes onClick.
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    // What a click does, for code that presses it (keyboard, tests of handlers).
    void Press();
};

// A two-state switch; a click flips it.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool isOn() const { return isOn_; }
    // Notifies onValueChanged only when the state changes.
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    Ref<Graphic> graphic;  // the check mark, shown while on
    UIEvent<bool> onValueChanged;

    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;

private:
    void Set(bool on, bool notify);
    void ShowMark();
    bool isOn_ = true;
};

}  // namespace engine

namespace engine {}  // namespace engine
