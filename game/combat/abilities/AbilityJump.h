#pragma once
// The leap: at the fire the actor leaps forward and up at 30 degrees with jumpSpeed, after its
// own full-body action. The leap is made only on the client that controls the actor; the others
// see it through the replicated movement.
#include "game/combat/abilities/Ability.h"

namespace VDR {

class AbilityJump : public Ability {
public:
    float jumpSpeed = 0;
    int jumpAnimationIndex = 0;

    void Fire() override;
    void BeginAction() override;
    void Tick() override { Ability::Tick(); }

    // forward x cos 30 + up x sin 30, times the speed.
    static engine::Vector3 LeapVelocity(const engine::Transform& node, float speed);
};

}  // namespace VDR
