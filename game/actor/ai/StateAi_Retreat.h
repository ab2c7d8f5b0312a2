#pragma once
// A bot just hurt that is badly hurt or outmatched runs from the enemies near it for up to 7 s,
// swerving, with a spawn point in its direction of flight as the fall-back destination.
#include <vector>

#include "game/actor/ai/StateAi.h"

namespace VDR {

class SpawnPoint;

class StateAi_Retreat : public StateAi {
public:
    engine::Ref<ActorData> ownData;
    float maxRetreatTime = 7;
    float retreatStartTime = 0;
    float alliedPower = 0;
    float hostilePower = 0;
    Vector3 fleeVector;
    engine::Ref<engine::Transform> refugeSpawnPoint;
    Vector3 refugePosition;
    engine::Ref<engine::Transform> bestSpawnPoint;
    float bestAngle = 360;
    std::vector<int> abilityKinds;

    StateAi_Retreat();
    bool CanBeInterrupted() override { return false; }
    void Init(ComponentFinder& finder) override;
    bool CanActivate() override;
    void OnEnter() override;
    void Tick() override {}
    void Think() override;
    void SlowThink() override;
    void UpdateTarget() override {}
    void OnExit() override { refugeSpawnPoint.Reset(); }
    void ComputeDestination(Vector3& destinationOut, Vector3& alternativeOut) override;
    bool ShouldRetreat();
};

}  // namespace VDR
