/*
 * Collects a password, hands it to the launcher's join and shows a refusal as a colour flash. The
 * input field's end-edit event fills typedPassword, CheckPassword sends it, and the launcher's
 * onWrongPassword callback starts the flash. Each opening clears the text, the stored password and
 * the tint, so nothing carries over from the last room.
 */
#include "game/ui/framework/UISingleScreenMultiplayerUIPasswordCheck.h"

#include <algorithm>

#include "game/network/NetworkLauncher.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace VDR {

void UISingleScreenMultiplayerUIPasswordCheck::ActionsOnAwake() {
    UISingleScreenBase::ActionsOnAwake();
    const engine::Ref<UISingleScreenMultiplayerUIPasswordCheck> self(this);
    if (engine::InputField* input = passwordInputField.TryGet()) {
        // Drops listeners set earlier, so the end of an edit only stores the text.
        input->onEndEdit = {};
        input->onEndEdit.AddListener([self](std::string text) {
            if (auto* s = self.TryGet()) s->StoreTypedPassword(text);
        });
        inputImage = input->gameObject()->GetComponent<engine::Image>();
        // The colour the scene gave the field; each flash fades back to it.
        if (engine::Image* image = inputImage.TryGet()) inputColor = image->color();
    }
    networkLauncher = engine::FindObjectOfType<NetworkLauncher>(true);
    // Assigned, not added: this screen's handler replaces the one the launcher held before.
    if (NetworkLauncher* launcher = networkLauncher.TryGet())
        launcher->onWrongPassword = [self] {
            if (auto* s = self.TryGet()) s->StartFlash();
        };
    if (engine::Button* b = checkPasswordButton.TryGet())
        b->onClick.AddListener(GuardedCall(this, &UISingleScreenMultiplayerUIPasswordCheck::CheckPassword));
}

void UISingleScreenMultiplayerUIPasswordCheck::OnShown() {
    // Closing the screen can cut a flash short and leave the field tinted.
    if (engine::Image* image = inputImage.TryGet()) image->SetColor(inputColor);
    if (engine::InputField* input = passwordInputField.TryGet()) input->SetTextWithoutNotify("");
    // The text above was cleared without notifying, so the stored copy has to be cleared by hand.
    typedPassword.reset();
}

void UISingleScreenMultiplayerUIPasswordCheck::CheckPassword() {
    // The room server compares; a text never typed is an empty one, refused at once.
    if (NetworkLauncher* launcher = networkLauncher.TryGet())
        launcher->JoinSelectedRoom(typedPassword.value_or(""));
    else
        StartFlash();
}

void UISingleScreenMultiplayerUIPasswordCheck::StartFlash() {
    // A refusal may arrive after the screen was closed, when no routine can run on it.
    if (isActiveAndEnabled()) StartCoroutine(FlashInputError());
}

void UISingleScreenMultiplayerUIPasswordCheck::Update() {
    // Polled each frame, so the button comes back by itself once the join ends, whatever its
    // result.
    const NetworkLauncher* launcher = networkLauncher.TryGet();
    if (engine::Button* b = checkPasswordButton.TryGet())
        b->SetInteractable(!(launcher && launcher->JoinInFlight()));
}

engine::Coroutine UISingleScreenMultiplayerUIPasswordCheck::FlashInputError() {
    errorFlashElapsed = 0;
    for (;;) {
        // Looked up again after every wait, since the image may be gone by then.
        engine::Image* image = inputImage.TryGet();
        // Tested before the division below, so a duration of 0 ends at once, and the last step
        // sets the exact original colour.
        if (errorFlashElapsed >= errorFlashDuration) {
            if (image) image->SetColor(inputColor);
            co_return;
        }
        // With a white field and 0.25 of 0.5 seconds gone, t is 0.5: red is 128, still shown as
        // full, while green and blue are at 0.5.
        const float t = std::clamp(errorFlashElapsed / errorFlashDuration, 0.0f, 1.0f);
        if (image) image->SetColor(errorFlashColor + (inputColor - errorFlashColor) * t);
        // Counted from the next frame on: the frame that started it has passed already.
        co_await engine::NextFrame{};
        errorFlashElapsed += engine::Time::deltaTime();
    }
}

VDR_DERIVED_COMPONENT(UISingleScreenMultiplayerUIPasswordCheck, UISingleScreenBase, checkPasswordButton,
                      passwordInputField);

}  // namespace VDR
