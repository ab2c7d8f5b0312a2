#pragma once
// Domination: red and blue hold capture points. The owner places one point on each of the
// scene's conquest points at the start, adds a team point for every held-point report of a
// point's scoring tick, and the first side at the room's maximum wins. The scores stream after
// the director's head; the bot conductor runs while this client drives the director.
#include <string>

#include "game/match/Director.h"

namespace VDR {

class DominationBotsConductor;

class DirectorDomination : public Director {
public:
    std::string conquestPointPrefab = "DominationPoint";
    engine::Ref<DominationBotsConductor> conquestBotsConductor;

    void PlaceCapturePoints();

    void SerializeModeState(multiplayer::NetworkStream& stream, const net::MessageInfo& info) override;
    void StopUpdating() override;
    void TakeControl(bool atStart) override;
    void Tick() override;
    void ReleaseControl() override;
    void OnDominationPointChanged(int teamId, int amount) override;
    void RefreshScoreBars() override;
    void PayGameOverReward(bool won) override;
};

}  // namespace VDR
