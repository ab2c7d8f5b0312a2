/*
 * Turns left clicks into events: a button invokes its listeners, a toggle flips its state first.
 * Both check IsActiveForInput, but setting a toggle from code skips that check.
 */
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/UiFields.h"

namespace engine {

void Button::Press() {
    if (IsActiveForInput()) onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left) Press();
}

void Toggle::Set(bool on, bool notify) {
    // Setting the current state again does nothing, not even a refresh of the mark.
    if (isOn_ == on) return;
    isOn_ = on;
    ShowMark();
    // Listeners run last, so they already see the new state and mark.
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowMark() {
    if (Graphic* g = graphic.TryGet()) g->SetEnabled(isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // Brings the mark in line with isOn_ on enabling, as Set touches it only when the state
    // changes.
    ShowMark();
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left && IsActiveForInput()) SetIsOn(!isOn_);
}

}  // namespace engine

namespace engine {

[[maybe_unused]] static const bool vdr_ui_registered_Button = detail::UiType<Button>("Button")
                                                                  .With(detail::SelectableFields<Button>)
                                                                  .Field("onClick", &Button::onClick)
                                                                  .Register();

// The isOn property writes through the silent setter, so applying it does not invoke
// onValueChanged.
[[maybe_unused]] static const bool vdr_ui_registered_Toggle =
    detail::UiType<Toggle>("Toggle")
        .With(detail::SelectableFields<Toggle>)
        .Field("graphic", &Toggle::graphic)
        .Property("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Register();

}  // namespace engine
