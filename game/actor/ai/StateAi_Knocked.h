#pragma once
// A knocked-down bot: it drops its target, calls the nearest able ally within 15 m to revive it and
// crawls to it (waiting once their bodies are 1.5 m apart), else crawls away from the enemies.
#include "game/actor/ai/StateAiDisengaged.h"

namespace engine {
class Collider;
}

namespace VDR {

class StateAi_Knocked : public StateAiDisengaged {
public:
    engine::Ref<ActorData> reviver;
    float reviverSearchRadius = 15;
    engine::Ref<ActorData> bestCandidate;
    engine::Ref<ActorData> candidate;
    engine::Ref<engine::Collider> candidateCollider;
    Vector3 crawlOffset;

    bool CanActivate() override;
    void Tick() override;
    void Think() override;
    void ComputeDestination(Vector3& destinationOut, Vector3& alternativeOut) override;
    ActorData* FindReviver();
};

}  // namespace VDR
