#pragma once
// Minimal form, to be completed by the HUD subsystem: the HUD's one score bar, made from the
// mode's template, and the forwarding calls the directors and the actor core use; nothing
// without a manager or a bar.
#include <string>

#include "game/core/Singleton.h"
#include "platform/engine/Object.h"

namespace VDR {

class ScoreBar;

class ScoreBarManager : public engine::Behaviour {
public:
    engine::Ref<ScoreBar> currentBar;

    static ScoreBarManager* Instance() { return FindSingleton(KeptInstance<ScoreBarManager>()); }

    // A template that does not load, or has no bar, leaves the HUD without one (logged).
    static void SpawnScoreBar(const std::string& templateName);
    static void UpdatePrimaryTeamId(int teamId);
    static void UpdateScores(int primary, int secondary, int max);
    static void UpdateScores(int teamId, float fraction);

private:
    static ScoreBar* Bar();
};

}  // namespace VDR
