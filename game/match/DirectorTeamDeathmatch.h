#pragma once
// Team deathmatch: red (0) and blue (1); a player character killed by someone of another team
// gives the other side a point, and the first side at the room's maximum wins. The owner counts
// and streams the two scores after the director's head; the others show what the stream brings.
#include "game/match/Director.h"

namespace VDR {

class ScoreCounter;

class DirectorTeamDeathmatch : public Director {
public:
    engine::Ref<ScoreCounter> lastKillerCounter;

    // The local player's reward: by result, place in the team, team size (up to 4) and mean level.
    static int ComputeReward(bool won);

    void SerializeModeState(multiplayer::NetworkStream& stream, const net::MessageInfo& info) override;
    void OnActorKilled(ActorData& victim, int killerPlayerId) override;
    void RefreshScoreBars() override;
    void PayGameOverReward(bool won) override;
};

}  // namespace VDR
