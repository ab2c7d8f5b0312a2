#pragma once
// The base of a bot's behaviour states. The AI controller runs at most one, ticking it each frame
// and letting it think at the controller's cadence; each state is a component of its own and keeps
// its fields between activations. The base gives the low-stamina rest and the two destination
// rules shared by the fighting states: approach with a weave and circle near the target, and keep
// a ranged distance on the side away from the enemies.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

class ActorControllerAi;
class ActorData;
class ComponentFinder;

class StateAi : public engine::Component {
public:
    using Vector3 = engine::Vector3;

    float thinkCooldownTimeCoeff = 1;

    engine::Ref<ActorControllerAi> controller;
    engine::Ref<ComponentFinder> componentFinder;
    engine::Ref<engine::Transform> ownTransform;
    float weaveAngle = 0;
    float stepLength = 0;
    Vector3 destination;
    Vector3 alternativeDestination;
    float approachTimer = 0;
    float weavePhase = 0;
    float weaveLastTime = 0;
    float approachDistance = 0;
    float restCheckTimer = 0;
    float restTimeLeft = 0;
    bool resting = false;
    Vector3 interceptPoint;

    virtual bool EndsOnDamage() { return false; }
    virtual bool CanBeInterrupted() { return true; }
    virtual void Init(ComponentFinder& finder) = 0;
    virtual bool CanActivate() = 0;
    virtual void OnEnter() = 0;
    virtual void Tick();
    virtual void Think() = 0;
    virtual void SlowThink() = 0;
    virtual void UpdateTarget() = 0;
    virtual void OnExit() = 0;
    virtual void ComputeDestination(Vector3& destinationOut, Vector3& alternativeOut) = 0;
    void ApproachTarget(const Vector3& targetPoint, const Vector3& alternativePoint, Vector3& destinationOut,
                        Vector3& alternativeOut);
    void FlankAroundCentroid(const Vector3& chasePoint, const Vector3& targetPosition,
                             Vector3& destinationOut, Vector3& alternativeOut);
    virtual bool AllowsAttack() { return true; }

protected:
    // The finder, its AI controller and the controller's transform.
    void BindTo(ComponentFinder& finder);
    ActorControllerAi* Ai() const { return controller.TryGet(); }
    ActorData* OwnData() const;
    Vector3 OwnPosition() const;
    void AdvanceWeave();
    void RepickSide();
};

// Rotates a vector about the vertical axis.
engine::Vector3 RotateYaw(const engine::Vector3& v, float degrees);

}  // namespace VDR
