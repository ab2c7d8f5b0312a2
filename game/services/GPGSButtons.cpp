/*
 * Connects the menu's cloud widgets to GPGSManager: clicks call the manager, and its events drive
 * what the widgets show. The sign-in button and the status icon draw the current state and
 * subscribe when enabled, and unsubscribe with the same object and method when disabled. The
 * sign-in button changes its click action with the sign-in state, while the load and save buttons
 * get theirs once at the start.
 */
#include "game/services/GPGSButtons.h"

#include "game/audio/SoundsContainer.h"
#include "game/core/EventsManager.h"
#include "game/localization/LocalizationDataReferences.h"
#include "game/services/GPGSManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"

namespace VDR {
namespace {
void Click() {
    if (SoundsContainer* sounds = SoundsContainer::GetInstance()) sounds->PlayClick(false);
}
// The button on the component's own object gets `action`, then the click sound.
void AddActions(engine::Component& owner, void (*action)()) {
    if (auto* b = owner.gameObject()->GetComponent<engine::Button>()) {
        b->onClick.AddListener(action);
        b->onClick.AddListener(&Click);
    }
}
}  // namespace

void ButtonGPGSSignIn::OnEnable() {
    SetMode(GPGSManager::signingIn);
    EventsManager::AddCloudSignInBusyChangedListener({this, &ButtonGPGSSignIn::SetMode});
}

void ButtonGPGSSignIn::OnDisable() {
    EventsManager::RemoveCloudSignInBusyChangedListener({this, &ButtonGPGSSignIn::SetMode});
}

// While a sign-in runs, the button keeps its earlier click action; GPGSManager::SignIn ignores
// further calls until the flag clears.
void ButtonGPGSSignIn::SetMode(bool signingIn) {
    if (auto* o = connectionStatusObject.TryGet()) o->SetActive(signingIn);
    engine::Text* caption = statusText.TryGet();
    if (signingIn) {
        if (caption)
            caption->SetText(LocalizationDataReferences::Text(&LocalizationDataReferences::signingInLD));
        return;
    }
    engine::Button* b = button.TryGet();
    // Otherwise the action of the previous state would stay, and one click would both sign in and
    // sign out.
    if (b) b->onClick.RemoveAllListeners();
    // The service is asked because a cleared flag means just that no attempt is running. SignOut
    // clears it too, which brings the button back to its sign-in form.
    const bool in = GPGSManager::IsAuthenticated();
    // The plus turns each lambda into a plain function pointer, so both branches have one type.
    if (b)
        b->onClick.AddListener(in ? +[] { GPGSManager::Instance()->SignOut(); }
                                  : +[] { GPGSManager::Instance()->SignIn(); });
    if (caption)
        caption->SetText(LocalizationDataReferences::Text(in ? &LocalizationDataReferences::signedInLD
                                                             : &LocalizationDataReferences::signInLD));
    if (auto* bg = background.TryGet()) bg->SetColor(in ? connectedColor : disconnectedColor);
    // The sprites are named pictures of the content, drawn by name.
    if (auto* icon = statusIcon.TryGet()) icon->SetSpriteName(in ? connectedSprite : disconnectedSprite);
    if (b) b->onClick.AddListener(&Click);
}

void ButtonGPGSLoadGame::Start() {
    AddActions(*this, [] { GPGSManager::Instance()->ShowSavedGamesChooser(); });
}

void ButtonGPGSSaveGame::Start() {
    // The true lets this request start a sign-in when the player has none; the save itself follows
    // later, outside the click.
    AddActions(*this,
               [] { GPGSManager::Instance()->RequestCloudSync(static_cast<int>(CloudDataKind::All), true); });
}

void GPGSStatusVizualizer::OnEnable() {
    ShowCloudBusy(GPGSManager::cloudBusy);
    // The first colour comes from the sign-in state; later events tell whether a request
    // succeeded, so the icon can show disconnected while the player is signed in.
    ShowSignedIn(GPGSManager::IsAuthenticated());
    EventsManager::AddCloudSyncBusyChangedListener({this, &GPGSStatusVizualizer::ShowCloudBusy});
    EventsManager::AddCloudConnectionChangedListener({this, &GPGSStatusVizualizer::ShowSignedIn});
}

void GPGSStatusVizualizer::OnDisable() {
    EventsManager::RemoveCloudSyncBusyChangedListener({this, &GPGSStatusVizualizer::ShowCloudBusy});
    EventsManager::RemoveCloudConnectionChangedListener({this, &GPGSStatusVizualizer::ShowSignedIn});
}

void GPGSStatusVizualizer::ShowCloudBusy(bool busy) {
    if (auto* image = statusImage.TryGet()) image->SetEnabled(!busy);
    if (auto* indicator = syncIndicatorGo.TryGet()) indicator->SetActive(busy);
}

void GPGSStatusVizualizer::ShowSignedIn(bool connected) {
    // The colour is set even while the icon is hidden by a running operation, so it is right when
    // the icon returns.
    if (auto* image = statusImage.TryGet()) image->SetColor(connected ? connectedColor : disconnectedColor);
}

VDR_COMPONENT(ButtonGPGSSignIn, button, statusText, statusIcon, background, connectionStatusObject,
              connectedSprite, disconnectedSprite, connectedColor, disconnectedColor);
VDR_COMPONENT(ButtonGPGSLoadGame);
VDR_COMPONENT(ButtonGPGSSaveGame);
VDR_COMPONENT(GPGSStatusVizualizer, statusImage, syncIndicatorGo, connectedColor, disconnectedColor);
VDR_COMPONENT(CloudSyncManager);

}  // namespace VDR
