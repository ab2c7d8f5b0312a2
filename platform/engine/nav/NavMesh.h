#pragma once
// The navigation mesh: built once per scene from its static geometry (walkable surfaces by slope,
// the rest as obstacles), with off-mesh links and carved obstacles; answers paths, samples, rays
// and edge distances. Areas 0..15 (0 walkable, 1 not walkable, 2 jump); an area mask has one bit
// per area.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/Vector3.h"

namespace engine {

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

class NavMeshPath {
public:
    // Paths are kept by their walkers and asked again in play: room for a path across an arena
    // comes with the path, so asking allocates nothing.
    NavMeshPath() { corners.reserve(kCornersReserved); }
    static constexpr size_t kCornersReserved = 32;
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    void ClearCorners() { corners.clear(); }
};

struct NavMeshHit {
    Vector3 position;
    Vector3 normal;
    float distance = 0;
    int mask = 0;  // area bit of the polygon found
    bool hit = false;
};

struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.f;
    float agentClimb = 0.75f;  // highest step walked up
    float agentSlope = 45.f;   // steepest walkable slope, degrees
    float cellSize = 0;        // voxel width; 0 = a third of the radius
    float cellHeight = 0;      // voxel height; 0 = half the cell size
    int tileSize = 64;         // voxels per tile side
    int layerMask = -1;        // BuildFromPhysics: the collider layers that make the mesh
    int maxObstacles = 256;
};

// World-space triangles of one piece of static geometry and the area it gives.
struct NavMeshBuildSource {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    int area = 0;
};

// A link between two points of the mesh that paths may cross (a jump over a gap).
struct NavMeshLinkData {
    Vector3 startPosition, endPosition;
    bool bidirectional = true;
    int area = 2;
};

class NavMesh {
public:
    static constexpr int AllAreas = -1;
    static constexpr int WalkableArea = 0, NotWalkableArea = 1, JumpArea = 2, MaxAreas = 16;

    // Replaces the scene's mesh. With a cache key (the scene's name) a later build of the same
    // key and the same inputs reuses the first one's work. False (and an error logged) when the
    // inputs are unusable; the previous mesh is then gone.
    static bool Build(const NavMeshBuildSettings& settings, const std::vector<NavMeshBuildSource>& sources,
                      const std::vector<NavMeshLinkData>& links = {}, std::string_view cacheKey = {});
    // The same from the scene: enabled static (body-less) non-trigger colliders on the settings'
    // layers, areas from NavMeshModifier, links from enabled NavMeshLink components.
    static bool BuildFromPhysics(const NavMeshBuildSettings& settings, std::string_view cacheKey = {});
    static std::vector<NavMeshBuildSource> CollectSources(const NavMeshBuildSettings& settings);
    static void Clear();
    static bool isBuilt();
    // Whether the last successful build reused a cached one (a reloaded scene).
    static bool lastBuildFromCache();
    static const NavMeshBuildSettings& settings();

    // True when a complete or partial path was found; `path` gets the corners and the status.
    static bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path);
    // The nearest mesh point within maxDistance, with the surface normal there.
    static bool SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance, int areaMask);
    // Walks the mesh surface from source towards target; true when an edge stops it first.
    static bool Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int areaMask);
    // The nearest boundary edge of the mesh around source.
    static bool FindClosestEdge(const Vector3& source, NavMeshHit& hit, int areaMask);

    // "Walkable", "Not Walkable", "Jump" or a name set by the game; -1 for an unknown name.
    static int GetAreaFromName(std::string_view name);
    static void SetAreaName(int area, std::string name);
};

}  // namespace engine
