#pragma once
// A deferred strike from above: when the active time is up, the actors in a capsule (at most five)
// that no wall shelters along the fall direction take one hit each.
#include "game/combat/bullets/deferred/BulletStaticDeferred.h"

namespace VDR {

class BulletStaticDefferredRain : public BulletStaticDeferred {
public:
    static constexpr int kQuerySlots = 5;
    // How far above a target the fall plane's ray looks for a roof.
    static constexpr float kRoofRayLength = 100;

    // ---- template values ----
    float overlapCapsuleRadius = 0;
    engine::Ref<engine::Transform> overlapCapsulePoint0;
    engine::Ref<engine::Transform> overlapCapsulePoint1;
    // Its forward axis is the fall direction; the fall plane passes through it.
    engine::Ref<engine::Transform> raycastPoint;

    void DeferredAction() override;
    std::string ConfigProblem() const override;
};

}  // namespace VDR
