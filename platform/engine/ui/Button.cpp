#include "platform/engine/ui/Button.h"

namespace engine {

void Button::Press() {
    if (IsActiveForInput()) onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left) Press();
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    isOn_ = on;
    ShowMark();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowMark() {
    if (Graphic* g = graphic.TryGet()) g->SetEnabled(isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowMark();
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left && IsActiveForInput()) SetIsOn(!isOn_);
}

}  // namespace engine
