#pragma once
// The scene's one question-and-notice dialog: a message, a confirm button and an optional decline
// button, configured anew by every ShowDialog of the UI manager, and a title that a lesson sets.
#include <functional>
#include <optional>
#include <string>

#include "game/ui/framework/UISingleScreenBase.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

using DialogCallback = std::function<void()>;

class UISingleScreenConfigurable : public UISingleScreenBase {
public:
    engine::Ref<engine::Button> buttonConfirm;
    engine::Ref<engine::Button> buttonDecline;
    engine::Ref<engine::Text> textRequest;
    engine::Ref<engine::Text> richTextRequest;
    engine::Ref<engine::Text> textConfirm;
    engine::Ref<engine::Text> textDecline;
    engine::Ref<engine::Text> textTitle;  // optional; empty on every dialog that does not set it

    void ActionsOnAwake() override;
    // Texts may be none; an empty or missing decline text leaves the confirm button alone. Every
    // text shows as typed: markup in it is escaped, never read.
    virtual void ConfigureScreen(const std::optional<std::string>& requestText,
                                 const std::optional<std::string>& confirmText,
                                 const std::optional<std::string>& declineText,
                                 DialogCallback confirmationDelegate, DialogCallback rejectionDelegate);
    // After ConfigureScreen: the heading on the panel (escaped as the other texts).
    void SetTitle(const std::string& title);
    void OnDeclineButton() { Hide(); }

private:
    void Answer(const DialogCallback& action);
    // A lone confirm button stands in the middle; beside decline, where the scene put it.
    void PlaceConfirm(bool alone);
    std::optional<engine::Vector2> confirmPlace_;
};

}  // namespace VDR
