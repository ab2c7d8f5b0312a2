#pragma once
// A deferred strike along a capsule from a near end in the template to a far end the launch
// places at the shot's range: every actor in it whose receiver the bullet can see past walls and
// other teams' barriers takes one hit. AI targets on the path are warned at launch.
#include "game/combat/bullets/deferred/BulletStaticDeferred.h"

namespace VDR {

class BulletStaticDeferredCapsuleRaycast : public BulletStaticDeferred {
public:
    // ---- template values ----
    engine::Ref<engine::Transform> overlapCapsulePoint_0;
    engine::Ref<engine::Transform> overlapCapsulePoint_1;
    float overlapCapsuleRadius = 1;

    void OnLaunchedHook() override;
    void DeferredAction() override;
    std::string ConfigProblem() const override;
};

// The radius check of the capsule templates.
std::string CapsuleRadiusProblem(const char* owner, float radius);

}  // namespace VDR
