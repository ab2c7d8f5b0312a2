/*
 * Ends a free-for-all match from the players-changed event. Each event runs CheckForWinner, which
 * refreshes the local kill display on every client and then, on the owner alone, compares the
 * counters with the room's maximum and hands a winner to DeclareGameOver in the base. The reward
 * hook works out a payout from the local player's standing at that moment, so it reads the score
 * counters and keeps no score here.
 */
#include "game/match/DirectorDeathmatch.h"

#include <algorithm>

#include "game/core/EventsManager.h"
#include "game/core/MatchHud.h"
#include "game/core/Session.h"
#include "game/match/ScoreCounter.h"
#include "game/progress/LightBakingManager.h"
#include "game/progress/PhysicsStaticManager.h"
#include "platform/engine/Fields.h"

namespace VDR {

void DirectorDeathmatch::SubscribeEvents() {
    Director::SubscribeEvents();
    EventsManager::AddPlayersChangedListener({this, &DirectorDeathmatch::CheckForWinner});
}

// Has to name the same object and method as SubscribeEvents, since that pair is what identifies
// the listener to remove.
void DirectorDeathmatch::UnsubscribeEvents() {
    Director::UnsubscribeEvents();
    EventsManager::RemovePlayersChangedListener({this, &DirectorDeathmatch::CheckForWinner});
}

void DirectorDeathmatch::RefreshScoreBars() {
    if (ScoreCounter* mine = ScoreCounter::FindByPlayerId(Session::LocalPlayerId()))
        MatchHud::UpdateScores(mine->kills, 0, GetMaxGameScore());
}

// The display is refreshed before the ownership test, so clients that don't own the view still see
// their kills move. Once gameOver is set, neither the display nor the result changes.
void DirectorDeathmatch::CheckForWinner() {
    if (gameOver) return;
    RefreshScoreBars();
    if (!OwnsView()) return;
    // Every counter is looked at; the first declaration wins, the rest are ignored.
    // A copy, as a declaration may change the list; its room is kept for the next check (a check
    // within this one makes its own).
    std::vector<engine::Ref<ScoreCounter>> counters = std::move(countersScratch_);
    counters.assign(ScoreCounter::allCounters.begin(), ScoreCounter::allCounters.end());
    for (const auto& ref : counters) {
        ScoreCounter* counter = ref.TryGet();
        if (!counter) continue;
        // The loop runs on after a declaration, so this ends up as the last live counter in the
        // list, not necessarily the winner's.
        checkedCounter = counter;
        if (counter->kills >= GetMaxGameScore()) DeclareGameOver(true, counter->teamId);
    }
    counters.clear();
    countersScratch_ = std::move(counters);
}

int DirectorDeathmatch::ComputeReward() {
    const int position = ScoreCounter::MyPositionPersonal();
    const int meanLevel = ScoreCounter::GetAverageLevel();
    const int fieldSize = std::clamp(ScoreCounter::activeCount, 0, 4);
    LightBakingManager* levels = LightBakingManager::Instance();
    const float levelFactor = levels ? levels->GetLevelMultiplier(meanLevel) : 0.0f;
    // With level and remote multipliers of 1, the second of 3 players gets 0.5 * 3 * 5 = 7.5,
    // rounded up to 10. The second of only 2 has a place factor of 0 and gets nothing.
    const float placeFactor = GetFalloffFactor(position, fieldSize);
    const float total = levelFactor * (placeFactor * static_cast<float>(fieldSize)) *
                        PhysicsStaticManager::GetRemoteMultiplier() * 5.0f;
    return RoundReward(total);
}

void DirectorDeathmatch::PayGameOverReward(bool /*won*/) {
    PayCurrency(ComputeReward());
}

VDR_DERIVED_COMPONENT(DirectorDeathmatch, Director);

}  // namespace VDR
