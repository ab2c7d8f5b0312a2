/*
 * Shows and hides a page by pairing an immediate state change with a fade. Setup must run first,
 * as it caches the canvas and group that the fades use. Show and Hide call OnShown and OnHidden
 * before their fade starts, and derived screens extend those two hooks, calling the base version
 * first.
 */
#include "game/ui/framework/UIScreen.h"

#include "game/core/EventsManager.h"
#include "game/progress/EquipmentSetSelectionManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/multiplayer/Network.h"
#include "platform/net/NetworkClient.h"

namespace VDR {

void UIScreen::Setup() {
    canvas = GetComponent<engine::Canvas>();
    canvasGroup = GetComponent<engine::CanvasGroup>();
    if (engine::CanvasGroup* g = canvasGroup.TryGet()) g->SetAlpha(0);
}

void UIScreen::Show() {
    screenActivated = true;
    // Online the game never stops for a screen.
    timeScale_.Apply(timeScaleWhenShown, UiClientOffline());
    OnShown();
    if (!toggleCanvasOnly) gameObject()->SetActive(true);
    if (engine::Canvas* c = canvas.TryGet()) c->SetEnabled(true);
    // A fade-out still running would end by switching the screen off again, so it is stopped
    // first. The object was activated above because a coroutine needs an active one; under an
    // inactive parent the fade is skipped.
    StopAllCoroutines();
    if (!isActiveAndEnabled()) return;
    StartCoroutine(fade_.Run(canvasGroup, dependingCanvasGroup, 0, 1, fadeInDuration, [this] {
        if (engine::Canvas* c = canvas.TryGet()) c->SetEnabled(true);
    }));
}

void UIScreen::OnShown() {
    if (engine::GameObject* go = dependingObject.TryGet()) go->SetActive(true);
    if (engine::Canvas* c = dependingCanvas.TryGet()) c->SetEnabled(true);
    EventsManager::RaiseScreenShown(screenId);
}

// The hook, the flag and the time scale are settled at once, even when an inactive object skips
// the fade.
void UIScreen::Hide() {
    OnHidden();
    screenActivated = false;
    timeScale_.Restore();
    if (!gameObject()->activeInHierarchy() || !isActiveAndEnabled()) return;
    StartCoroutine(fade_.Run(canvasGroup, dependingCanvasGroup, 1, 0, fadeOutDuration, [this] {
        // Switching off waits for the end of the fade, or the page would vanish at once. With
        // toggleCanvasOnly the object stays active and only its canvas stops drawing.
        if (toggleCanvasOnly) {
            if (engine::Canvas* c = canvas.TryGet()) c->SetEnabled(false);
        } else {
            gameObject()->SetActive(false);
        }
    }));
}

void UIScreen::OnHidden() {
    if (engine::GameObject* go = dependingObject.TryGet()) go->SetActive(false);
    if (engine::Canvas* c = dependingCanvas.TryGet()) c->SetEnabled(false);
    EventsManager::RaiseScreenHidden(screenId);
}

void UIScreenMultiplayer::OnHidden() {
    UIScreen::OnHidden();
    net::NetworkClient& client = multiplayer::Network::Client();
    // Offline mode also counts as a session here, so it is left untouched.
    if (client.IsConnected() && !client.OfflineMode()) client.Disconnect();
}

void UIScreenRespawn::OnShown() {
    UIScreen::OnShown();
    HideCovered(true);
    if (EquipmentSetSelectionManager* list = equipmentSetSelectionManager.TryGet()) list->RefreshLevels();
}

void UIScreenRespawn::OnHidden() {
    UIScreen::OnHidden();
    HideCovered(false);
}

// Transparent groups could still catch taps, so raycasts are switched along with alpha. Showing
// them again sets alpha to 1, whatever it was before.
void UIScreenRespawn::HideCovered(bool hide) {
    for (const engine::Ref<engine::CanvasGroup>& ref : hiddenWhileShown)
        if (engine::CanvasGroup* g = ref.TryGet()) {
            g->SetAlpha(hide ? 0 : 1);
            g->blocksRaycasts = !hide;
        }
}

VDR_COMPONENT(UIScreen, screenId, isOverlay, fadeInDuration, fadeOutDuration, toggleCanvasOnly,
              timeScaleWhenShown, isHomeScreen, dependingObject, dependingCanvas, dependingCanvasGroup);
VDR_FIELD_RANGE(UIScreen, screenId, 0, 22);
VDR_FIELD_RANGE(UIScreen, fadeInDuration, 0, 60);
VDR_FIELD_RANGE(UIScreen, fadeOutDuration, 0, 60);
VDR_FIELD_RANGE(UIScreen, timeScaleWhenShown, 0, 100);
VDR_DERIVED_COMPONENT(UIScreenMultiplayer, UIScreen);
VDR_DERIVED_COMPONENT(UIScreenRespawn, UIScreen, equipmentSetSelectionManager, hiddenWhileShown);

}  // namespace VDR
