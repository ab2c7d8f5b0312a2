#pragma once
// Minimal form, to be completed by the HUD subsystem: the score bars as a king's health reaches
// them.
#include <map>

#include "game/core/Singleton.h"

namespace VDR {

class ScoreBarManager : public engine::Behaviour {
public:
    std::map<int, float> kingHealthByTeam;

    static void UpdateScores(int teamId, float fraction) {
        if (ScoreBarManager* m = FindSingleton(KeptInstance<ScoreBarManager>()))
            m->kingHealthByTeam[teamId] = fraction;
    }
};

}  // namespace VDR
