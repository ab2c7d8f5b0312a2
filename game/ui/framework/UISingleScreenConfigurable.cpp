#include "game/ui/framework/UISingleScreenConfigurable.h"

#include <exception>
#include <memory>

#include "game/audio/SoundsContainer.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/RichText.h"

namespace VDR {

void UISingleScreenConfigurable::ActionsOnAwake() {
    UISingleScreenBase::ActionsOnAwake();
    if (engine::Button* b = buttonDecline.TryGet())
        b->onClick.AddListener(GuardedCall(this, &UISingleScreenConfigurable::OnDeclineButton));
}

namespace {
// Callers hand in texts that may hold other players' names or messages: a label that reads markup
// gets them escaped, so they show as typed and never restyle the dialog. The label's own format
// (size, colour, style sheet) stays as the scene set it.
void ShowOn(engine::Text& label, const std::string& text) {
    label.SetText(label.richText() ? engine::EscapeRichText(text) : text);
}
}  // namespace

// The caller's action, then the dialog closes and clicks: a throwing action is logged and the
// dialog still closes, so it never stays open with stale buttons.
void UISingleScreenConfigurable::Answer(const DialogCallback& action) {
    if (action) {
        try {
            action();
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("dialog action failed: ") + e.what());
        }
    }
    Hide();
    if (SoundsContainer* sounds = SoundsContainer::GetInstance()) sounds->PlayClick(false);
}

void UISingleScreenConfigurable::PlaceConfirm(bool alone) {
    engine::Button* confirm = buttonConfirm.TryGet();
    auto* rt = confirm ? dynamic_cast<engine::RectTransform*>(confirm->transform()) : nullptr;
    if (!rt) return;
    if (!confirmPlace_) confirmPlace_ = rt->anchoredPosition();
    rt->SetAnchoredPosition(alone ? engine::Vector2{0, confirmPlace_->y} : *confirmPlace_);
}

void UISingleScreenConfigurable::ConfigureScreen(const std::optional<std::string>& requestText,
                                                 const std::optional<std::string>& confirmText,
                                                 const std::optional<std::string>& declineText,
                                                 DialogCallback confirmationDelegate,
                                                 DialogCallback rejectionDelegate) {
    SetTitle("");
    if (engine::Text* t = textRequest.TryGet())
        ShowOn(*t, requestText.value_or(""));
    else if (engine::Text* rich = richTextRequest.TryGet())
        ShowOn(*rich, requestText.value_or(""));
    if (engine::Text* t = textConfirm.TryGet()) ShowOn(*t, confirmText.value_or(""));
    const engine::Ref<UISingleScreenConfigurable> self(this);
    if (engine::Button* b = buttonConfirm.TryGet()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([self, action = std::move(confirmationDelegate)] {
            if (UISingleScreenConfigurable* d = self.TryGet()) d->Answer(action);
        });
    }
    engine::Button* decline = buttonDecline.TryGet();
    if (!decline) return;
    if (!declineText || declineText->empty()) {
        decline->gameObject()->SetActive(false);
        PlaceConfirm(true);
        return;
    }
    PlaceConfirm(false);
    decline->gameObject()->SetActive(true);
    if (engine::Text* t = textDecline.TryGet()) ShowOn(*t, *declineText);
    decline->onClick.RemoveAllListeners();
    decline->onClick.AddListener([self, action = std::move(rejectionDelegate)] {
        if (UISingleScreenConfigurable* d = self.TryGet()) d->Answer(action);
    });
}

void UISingleScreenConfigurable::SetTitle(const std::string& title) {
    if (engine::Text* t = textTitle.TryGet()) ShowOn(*t, title);
}

VDR_DERIVED_COMPONENT(UISingleScreenConfigurable, UISingleScreenBase, buttonConfirm, buttonDecline,
                      textRequest, richTextRequest, textConfirm, textDecline, textTitle);
VDR_REQUIRED_REFS(UISingleScreenConfigurable, buttonConfirm, buttonDecline, textConfirm, textDecline);

}  // namespace VDR
