#pragma once
// The base of the two states that fight the controller's target (attack and protect). Each frame
// it copies the target and predicts where the target is heading; at a think the weapon choice
// runs while the target has a root, and at a slow think it tries the fighting abilities.
#include <vector>

#include "game/actor/ai/StateAi.h"

namespace VDR {

class StateAiEngaging : public StateAi {
public:
    engine::Ref<ActorData> engagedTarget;
    engine::Ref<engine::Transform> engagedTargetRoot;
    float rangeToTarget = 0;
    Vector3 trackedVelocity;
    Vector3 trackedPosition;
    std::vector<int> abilityKinds;

    StateAiEngaging();
    void Init(ComponentFinder& finder) override;
    void OnEnter() override;
    void SlowThink() override;
    void UpdateTarget() override;
    void OnExit() override;

protected:
    // The frame's start: the base tick, then the controller's target copied. Returns the target's
    // root, or null when there is none (nothing else is led that frame).
    engine::Transform* CopyTarget();
    // One frame of following the target standing at `p`: `rangeToTarget` is the distance to it
    // less `reachOffset`, `trackedVelocity` its motion since the last frame, and the intercept
    // point leads it by `leadWeight` of the time the bot needs to get there, level with it.
    void LeadTarget(const Vector3& p, float reachOffset, float leadWeight);
    // The target's position, or `fallback` when it has no root.
    Vector3 TargetPositionOr(const Vector3& fallback) const;
    bool FightsAtRange() const;
};

}  // namespace VDR
