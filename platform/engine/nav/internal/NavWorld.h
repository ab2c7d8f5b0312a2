#pragma once
// Hooks between the navigation components and the mesh. Internal to the nav folder.
namespace engine {
class NavMeshObstacle;
}

namespace engine::detail::nav {

void RegisterObstacle(NavMeshObstacle* o);
void UnregisterObstacle(NavMeshObstacle* o);
// Cuts, moves or removes obstacles so the mesh matches them (cheap when nothing changed).
void SyncObstacles();

}  // namespace engine::detail::nav
