#pragma once
// The melee hit volume that strikes every actor whose hit boxes overlap one capsule, up to
// maxTargets, each once per Strike. With pointFromClosestRay a short ray picks each hit point and
// limits the reach to 5 units.
#include <cstdint>
#include <vector>

#include "game/combat/bullets/melee/BulletMelee.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace VDR {

class BulletMeleeSimple : public BulletMelee {
public:
    static constexpr float kClosestRayLength = 5.0f;

    // The overlap list is kept across strikes, with room from the start for a crowd.
    BulletMeleeSimple() { overlapResults.reserve(16); }

    bool pointFromClosestRay = false;
    engine::Ref<engine::Transform> capsuleStart;
    engine::Ref<engine::Transform> capsuleEnd;
    float capsuleRadius = 0.5f;
    std::int32_t maxTargets = 5;

    std::vector<engine::Ref<engine::Collider>> overlapResults;
    float damageFactor = 1.0f;

    using BulletMelee::Strike;
    void Strike() override;
};

}  // namespace VDR
