#pragma once
// Deathmatch: everyone for themselves; the first whose kills reach the room's maximum wins. The
// counters count the kills; this director watches them on every players-changed event, shows the
// local player's kills and pays each client's player by place at game over.
#include <vector>

#include "game/match/Director.h"

namespace VDR {

class ScoreCounter;

class DirectorDeathmatch : public Director {
public:
    engine::Ref<ScoreCounter> checkedCounter;  // the counter the win test last examined

    void CheckForWinner();
    // The reward of the local player: by place among the active counters, their number (up to 4)
    // and mean level; a multiple of 5, or 0.
    static int ComputeReward();

    void UnsubscribeEvents() override;
    void RefreshScoreBars() override;
    void SubscribeEvents() override;
    void PayGameOverReward(bool won) override;

private:
    std::vector<engine::Ref<ScoreCounter>> countersScratch_;
};

}  // namespace VDR
