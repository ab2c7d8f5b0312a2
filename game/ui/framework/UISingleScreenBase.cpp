/*
 * Runs the open and close cycle of a modal panel, with isShown as the guard that makes a repeated
 * Show or Hide do nothing. Show activates the object, raises its canvas, calls OnShown and applies
 * the time scale before the fade-in. Hide calls OnHidden and gives the time scale back before the
 * fade-out, whose last step deactivates the object. The canvas group gates input through both.
 */
#include "game/ui/framework/UISingleScreenBase.h"

#include <algorithm>

#include "game/ui/framework/MultiplayerUIInfoPanel.h"
#include "game/ui/framework/UIManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ui/Canvas.h"

namespace VDR {

void UISingleScreenBase::Awake() {
    ActionsOnAwake();
}

void UISingleScreenBase::OnDisable() {
    // The engine has stopped the routines already.
    OnDeactivated();
}

namespace {
// Open dropdown lists draw from here up, over any panel.
constexpr int kBelowDropdownLists = 29998;
}  // namespace

// Takes the highest sorting order among the other canvases plus one. With others at 3 and 12 the
// panel gets 13, and a second panel opened over it gets 14. Canvases at 29998 or above are left
// out of the search and the result is capped there, so dropdown lists stay on top.
void UISingleScreenBase::RaiseAboveEverything() {
    engine::Canvas* own = GetComponent<engine::Canvas>();
    if (!own) own = gameObject()->AddComponent<engine::Canvas>();
    int top = 0;
    for (const engine::Canvas* c : engine::Canvas::DrawOrder())
        if (c != own && c->sortingOrder < kBelowDropdownLists) top = std::max(top, c->sortingOrder);
    own->overrideSorting = true;
    own->sortingOrder = std::min(top + 1, kBelowDropdownLists);
}

// Show needs the group before it activates the object, so this can't count on ActionsOnAwake
// having filled the field.
engine::CanvasGroup* UISingleScreenBase::Group() {
    if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
    return canvasGroup.TryGet();
}

void UISingleScreenBase::ActionsOnAwake() {
    canvasGroup = GetComponent<engine::CanvasGroup>();
    if (engine::CanvasGroup* g = canvasGroup.TryGet()) g->SetAlpha(0);
    if (engine::Button* b = closeButton.TryGet())
        b->onClick.AddListener(GuardedCall(this, &UISingleScreenBase::OnCloseButton));
}

// OnHidden reads the same flag again, so it must not change while the panel is open, or the two
// calls no longer pair up.
void UISingleScreenBase::OnShown() {
    if (!registerWithManager) return;
    if (UIManager* ui = UIManager::Instance()) ui->SetSingleScreenOpen(this, true);
}

void UISingleScreenBase::OnHidden() {
    if (!registerWithManager) return;
    if (UIManager* ui = UIManager::Instance()) ui->SetSingleScreenOpen(this, false);
}

UISingleScreenBase* UISingleScreenBase::Show() {
    if (isShown) return nullptr;
    if (engine::CanvasGroup* g = Group()) g->interactable = true;
    isShown = true;
    // A fade-out still running would end by deactivating the panel that is now open.
    if (gameObject()->activeSelf()) StopAllCoroutines();
    gameObject()->SetActive(true);
    RaiseAboveEverything();
    OnShown();
    // Read before Apply, which may change the scale.
    savedTimeScale = engine::Time::timeScale();
    timeScale_.Apply(timeScaleWhenShown, UiOutsideOnlineRoom());
    if (isActiveAndEnabled()) StartCoroutine(fade_.Run(canvasGroup, {}, 0, 1, fadeInDuration, [] {}));
    return this;
}

void UISingleScreenBase::Hide() {
    if (!isShown) return;
    if (engine::CanvasGroup* g = Group()) g->interactable = false;
    OnHidden();
    // Cleared after OnHidden, so a subclass hook still sees the panel as shown.
    isShown = false;
    timeScale_.Restore();
    // Without an active, enabled component no fade runs, and the object's own active flag stays as
    // it is.
    if (!isActiveAndEnabled()) return;
    StartCoroutine(
        fade_.Run(canvasGroup, {}, 1, 0, fadeOutDuration, [this] { gameObject()->SetActive(false); }));
}

void UISingleScreenBase::SetShown(bool shown) {
    if (shown)
        Show();
    else
        Hide();
}

void UISingleScreenBase::Prepare() {
    if (!prepared) prepared = true;
}

VDR_COMPONENT(UISingleScreenBase, registerWithManager, fadeInDuration, fadeOutDuration, timeScaleWhenShown,
              closeButton);
VDR_FIELD_RANGE(UISingleScreenBase, fadeInDuration, 0, 60);
VDR_FIELD_RANGE(UISingleScreenBase, fadeOutDuration, 0, 60);
VDR_FIELD_RANGE(UISingleScreenBase, timeScaleWhenShown, 0, 100);
VDR_DERIVED_COMPONENT(UISingleScreenUnlockItem, UISingleScreenBase);
VDR_DERIVED_COMPONENT(MultiplayerUIInfoPanel, UISingleScreenBase);

}  // namespace VDR
