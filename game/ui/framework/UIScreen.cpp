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

void UIScreen::ApplyTimeScale() {
    // Online the game never stops for a screen; offline one shown screen holds one pause request.
    const bool offline = UiClientOffline();
    if (offline && timeScaleWhenShown == 0) {
        pause_.Take();
    } else if (offline && timeScaleWhenShown != 1 && !scaled_) {
        savedTimeScale_ = engine::Time::timeScale();
        engine::Time::SetTimeScale(timeScaleWhenShown);
        scaled_ = true;
    }
}

void UIScreen::Show() {
    screenActivated = true;
    ApplyTimeScale();
    OnShown();
    if (!toggleCanvasOnly) gameObject()->SetActive(true);
    if (engine::Canvas* c = canvas.TryGet()) c->SetEnabled(true);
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

void UIScreen::Hide() {
    OnHidden();
    screenActivated = false;
    pause_.Release();
    if (scaled_) {
        engine::Time::SetTimeScale(savedTimeScale_);
        scaled_ = false;
    }
    if (!gameObject()->activeInHierarchy() || !isActiveAndEnabled()) return;
    StartCoroutine(fade_.Run(canvasGroup, dependingCanvasGroup, 1, 0, fadeOutDuration, [this] {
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
    if (client.IsConnected() && !client.OfflineMode()) client.Disconnect();
}

void UIScreenRespawn::OnShown() {
    UIScreen::OnShown();
    if (EquipmentSetSelectionManager* list = equipmentSetSelectionManager.TryGet()) list->RefreshLevels();
}

VDR_COMPONENT(UIScreen, screenId, isOverlay, fadeInDuration, fadeOutDuration, toggleCanvasOnly,
              timeScaleWhenShown, isHomeScreen, dependingObject, dependingCanvas, dependingCanvasGroup);
VDR_FIELD_RANGE(UIScreen, screenId, 0, 22);
VDR_FIELD_RANGE(UIScreen, fadeInDuration, 0, 60);
VDR_FIELD_RANGE(UIScreen, fadeOutDuration, 0, 60);
VDR_FIELD_RANGE(UIScreen, timeScaleWhenShown, 0, 100);
VDR_DERIVED_COMPONENT(UIScreenMultiplayer, UIScreen);
VDR_DERIVED_COMPONENT(UIScreenRespawn, UIScreen, equipmentSetSelectionManager);

}  // namespace VDR
