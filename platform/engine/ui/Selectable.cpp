/*
 * Keeps the pointer and selection flags of a widget and derives one visual state from them, which
 * becomes the tint of the target graphic. Handlers change a flag and then call ApplyState, so the
 * state itself is never stored. Enabled widgets are also listed in a shared list, which
 * RefreshAllStates walks to pick up changes that reach no handler, such as those of a canvas
 * group.
 */
#include "platform/engine/ui/Selectable.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/KeptList.h"
#include "platform/engine/ui/UiFields.h"

namespace engine {

namespace {
// A function-local static, so it exists whenever it is first asked for, whatever the order in
// which static objects are initialised.
std::vector<Ref<Selectable>>& Live() {
    static std::vector<Ref<Selectable>> live;
    return live;
}
[[maybe_unused]] bool registeredReset = Runtime::OnReset([] { Live().clear(); });
}  // namespace

void Selectable::SetInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    if (!on && EventSystem::currentSelectedGameObject() == gameObject())
        EventSystem::SetSelectedGameObject(nullptr);
    ApplyState();
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::AllowsInteraction(gameObject());
}

// The order of the tests is the priority: a selected widget under the pointer shows Selected, not
// Highlighted. Pressed needs both flags, so sliding off while holding the button ends that look
// and sliding back restores it.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
    if (selected_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::ApplyState() {
    Graphic* g = targetGraphic.TryGet();
    if (!g || transition != Transition::ColorTint) return;
    Color c = colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal:
            c = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
    }
    g->SetTint(c * colors.colorMultiplier);
}

void Selectable::Select() {
    if (IsActiveForInput()) EventSystem::SetSelectedGameObject(gameObject());
}

// The press is recorded even while interaction is off. The look stays Disabled then, and turns to
// Pressed if interaction returns with the button still held over the widget.
void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    if (IsActiveForInput()) Select();
    pointerDown_ = true;
    ApplyState();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    pointerDown_ = false;
    ApplyState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    ApplyState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    ApplyState();
}

void Selectable::OnSelect(BaseEventData&) {
    selected_ = true;
    ApplyState();
}

void Selectable::OnDeselect(BaseEventData&) {
    selected_ = false;
    ApplyState();
}

// Fills in the target only when none was assigned, so one set in the data on another object is
// kept.
void Selectable::Awake() {
    if (targetGraphic.IsUnassigned()) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    Live().emplace_back(this);
    ApplyState();
}

void Selectable::OnDisable() {
    std::erase_if(Live(), [this](const Ref<Selectable>& r) { return !r.IsLive() || r == this; });
    // Cleared here because a disabled widget may miss the matching up or exit event and would
    // otherwise come back looking pressed or hovered.
    pointerInside_ = pointerDown_ = false;
    if (EventSystem::currentSelectedGameObject() == gameObject()) EventSystem::SetSelectedGameObject(nullptr);
    selected_ = false;
    // Done last, as clearing the selection can lead to OnDeselect, whose ApplyState would tint the
    // graphic again.
    if (Graphic* g = targetGraphic.TryGet(); g && transition == Transition::ColorTint)
        g->SetTint(Color::white);
}

void Selectable::RefreshAllStates() {
    std::erase_if(Live(), [](const Ref<Selectable>& r) { return !r.IsLive(); });
    // A copy, since a state change may add or remove selectables.
    detail::KeptList<Ref<Selectable>, struct StatesTag> kept;
    std::vector<Ref<Selectable>>& copy = kept.Get();
    copy.assign(Live().begin(), Live().end());
    // Each reference is resolved again inside the loop, since an earlier ApplyState may have led
    // to the destruction of a later entry.
    for (auto& r : copy)
        if (Selectable* s = r.TryGet()) s->ApplyState();
}

}  // namespace engine

namespace engine {

[[maybe_unused]] static const bool vdr_ui_registered_Selectable =
    detail::UiType<Selectable>("Selectable").With(detail::SelectableFields<Selectable>).Register();

// The bounds match the enum: None is 0 and ColorTint is 1.
VDR_FIELD_RANGE(Selectable, transition, 0, 1);
VDR_FIELD_RANGE(ColorBlock, colorMultiplier, 0, 5);

}  // namespace engine
