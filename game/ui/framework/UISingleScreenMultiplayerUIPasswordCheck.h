#pragma once
// Asks for the password of a locked room. The typed text goes to the room server with the join;
// a refusal (or an empty text) flashes the input field red for half a second of game time and
// leaves the screen open. The check button waits while a join is on its way.
#include <optional>
#include <string>

#include "game/ui/framework/UISingleScreenBase.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"

namespace VDR {

class NetworkLauncher;

class UISingleScreenMultiplayerUIPasswordCheck : public UISingleScreenBase {
public:
    engine::Ref<engine::Button> checkPasswordButton;
    engine::Ref<engine::InputField> passwordInputField;
    std::optional<std::string> typedPassword;
    engine::Ref<NetworkLauncher> networkLauncher;
    engine::Ref<engine::Image> inputImage;
    engine::Color inputColor = engine::Color::white;
    // Red above 1 on purpose: the display clamps it, so the field stays fully red while green and
    // blue come back.
    engine::Color errorFlashColor{255, 0, 0, 1};
    float errorFlashElapsed = 0;
    float errorFlashDuration = 0.5f;

    void ActionsOnAwake() override;
    // Not the base's: this screen stays out of the back action's list.
    void OnShown() override;
    void OnHidden() override {}
    void StoreTypedPassword(const std::string& text) { typedPassword = text; }
    void CheckPassword();
    void StartFlash();
    void Update() override;

private:
    engine::Coroutine FlashInputError();
};

}  // namespace VDR
