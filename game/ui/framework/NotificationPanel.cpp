/*
 * Keeps the list of enabled panels and runs the pop-up's life from its first notice to its
 * destruction. Display adds to the total, refreshes texts and images, and replaces the running
 * lifecycle coroutine, which pushes the hide time back. The coroutine then watches the clock,
 * plays the pop-out once and destroys the object. The two share `displaying` and `hideTime`, by
 * which Display tells whether the panel must pop in again.
 */
#include "game/ui/framework/NotificationPanel.h"

#include <algorithm>
#include <cstdio>

#include "game/ui/framework/UiFade.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace VDR {

std::string NotificationPanel::General(float value) {
    char buffer[32];
    // 1.50 gives "1.5", while 12345678 has more than seven digits and gives "1.234568e+07".
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

std::vector<NotificationPanel*>& NotificationPanel::EnabledPanels() {
    static std::vector<NotificationPanel*> panels;
    static const bool resetRegistered = engine::Runtime::OnReset([] { panels.clear(); });
    (void)resetRegistered;
    return panels;
}

void NotificationPanel::OnEnable() {
    EnabledPanels().push_back(this);
}

void NotificationPanel::OnDisable() {
    if (engine::CanvasGroup* g = canvasGroup.TryGet()) g->SetAlpha(0);
    StopAllCoroutines();
    auto& panels = EnabledPanels();
    // The list holds raw pointers, so a panel must leave it when disabled; the others keep their
    // order.
    panels.erase(std::remove(panels.begin(), panels.end(), this), panels.end());
}

void NotificationPanelPopUp::Play(const char* state) {
    if (engine::Animator* a = animator.TryGet()) a->Play(state, 0, 0);
}

void NotificationPanelPopUp::Display(float value, const std::string& text, const std::string& secondText,
                                     const std::string& icon, const engine::Color& firstColour,
                                     const engine::Color& /*secondColour*/, bool /*typeText*/) {
    total += value;
    // A given text replaces the total on the label, but the value has still been added. With
    // prefix "+", two notices of 50 show "+100"; a total of 0 shows nothing.
    if (engine::Text* t = varText.TryGet())
        t->SetText(text.empty() ? (total != 0 ? prefix + General(total) + postfix : "") : text);
    if (engine::Text* t = varText1.TryGet(); t && !secondText.empty()) t->SetText(secondText);
    bool popIn = true;
    if (displaying) {
        StopCoroutine(displayRoutine);
        // A panel already popping out must come back in. With a lead of 0.5, an update 0.8 seconds
        // before the hide time only refreshes it, and one 0.3 seconds before replays the pop-in.
        popIn = hideTime - UiNow() <= popOutLeadTime;
    }
    if (gameObject()->activeInHierarchy() && isActiveAndEnabled())
        displayRoutine = StartCoroutine(PopUpLifecycle());
    if (popIn) {
        Play(slowAnimation ? "PopInS" : "PopIn");
        ++popInsPlayed;
    }
    // Icons travel by sprite name; the image keeps the one named last.
    if (engine::Image* i = notificationImage.TryGet(); i && !icon.empty()) i->SetSpriteName(icon);
    if (engine::Image* i = backgroundImage.TryGet(); i && changeBackgroundImageColor)
        i->SetColor(firstColour);
    if (engine::Image* i = backgroundEffectImage.TryGet(); i && changeBackgroundEffectImageColor)
        i->SetColor(firstColour);
}

engine::Coroutine NotificationPanelPopUp::PopUpLifecycle() {
    displaying = true;
    // Cleared on each restart, so a panel refreshed during its pop-out can pop out again later.
    popOutPlayed_ = false;
    co_await engine::NextFrame{};
    hideTime = UiNow() + maxShowTime;
    for (;;) {
        if (UiNow() > hideTime) {
            total = 0;
            displaying = false;
            engine::Destroy(gameObject());
            co_return;
        }
        // With the default 2 seconds and a lead of 0.5, this comes about 1.5 seconds after the
        // hide time was set.
        if (!popOutPlayed_ && hideTime - UiNow() < popOutLeadTime) {
            Play("PopOut");
            ++popOutsPlayed;
            popOutPlayed_ = true;
        }
        co_await engine::NextFrame{};
    }
}

VDR_COMPONENT(NotificationPanel, varText, varText1, maxShowTime, prefix, postfix, notificationImage,
              backgroundImage, backgroundEffectImage, canvasGroup, rectTransform);
VDR_FIELD_RANGE(NotificationPanel, maxShowTime, 0, 3600);
VDR_DERIVED_COMPONENT(NotificationPanelPopUp, NotificationPanel, animator, slowAnimation,
                      changeBackgroundImageColor, changeBackgroundEffectImageColor, popOutLeadTime);
VDR_FIELD_RANGE(NotificationPanelPopUp, popOutLeadTime, 0, 60);

}  // namespace VDR
