#pragma once
// Minimal form, to be completed by the HUD subsystem: a health bar as the actor core fills it. A
// bar only keeps what it was asked to show.
#include "platform/engine/Component.h"

namespace VDR {

class HealthBar : public engine::Behaviour {
public:
    float shownValue = 0;
    float shownMax = 0;
    float warningFraction = 0;
    bool knockedStyle = false;

    float fraction() const { return shownMax > 0 ? shownValue / shownMax : 0.0f; }
    // A maximum of 0 or less leaves the bar as it was.
    virtual void SetValue(bool /*showOnChange*/, float current, float max) {
        if (max <= 0) return;
        shownValue = current;
        shownMax = max;
    }
    void ShowWarning(float fraction) { warningFraction = fraction; }
    // Seconds the bar is held visible (a teammate's bar while an ally ability is aimed).
    float shownForSeconds = 0;
};

}  // namespace VDR
