#pragma once
// Minimal form, to be completed by the HUD subsystem: the screen-edge hit indicator keeps what it
// was asked to show.
#include "game/core/Singleton.h"

namespace VDR {

class ScreenDamageIndicator : public engine::Behaviour {
public:
    float lastAngle = 0;
    float lastStrength = 0;
    int hitsShown = 0;

    static void ShowDamage(float angle, float strength) {
        if (ScreenDamageIndicator* s = FindSingleton(KeptInstance<ScreenDamageIndicator>())) {
            s->lastAngle = angle;
            s->lastStrength = strength;
            ++s->hitsShown;
        }
    }
};

}  // namespace VDR
