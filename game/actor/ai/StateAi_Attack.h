#pragma once
// A bot engaging its target: it predicts where the target is heading, sprints while the target is
// in reach, closes in (melee) or keeps a flank at part of its weapon range (ranged), keeps its last
// destination for four thinks after losing reach, goes straight (melee) at a target standing on a
// step the mesh does not join, walks off a patch of mesh that leads nowhere towards its target, and
// ends when the controller has no target.
#include "game/actor/ai/StateAiEngaging.h"
#include "platform/engine/nav/NavMesh.h"

namespace VDR {

class StateAi_Attack : public StateAiEngaging {
public:
    bool inReach = false;
    int holdThinks = 0;

    bool CanActivate() override { return true; }
    void OnEnter() override;
    void Tick() override;
    void Think() override;
    void ComputeDestination(Vector3& destinationOut, Vector3& alternativeOut) override;

private:
    bool CrossStepToTarget(const ActorData& target);
    void StepOffIsland(const ActorData& target);
    void GoStraightAt(const Vector3& at);
    engine::NavMeshPath stepProbe_;
};

}  // namespace VDR
