/*
 * Keeps one full screen current, with a list of open single screens beside it, and takes requests
 * for both from the rest of the game. Hooks set at static initialisation and callbacks set in
 * Awake look up the kept instance when they need a manager. ShowScreen maintains the current,
 * previous and home screens together, and stepping back depends on all three. Single screens are
 * recorded through SetSingleScreenOpen, and the order of that list decides which closes first.
 * BackKeyStep turns Escape into GoBack at a limited rate.
 */
#include "game/ui/framework/UIManager.h"

#include <algorithm>

#include "game/core/GameUtils.h"
#include "game/core/SceneUi.h"
#include "game/core/Singleton.h"
#include "game/data/DataServices.h"
#include "game/localization/LocalizationDataReferences.h"
#include "platform/engine/Fields.h"
#include "platform/engine/input/Input.h"

namespace VDR {

namespace {
const bool kSceneUiHooks = [] {
    SceneUi::ShowScreen.Set([](int id) {
        if (UIManager* ui = UIManager::Instance()) ui->ShowScreen(id);
    });
    SceneUi::ShowDialog.Set([](std::string text, std::string confirm, std::string decline,
                               std::function<void()> onConfirm, std::function<void()> onDecline) {
        UIManager::ShowDialogIfPresent(text, confirm, decline, std::move(onConfirm), std::move(onDecline));
    });
    SceneUi::ShowSingleScreen.Set([](engine::GameObject* go, bool shown) {
        if (!go) return;
        if (UISingleScreenBase* screen = go->GetComponent<UISingleScreenBase>()) {
            // Only an opening screen is prepared, and before it is shown.
            if (shown) screen->Prepare();
            screen->SetShown(shown);
        }
    });
    SceneUi::OpenStorePage.Set([] {
        if (UIManager* ui = UIManager::Instance()) ui->OpenStorePage();
    });
    return true;
}();
}  // namespace

UIManager* UIManager::Instance() {
    return KeptInstance<UIManager>().TryGet();
}

void UIManager::Awake() {
    GameUtils::EnsureRunKey();
    FindComponents();
    // The data's requests reach the scene's manager from now on.
    DataServices::offerSignIn = [](int argument) {
        UIManager* ui = Instance();
        if (ui) ui->OfferGamesSignIn(argument);
        // Tells the caller whether a manager was there to take the offer.
        return ui != nullptr;
    };
    DataServices::showDialog =
        [](const std::optional<std::string>& text, const std::optional<std::string>& first,
           const std::optional<std::string>& second, const std::optional<std::string>& title) {
            // The title is set after this call, on the dialog it has just configured, and only if
            // one was given.
            ShowDialogIfPresent(text, first, second, nullptr, nullptr);
            UIManager* ui = Instance();
            if (UISingleScreenConfigurable* dialog = ui && title ? ui->confirmDialog.TryGet() : nullptr)
                dialog->SetTitle(*title);
        };
}

void UIManager::FindComponents() {
    // Registered before any screen's Setup runs, so that code called from there can already find
    // the manager.
    KeptInstance<UIManager>() = this;
    // Emptied first, so a second call does not list screens twice.
    screens.clear();
    // The argument true includes inactive children; screens that start hidden would otherwise
    // never be found by id.
    for (UIScreen* s : GetComponentsInChildren<UIScreen>(true)) screens.emplace_back(s);
    for (auto& s : screens)
        if (UIScreen* screen = s.TryGet()) screen->Setup();
}

std::string UIManager::Translated(TextRecord record) {
    return LocalizationDataReferences::Text(record);
}

ScreenId UIManager::CurrentScreenId() const {
    const UIScreen* s = currentScreen.TryGet();
    return s ? s->screenId : ScreenId::None;
}

// Shows the screen with the given id, or for Previous the one remembered before. With home 14,
// going from 14 to 19 to 16 remembers 19; one step back shows 19, and the next shows 14.
void UIManager::ShowScreen(ScreenId id) {
    UIScreen* current = currentScreen.TryGet();
    if (current && current->screenId == id) return;
    ScreenId target = id;
    if (id == ScreenId::Previous) {
        if (!current) return;
        // A step back leaves the remembered id as it was, so after one step it equals the current
        // screen. Going there again would do nothing, hence the jump home.
        if (previousScreenId == current->screenId) {
            ShowScreen(homeScreenId);
            return;
        }
        target = previousScreenId;
    } else {
        // With no screen up yet, home counts as the one left behind.
        previousScreenId = current ? current->screenId : homeScreenId;
    }
    UIScreen* shown = nullptr;
    // If two screens carry the same id, the first in the list is used.
    for (auto& s : screens)
        if (UIScreen* screen = s.TryGet(); screen && screen->screenId == target) {
            shown = screen;
            break;
        }
    if (!shown) return;
    // Set before the hide and show calls, so code they run already sees the new current screen.
    currentScreen = shown;
    // An overlay leaves the other screens visible beneath it.
    if (!shown->isOverlay)
        for (auto& s : screens)
            if (UIScreen* other = s.TryGet(); other && other != shown) other->Hide();
    shown->Show();
    OnScreensChanged();
    // Later steps back end at the home screen shown last.
    if (shown->isHomeScreen) homeScreenId = shown->screenId;
}

void UIManager::ShowDialog(const std::optional<std::string>& text, const std::optional<std::string>& confirm,
                           const std::optional<std::string>& decline, DialogCallback onConfirm,
                           DialogCallback onDecline) {
    UISingleScreenConfigurable* dialog = confirmDialog.TryGet();
    // Without a dialog the request is dropped and neither callback runs.
    if (!dialog) return;
    dialog->Show();
    dialog->ConfigureScreen(text, confirm, decline, std::move(onConfirm), std::move(onDecline));
}

void UIManager::ShowDialogIfPresent(const std::optional<std::string>& text,
                                    const std::optional<std::string>& confirm,
                                    const std::optional<std::string>& decline, DialogCallback onConfirm,
                                    DialogCallback onDecline) {
    if (UIManager* ui = Instance())
        ui->ShowDialog(text, confirm, decline, std::move(onConfirm), std::move(onDecline));
}

void UIManager::AnswerDialog(bool confirm) {
    UISingleScreenConfigurable* dialog = confirmDialog.TryGet();
    if (!dialog || !dialog->IsShown()) return;
    // The callbacks were handed over to the dialog and are not kept here, so the answer goes
    // through its button.
    if (engine::Button* b = (confirm ? dialog->buttonConfirm : dialog->buttonDecline).TryGet()) b->Press();
}

void UIManager::CloseTopSingleScreen() {
    // Entries whose panel is gone cannot close themselves any more.
    std::erase_if(openSingleScreens, [](const engine::Ref<UISingleScreenBase>& s) { return !s; });
    if (openSingleScreens.empty()) return;
    // The back of the list is the panel opened last: with A opened before B, B closes first.
    if (UISingleScreenBase* top = openSingleScreens.back().TryGet()) top->Hide();
}

// The count is taken at the start, so with three panels open at most three closes are made, even
// if closing one opens another.
void UIManager::CloseAllSingleScreens() {
    // Each close takes its panel off the list; one that cannot close ends the loop.
    for (size_t left = openSingleScreens.size(); left > 0 && IsSingleScreenOpen(); --left)
        CloseTopSingleScreen();
}

void UIManager::SetSingleScreenOpen(UISingleScreenBase* screen, bool open) {
    if (open) {
        openSingleScreens.emplace_back(screen);
    } else {
        // Removes one entry at most; a panel that is not listed leaves the list unchanged.
        auto it =
            std::find_if(openSingleScreens.begin(), openSingleScreens.end(),
                         [screen](const engine::Ref<UISingleScreenBase>& s) { return s.TryGet() == screen; });
        if (it != openSingleScreens.end()) openSingleScreens.erase(it);
    }
    OnScreensChanged();
}

void UIManager::BackKeyStep() {
    // The cooldown is a time, not a routine: nothing a disable stops can leave it stuck.
    const float now = UiNow();
    if (backCooldownActive && now > cooldownEndTime) backCooldownActive = false;
    // A tap whose press and release land in one frame counts as well as a held key.
    const bool pressed =
        engine::Input::GetKey(engine::KeyCode::Escape) || engine::Input::GetKeyDown(engine::KeyCode::Escape);
    // A held key therefore steps back again each time the cooldown runs out, not on every call.
    if (backCooldownActive || !pressed) return;
    GoBack();
    cooldownEndTime = UiNow() + kBackCooldown;
    backCooldownActive = true;
}

VDR_COMPONENT(UIManager, confirmDialog, homeScreenId);
VDR_FIELD_RANGE(UIManager, homeScreenId, 0, 22);

}  // namespace VDR
