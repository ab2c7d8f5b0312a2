#pragma once
// A bot guarding a post (its ordered scene point, its own king point, or the leader it belongs to,
// in a formation slot when one is free) and fighting the visible target near it: ranged bots keep
// to the guarded side inside the guard radius, melee bots charge only a target that threatens the
// post and otherwise wait between it and the target.
#include "game/actor/ai/StateAiEngaging.h"

namespace engine {
class BoxCollider;
}

namespace VDR {

class ScenePoint;

class StateAi_Protect : public StateAiEngaging {
public:
    engine::Ref<engine::Transform> guardTransform;
    Vector3 guardPosition;
    bool guardIsSlot = false;
    engine::Ref<engine::BoxCollider> guardArea;
    bool hasGuardPost = false;
    bool targetInSight = false;
    float guardWeavePhase = 0;

    void Init(ComponentFinder& finder) override;
    bool CanActivate() override;
    void Tick() override;
    void Think() override;
    void OnExit() override;
    void ComputeDestination(Vector3& destinationOut, Vector3& alternativeOut) override;
    bool AllowsAttack() override;
    bool FindGuardPost();

private:
    bool TakeScenePoint(ScenePoint& point);
};

// A marker: a bot that carries it protects as any other.
class StateAi_Protect_Stationary : public engine::Component {};

}  // namespace VDR
