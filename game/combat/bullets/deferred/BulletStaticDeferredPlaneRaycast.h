#pragma once
// A deferred strike over a flat fan in front of the bullet: every actor within range whose
// receiver lies inside the fan and whose own body is the first thing a ray towards it meets
// takes one hit.
#include "game/combat/bullets/deferred/BulletStaticDeferred.h"

namespace VDR {

class BulletStaticDeferredPlaneRaycast : public BulletStaticDeferred {
public:
    // ---- template values ----
    // Full opening across the forward-right plane; half of it out of that plane.
    float ark = 30;

    // ---- working values ----
    Vector3 targetDirection;
    Vector3 targetDirectionVertical;

    void DeferredAction() override;
    std::string ConfigProblem() const override;
    // Whether a direction from the bullet lies inside the fan of its current pose.
    bool InFan(const Vector3& direction);
};

}  // namespace VDR
