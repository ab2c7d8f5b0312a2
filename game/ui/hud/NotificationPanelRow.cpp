/*
 * Turns feed notices into a row that runs its own life. Display sets the text on each call, and
 * the first call goes through Begin, which starts the RunLifecycle coroutine; later calls neither
 * restart the timeline nor change the icon. RunLifecycle moves through its phases by setting
 * phaseEndTime_ and waiting frame by frame until that time. The kill-feed row replaces only the
 * text part and shares Begin and the timeline.
 */
#include "game/ui/hud/NotificationPanelRow.h"

#include <algorithm>

#include "game/match/ScoreTableRow.h"
#include "game/ui/framework/UiFade.h"
#include "game/ui/hud/HudSprite.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Utf8.h"

namespace VDR {

void NotificationPanelRow::Display(float value, const std::string& text, const std::string& /*secondText*/,
                                   const std::string& icon, const engine::Color& /*firstColour*/,
                                   const engine::Color& /*secondColour*/, bool typeText) {
    // Summed even when a text is shown: from 0, values 50 and then 25 display 75 between prefix
    // and postfix.
    total += value;
    if (!text.empty()) {
        // Typing needs a coroutine, which runs only on an active, enabled row; otherwise the whole
        // text is set at once.
        if (typeText && gameObject()->activeInHierarchy() && isActiveAndEnabled())
            StartCoroutine(TypeText(text));
        else if (engine::Text* t = varText.TryGet())
            t->SetText(text);
    } else if (engine::Text* t = varText.TryGet()) {
        t->SetText(prefix + General(total) + postfix);
    }
    if (initialized_) return;
    Begin(icon);
}

void NotificationPanelRow::Begin(const std::string& icon) {
    if (engine::CanvasGroup* g = canvasGroup.TryGet()) g->SetAlpha(0);
    if (engine::RectTransform* r = rectTransform.TryGet()) {
        // Read before the collapse changes the size, which is blended from these two.
        rowWidth_ = r->rect().width;
        startSize_ = r->sizeDelta();
        collapsedSize_ = {rowWidth_, 0};
    }
    ShowSprite(notificationImage.TryGet(), icon);
    if (canvasGroup.TryGet() && gameObject()->activeInHierarchy() && isActiveAndEnabled())
        displayRoutine = StartCoroutine(RunLifecycle());
    initialized_ = true;
}

engine::Coroutine NotificationPanelRow::RunLifecycle() {
    const float shown = maxShowTime;
    co_await engine::NextFrame{};
    auto alpha = [this](float a) {
        if (engine::CanvasGroup* g = canvasGroup.TryGet()) g->SetAlpha(a);
    };
    alpha(0);
    phaseEndTime_ = UiNow() + fadeDuration_;
    phaseStartTime_ = UiNow();
    while (UiNow() <= phaseEndTime_) {
        alpha((UiNow() - phaseStartTime_) / fadeDuration_);
        co_await engine::NextFrame{};
    }
    // The last frame of the loop can stop short of full, so it is set here.
    alpha(1);
    for (int hold = 0; hold < 2; ++hold) {
        // With maxShowTime 3 and a fade of 0.5, each hold lasts 2.5 seconds, 5 in all.
        phaseEndTime_ = UiNow() + shown - fadeDuration_;
        while (UiNow() < phaseEndTime_) co_await engine::NextFrame{};
        acceptsUpdates = false;  // later notices of the type get a new row
    }
    // The fade-out takes half the time, 0.25 seconds; the doubling after it restores 0.5 for the
    // collapse.
    fadeDuration_ *= 0.5f;
    phaseEndTime_ = UiNow() + fadeDuration_;
    while (UiNow() < phaseEndTime_) {
        co_await engine::NextFrame{};
        // Waiting first can carry the clock past the end; the clamp turns that into exactly 0.
        alpha(std::clamp((phaseEndTime_ - UiNow()) / fadeDuration_, 0.0f, 1.0f));
    }
    fadeDuration_ *= 2;
    phaseEndTime_ = UiNow() + fadeDuration_;
    while (UiNow() < phaseEndTime_) {
        co_await engine::NextFrame{};
        // With 0.125 of 0.5 seconds left, t is 0.75 and a height of 40 is down to 10.
        const float t = std::clamp(1 - (phaseEndTime_ - UiNow()) / fadeDuration_, 0.0f, 1.0f);
        if (engine::RectTransform* r = rectTransform.TryGet())
            r->SetSizeDelta(startSize_ + (collapsedSize_ - startSize_) * t);
    }
    engine::Destroy(gameObject());
}

// The text is taken by value because the coroutine outlives the call that started it.
engine::Coroutine NotificationPanelRow::TypeText(std::string text) {
    co_await engine::NextFrame{};
    if (engine::Text* t = varText.TryGet()) t->SetText("");
    // Whole code points, so a typed text never shows half a character.
    for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
        engine::DecodeUtf8(text, pos, &length);
        if (engine::Text* t = varText.TryGet()) t->SetText(t->text() + text.substr(pos, length));
        // At this pace forty characters take about a second.
        co_await engine::WaitForSeconds{0.025f};
    }
}

void NotificationPanelRowFrag::Display(float /*value*/, const std::string& text,
                                       const std::string& secondText, const std::string& icon,
                                       const engine::Color& firstColour, const engine::Color& secondColour,
                                       bool /*typeText*/) {
    auto name = [](engine::Text* t, const std::string& playerName, const engine::Color& colour) {
        if (!t) return;
        // Players choose their names: shown as written, never as markup, and cut.
        t->SetText(ScoreTableRow::ShownName(playerName));
        // An empty name leaves the text's colour as it was.
        if (!playerName.empty()) t->SetColor(colour);
    };
    name(varText.TryGet(), text, firstColour);
    name(varText1.TryGet(), secondText, secondColour);
    if (initialized_) return;
    Begin(icon);
}

VDR_DERIVED_COMPONENT(NotificationPanelRow, NotificationPanel);
VDR_DERIVED_COMPONENT(NotificationPanelRowFrag, NotificationPanelRow);

}  // namespace VDR
