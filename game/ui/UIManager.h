#pragma once
// Minimal form, to be completed by the UI framework: the scene's UI manager base and the two
// managers of the menu and match scenes, as far as the core runtime, the directors and the score
// board refer to them.
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace VDR {

// A dialog button's action; may be empty.
using DialogCallback = std::function<void()>;

class UIManager : public engine::Behaviour {
public:
    // The question-and-answer dialog as it is open, until a button answers it.
    struct Dialog {
        std::string text, confirmLabel, declineLabel;
        DialogCallback onConfirm, onDecline;
    };

    int shownScreen = -1;
    std::optional<Dialog> dialog;

    // Switches to the screen of that id (2 match, 4 respawn, 5 game over).
    virtual void ShowScreen(int screenId) { shownScreen = screenId; }
    // Opens the dialog with these texts; a later one replaces it.
    virtual void ShowDialog(std::string text, std::string confirmLabel, std::string declineLabel,
                            DialogCallback onConfirm, DialogCallback onDecline) {
        dialog = Dialog{std::move(text), std::move(confirmLabel), std::move(declineLabel),
                        std::move(onConfirm), std::move(onDecline)};
    }
    // The menu's data-privacy consent screen; elsewhere nothing. The argument is not read.
    virtual void ShowConsentScreen(int /*argument*/) {}
    // A button of the open dialog: closes it, then runs that button's action when it has one.
    void AnswerDialog(bool confirm) {
        if (!dialog) return;
        DialogCallback action = confirm ? std::move(dialog->onConfirm) : std::move(dialog->onDecline);
        dialog.reset();
        if (action) action();
    }
};

class UIManagerMenu : public UIManager {
public:
    engine::Ref<engine::GameObject> consentScreen;
    void Start() override { CheckNewerVersion(); }
    // Offers the update when the remote settings named a build newer than this one ("app_v").
    void CheckNewerVersion();
    // Opens the update address of the build settings in the browser.
    static void OpenUpdateLink();
    void ShowConsentScreen(int) override {
        if (engine::GameObject* screen = consentScreen.TryGet()) screen->SetActive(true);
    }
};

}  // namespace VDR
