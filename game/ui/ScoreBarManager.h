#pragma once
// Minimal form, to be completed by the HUD subsystem: the score bars as the directors and a king's
// health reach them. It records what it was told; the bar itself is the HUD's.
#include <map>
#include <string>

#include "game/core/Singleton.h"

namespace VDR {

class ScoreBarManager : public engine::Behaviour {
public:
    std::map<int, float> kingHealthByTeam;
    std::string scoreBarTemplate;  // the bar the mode asked for; empty: none yet
    int primaryTeamId = 0;
    int scorePrimary = 0, scoreSecondary = 0, scoreMax = 0;
    int updates = 0;

    static ScoreBarManager* Instance() { return FindSingleton(KeptInstance<ScoreBarManager>()); }

    static void UpdateScores(int teamId, float fraction) {
        if (ScoreBarManager* m = Instance()) m->kingHealthByTeam[teamId] = fraction;
    }
    static void SpawnScoreBar(const std::string& templateName) {
        if (ScoreBarManager* m = Instance()) m->scoreBarTemplate = templateName;
    }
    static void UpdatePrimaryTeamId(int teamId) {
        if (ScoreBarManager* m = Instance()) m->primaryTeamId = teamId;
    }
    // Nothing without a manager or before a bar was made.
    static void UpdateScores(int primary, int secondary, int max) {
        ScoreBarManager* m = Instance();
        if (!m || m->scoreBarTemplate.empty()) return;
        m->scorePrimary = primary, m->scoreSecondary = secondary, m->scoreMax = max;
        ++m->updates;
    }
};

}  // namespace VDR
