/*
 * Hands the obstacle to the navigation world when it is enabled and withdraws it when it is
 * disabled or destroyed; nothing here cuts the mesh itself.
 */
#include "platform/engine/nav/NavMeshObstacle.h"

#include "platform/engine/Fields.h"
#include "platform/engine/nav/internal/NavWorld.h"

namespace engine {

void NavMeshObstacle::OnEnable() {
    detail::nav::RegisterObstacle(this);
}
void NavMeshObstacle::OnDisable() {
    detail::nav::UnregisterObstacle(this);
}
void NavMeshObstacle::OnDestroy() {
    detail::nav::UnregisterObstacle(this);
}

VDR_COMPONENT(NavMeshObstacle, shape, center, size, radius, height, carving);

// Covers the enum's two values, Capsule 0 and Box 1.
VDR_FIELD_RANGE(NavMeshObstacle, shape, 0, 1);
VDR_FIELD_RANGE(NavMeshObstacle, radius, 0, 1000);
VDR_FIELD_RANGE(NavMeshObstacle, height, 0, 1000);

}  // namespace engine
