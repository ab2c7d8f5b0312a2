#pragma once
// A bot just hurt that is badly hurt or outmatched runs from the enemies near it for up to 7 s,
// swerving, with a spawn point in its direction of flight as the fall-back destination.
#include <vector>

#include "game/actor/ai/StateAiDisengaged.h"

namespace VDR {

class SpawnPoint;

class StateAi_Retreat : public StateAiDisengaged {
public:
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
    bool CanActivate() override;
    void OnEnter() override;
    void Think() override;
    void SlowThink() override;
    void OnExit() override { refugeSpawnPoint.Reset(); }
    void ComputeDestination(Vector3& destinationOut, Vector3& alternativeOut) override;
    bool ShouldRetreat();
};

}  // namespace VDR
