/*
 * Runs sphere and capsule overlaps through one shared step, Keep, which replaces the previous
 * result and returns how many colliders were kept.
 */
#include "game/combat/bullets/area/AreaQuery.h"

#include <algorithm>

#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

int AreaQuery::Keep(int found) {
    // Keeps the copy within the slots whatever the query reports. Slots from `count` on may still
    // hold an earlier query's colliders.
    count = std::clamp(found, 0, static_cast<int>(colliders.size()));
    for (int i = 0; i < count; ++i)
        colliders[static_cast<size_t>(i)] = GameUtils::colliderBuffer[static_cast<size_t>(i)];
    return count;
}

int AreaQuery::Sphere(const engine::Vector3& center, float radius, int layerMask) {
    return Keep(engine::Physics::OverlapSphereNonAlloc(center, radius, GameUtils::colliderBuffer, layerMask));
}

int AreaQuery::Capsule(const engine::Vector3& start, const engine::Vector3& end, float radius,
                       int layerMask) {
    return Keep(
        engine::Physics::OverlapCapsuleNonAlloc(start, end, radius, GameUtils::colliderBuffer, layerMask));
}

}  // namespace VDR
