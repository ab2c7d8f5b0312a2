#pragma once
// The HUD's place for the match's score bar: the director spawns the mode's bar, and the
// directors, the game manager and the actor core push values through the static calls, which do
// nothing without a manager or before it has a bar.
#include <string>

#include "game/core/Singleton.h"
#include "platform/engine/Object.h"

namespace VDR {

class ScoreBar;

class ScoreBarManager : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> scoreBarParent;  // the manager's own object when unset
    engine::Ref<ScoreBar> currentBar;

    static ScoreBarManager* Instance() { return FindSingleton(KeptInstance<ScoreBarManager>()); }

    // A template that does not load, or has no bar, leaves the HUD without a bar to push to
    // (logged); a second spawn leaves the first bar in place and only the new one takes values.
    static void SpawnScoreBar(const std::string& templateName);
    static void UpdatePrimaryTeamId(int teamId);
    static void UpdateScores(int primary, int secondary, int max);
    static void UpdateScores(int teamId, float fraction);

    void Awake() override { KeptInstance<ScoreBarManager>() = this; }
    void OnDisable() override {
        if (KeptInstance<ScoreBarManager>().TryGet() == this) KeptInstance<ScoreBarManager>().Reset();
    }

private:
    static ScoreBar* Bar();
};

}  // namespace VDR
