#pragma once
// Royal hunt: each team guards a king (actor type 4) that the first owner places on its team's
// king point; the moment a king dies its team loses. No score, no stream tail, no reward.
#include <string>

#include "game/match/Director.h"

namespace VDR {

class DirectorRoyalHunt : public Director {
public:
    static constexpr std::int32_t kKingActorType = 4;

    std::string kingTeamRed = "KingRed";
    std::string kingTeamBlue = "KingBlue";

    void SpawnMissingKings();
    // On the master only; a team without a king point gets no king (logged).
    void SpawnKing(const std::string& templateName, int playerId, int teamId);

    void TakeControl(bool atStart) override;
    void OnActorKilled(ActorData& victim, int killerPlayerId) override;
};

}  // namespace VDR
