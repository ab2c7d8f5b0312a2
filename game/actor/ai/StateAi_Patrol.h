#pragma once
// A bot without a target: it wanders a small circle around where it entered, picking a new point
// every second think, uses support and recovery abilities, and ends once it can see a target.
#include "game/actor/ai/StateAiIdle.h"

namespace VDR {

class StateAi_Patrol : public StateAiIdle {
public:
    Vector3 patrolHome;
    float patrolRadius = 0;

    bool CanActivate() override { return true; }
    void OnEnter() override;
    void Think() override;
    void OnExit() override {}
    void ComputeDestination(Vector3& destinationOut, Vector3& alternativeOut) override;
};

}  // namespace VDR
