#pragma once
// A notification row of a HUD feed: a text or a running total that fades in, holds twice (taking
// updates only during the first hold), fades out, collapses its height and destroys itself, all
// on real time; the kill-feed row shows two coloured names on the same timeline.
#include <string>

#include "game/ui/framework/NotificationPanel.h"
#include "platform/engine/math/Vector2.h"

namespace VDR {

class NotificationPanelRow : public NotificationPanel {
public:
    void Display(float value, const std::string& text, const std::string& secondText, const std::string& icon,
                 const engine::Color& firstColour, const engine::Color& secondColour, bool typeText) override;

protected:
    // The first Display's set-up: transparent, sizes read, icon shown, timeline started.
    void Begin(const std::string& icon);
    bool initialized_ = false;

private:
    engine::Coroutine RunLifecycle();
    engine::Coroutine TypeText(std::string text);

    float fadeDuration_ = 0.5f;
    float phaseEndTime_ = 0, phaseStartTime_ = 0;
    float rowWidth_ = 0;
    engine::Vector2 startSize_, collapsedSize_;
};

class NotificationPanelRowFrag : public NotificationPanelRow {
public:
    // Killer in the first text and colour, victim in the second; the value is never shown.
    void Display(float value, const std::string& text, const std::string& secondText, const std::string& icon,
                 const engine::Color& firstColour, const engine::Color& secondColour, bool typeText) override;
};

}  // namespace VDR
