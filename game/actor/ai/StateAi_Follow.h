#pragma once
// A bot keeping with its group while no target is in reach: it heads for its ordered scene point,
// its own king point, a slot in its leader's formation or a spot 2 to 4 m around the leader,
// re-planning every second think, and never sprints.
#include "game/actor/ai/StateAiIdle.h"

namespace VDR {

class ActorFormationManager;

class StateAi_Follow : public StateAiIdle {
public:
    engine::Ref<ActorData> followedActor;
    engine::Ref<engine::Transform> followAnchor;
    bool anchorIsFormationSlot = false;
    Vector3 anchorPosition;
    bool useFallbackPoint = false;
    engine::Ref<ActorFormationManager> formationManager;

    bool CanActivate() override;
    void Think() override;
    void OnExit() override { followAnchor.Reset(); }
    void ComputeDestination(Vector3& destinationOut, Vector3& alternativeOut) override;
    bool FindFollowAnchor();
};

}  // namespace VDR
