#pragma once
// Minimal form, to be completed by the HUD subsystem: the score bars as a king's health reaches
// them, and the screen-edge hit indicator.
#include <map>

#include "game/core/Singleton.h"
#include "platform/engine/Fields.h"

namespace VDR {

class ScoreBarManager : public engine::Behaviour {
public:
    std::map<int, float> kingHealthByTeam;

    static void UpdateScores(int teamId, float fraction) {
        if (ScoreBarManager* m = FindSingleton(KeptInstance<ScoreBarManager>()))
            m->kingHealthByTeam[teamId] = fraction;
    }
};
VDR_COMPONENT(ScoreBarManager);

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
VDR_COMPONENT(ScreenDamageIndicator);

}  // namespace VDR
