/*
 * Connects each component's OnClick to the button on the same object, then hands the press to a
 * single screen, the screen manager or the sound container. Targets are looked up when pressed,
 * and a missing one makes the press do nothing.
 */
#include "game/ui/framework/UIButtons.h"

#include "game/audio/SoundsContainer.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UISingleScreenBase.h"
#include "game/ui/framework/UiFade.h"
#include "platform/engine/Fields.h"
#include "platform/engine/ui/Button.h"

namespace VDR {

namespace {
template <class T>
void AddClick(T* self) {
    // Without a button on the object no handler is added. The `template` keyword is required
    // because the type of `self` depends on T.
    if (engine::Button* b = self->template GetComponent<engine::Button>())
        b->onClick.AddListener(GuardedCall(self, &T::OnClick));
}
}  // namespace

void ButtonActivateSingleScreen::Start() {
    AddClick(this);
}

void ButtonActivateSingleScreen::OnClick() {
    if (UISingleScreenBase* s = screen.TryGet()) s->SetShown(action == SingleScreenAction::Open);
}

void ButtonChangeModeUI::Start() {
    AddClick(this);
}

void ButtonChangeModeUI::OnClick() {
    // A target of Previous makes this a step back, which ShowScreen resolves.
    if (UIManager* ui = UIManager::Instance()) ui->ShowScreen(targetScreen);
}

void ButtonClickSound::Start() {
    AddClick(this);
}

void ButtonClickSound::OnClick() {
    if (SoundsContainer* sounds = SoundsContainer::GetInstance()) sounds->PlayClick(useSecondClick);
}

void ButtonGoBack::Start() {
    AddClick(this);
}

void ButtonGoBack::OnClick() {
    if (UIManager* ui = UIManager::Instance()) ui->GoBack();
}

VDR_COMPONENT(ButtonActivateSingleScreen, screen, action);
VDR_FIELD_RANGE(ButtonActivateSingleScreen, action, 0, 1);
VDR_COMPONENT(ButtonChangeModeUI, targetScreen);
// Matches the ids of ScreenId, 0 to 22.
VDR_FIELD_RANGE(ButtonChangeModeUI, targetScreen, 0, 22);
VDR_COMPONENT(ButtonClickSound, useSecondClick);
VDR_COMPONENT(ButtonGoBack);

}  // namespace VDR
