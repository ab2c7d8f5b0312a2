#pragma once
// A bot keeping with its group while no target is in reach: it heads for its ordered scene point,
// its own king point, a slot in its leader's formation or a spot 2 to 4 m around the leader,
// re-planning every second think, and never sprints.
#include <vector>

#include "game/actor/ai/StateAi.h"

namespace VDR {

class ActorFormationManager;

class StateAi_Follow : public StateAi {
public:
    engine::Ref<ActorData> followedActor;
    engine::Ref<engine::Transform> followAnchor;
    bool anchorIsFormationSlot = false;
    Vector3 anchorPosition;
    bool skipNextThink = false;
    bool useFallbackPoint = false;
    std::vector<int> abilityKinds;
    engine::Ref<ActorFormationManager> formationManager;

    StateAi_Follow();
    void Init(ComponentFinder& finder) override { BindTo(finder); }
    bool CanActivate() override;
    void OnEnter() override;
    void Think() override;
    void SlowThink() override;
    void UpdateTarget() override {}
    void OnExit() override { followAnchor.Reset(); }
    void ComputeDestination(Vector3& destinationOut, Vector3& alternativeOut) override;
    bool FindFollowAnchor();
};

}  // namespace VDR
