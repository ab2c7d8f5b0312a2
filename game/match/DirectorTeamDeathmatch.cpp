/*
 * Turns credited kills of player characters into team points on the owner and works out the reward
 * that domination shares. A death passes through OnActorKilled's filters to ScoreTeamPoint in the
 * base, which also tests for the win. The scores then travel in the stream tail.
 */
#include "game/match/DirectorTeamDeathmatch.h"

#include <algorithm>

#include "game/actor/ActorData.h"
#include "game/match/ScoreCounter.h"
#include "game/progress/LightBakingManager.h"
#include "game/progress/PhysicsStaticManager.h"
#include "platform/engine/Fields.h"
#include "platform/multiplayer/NetworkStream.h"

namespace VDR {

// The simple tests come first because CreditsKill records its decision about a death; NPC deaths
// and clients that don't own the view never reach it from here.
void DirectorTeamDeathmatch::OnActorKilled(ActorData& victim, int killerPlayerId) {
    if (gameOver) return;
    if (victim.actorArchetype != ActorArchetype::Player) return;
    if (!OwnsView()) return;
    // The team's point also needs the master to have seen the killer's hit.
    if (!CreditsKill(victim, killerPlayerId) || !SawKillersHit(victim, killerPlayerId)) return;
    ScoreCounter* killer = ScoreCounter::FindByPlayerId(killerPlayerId);
    lastKillerCounter = killer;
    if (!killer) return;
    // Killing a teammate scores nothing. Otherwise 1 - teamId picks the other side: a red victim
    // (0) gives blue (1) the point.
    if (victim.teamId == killer->teamId) return;
    // A kill scores for the victim's opponents.
    if (victim.teamId == 0 || victim.teamId == 1) ScoreTeamPoint(1 - victim.teamId);
}

void DirectorTeamDeathmatch::RefreshScoreBars() {
    RefreshTeamScoreBars();
}

void DirectorTeamDeathmatch::SerializeModeState(multiplayer::NetworkStream& stream, const net::MessageInfo&) {
    SerializeTeamScores(stream);
}

int DirectorTeamDeathmatch::ComputeReward(bool won) {
    const int position = ScoreCounter::MyPositionInTeam();
    const int meanLevel = ScoreCounter::GetAverageLevel();
    // Half the active players, rounded down and capped at 4: 7 players give 3, 10 give 4, and a
    // lone player gives 0 and so no reward.
    const int teamSize =
        std::clamp(static_cast<int>(static_cast<float>(ScoreCounter::activeCount) * 0.5f), 0, 4);
    LightBakingManager* levels = LightBakingManager::Instance();
    const float levelFactor = levels ? levels->GetLevelMultiplier(meanLevel) : 0.0f;
    const float placeFactor = GetFalloffFactor(position, teamSize);
    const float winFactor = won ? 1.0f : 0.5f;
    // With the other multipliers at 1, the second of a team of 4 earns 0.5 * 4 * 5 = 10 for a win
    // and 5 for a loss.
    const float total = winFactor * (levelFactor * (placeFactor * static_cast<float>(teamSize))) *
                        PhysicsStaticManager::GetRemoteMultiplier() * 5.0f;
    return RoundReward(total);
}

void DirectorTeamDeathmatch::PayGameOverReward(bool won) {
    PayCurrency(ComputeReward(won));
}

VDR_DERIVED_COMPONENT(DirectorTeamDeathmatch, Director);

}  // namespace VDR
