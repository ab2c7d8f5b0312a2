// Navigation on small scenes built from physics colliders: paths round walls, up ramps, across
// jump links and round carved obstacles; samples, rays and edges.
#include <gtest/gtest.h>

#include "tests/support/EngineTest.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/nav/NavMesh.h"
#include "platform/engine/nav/NavMeshAgent.h"
#include "platform/engine/nav/NavMeshLink.h"
#include "platform/engine/nav/NavMeshModifier.h"
#include "platform/engine/nav/NavMeshObstacle.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/system/Debug.h"

namespace {

using namespace engine;

// Gives the tests a scene builder, a path query and a clearance check. SetUp and TearDown just
// forward to EngineTest.
class NavMeshScenes : public enginetest::EngineTest {
protected:
    void SetUp() override { EngineTest::SetUp(); }
    void TearDown() override { EngineTest::TearDown(); }
    // The position is the box's centre, so a floor at y = -0.5 with height 1 has its top at y = 0.
    // An area of -1 adds no modifier, which keeps 0 usable as a real area number.
    static GameObject* Box(const std::string& name, const Vector3& pos, const Vector3& size, int area = -1) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<BoxCollider>()->SetSize(size);
        if (area >= 0) go->AddComponent<NavMeshModifier>()->area = area;
        return go;
    }
    static NavMeshPath Path(const Vector3& a, const Vector3& b, int mask = NavMesh::AllAreas) {
        NavMeshPath p;
        // The return value is dropped because callers read the outcome from the path's status.
        NavMesh::CalculatePath(a, b, mask, p);
        return p;
    }
    // Whether any point of the path's segments comes within `margin` of the box footprint.
    static bool Touches(const NavMeshPath& p, float minX, float maxX, float minZ, float maxZ, float margin) {
        // Starts at 1 to pair each corner with the one before it. A path of fewer than two corners
        // returns false, so callers also check its status or corner count.
        for (size_t i = 1; i < p.corners.size(); ++i)
            for (int k = 0; k <= 100; ++k) {
                // Samples 101 points along the segment and compares x and z alone, so height plays
                // no part.
                Vector3 q = Vector3::Lerp(p.corners[i - 1], p.corners[i], k / 100.f);
                if (q.x > minX - margin && q.x < maxX + margin && q.z > minZ - margin && q.z < maxZ + margin)
                    return true;
            }
        return false;
    }
};

TEST_F(NavMeshScenes, PathsGoRoundWallsAndUpRamps) {
    Box("floor", {0, -0.5f, 0}, {40, 1, 40});
    // Spans z from -10 to 10 on a floor reaching 20 either way, which leaves a way round both
    // ends.
    Box("wall", {0, 1.5f, 0}, {0.5f, 3, 20});
    Box("platform", {17.5f, 1, 0}, {5, 2, 10});
    auto* ramp = GameObject::Create("ramp")->AddComponent<MeshCollider>();
    auto mesh = std::make_shared<CollisionMesh>();
    // Rises from y = 0 at x = 10 to y = 2 at x = 15, where the platform's top begins. The winding
    // in the next line makes both triangles face upwards.
    mesh->vertices = {{10, 0, -4}, {10, 0, 4}, {15, 2, -4}, {15, 2, 4}};
    mesh->triangles = {0, 1, 2, 1, 3, 2};
    ramp->SetSharedMesh(mesh);
    ASSERT_TRUE(NavMesh::BuildFromPhysics({}));

    NavMeshPath round = Path({-5, 0, 0}, {5, 0, 0});
    EXPECT_EQ(round.status, NavMeshPathStatus::PathComplete);
    // Start, end and at least one turn between them.
    ASSERT_GE(round.corners.size(), 3u);
    EXPECT_NEAR((round.corners.front() - Vector3(-5, 0, 0)).magnitude(), 0, 0.2f);
    EXPECT_NEAR((round.corners.back() - Vector3(5, 0, 0)).magnitude(), 0, 0.2f);
    // The margin is under the half metre that the mesh keeps from walls, which leaves room for the
    // voxel grid's rounding.
    EXPECT_FALSE(Touches(round, -0.25f, 0.25f, -10, 10, 0.3f));

    // Starts beside the ramp at z = 6, outside its width of -4 to 4, so the path has to come round
    // to the low end.
    NavMeshPath up = Path({5, 0, 6}, {17.5f, 2, 0});
    EXPECT_EQ(up.status, NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(up.corners.back().y, 2, 0.2f);

    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({12.5f, 1.5f, 0}, hit, 1, NavMesh::AllAreas));
    // Halfway along the ramp the surface is at y = 1, half a metre below the query point.
    EXPECT_NEAR(hit.position.y, 1, 0.15f);
    // The slope rises 2 over 5, so its normal is {-2, 5, 0} scaled to unit length, with x about
    // -0.37.
    EXPECT_NEAR(hit.normal.x, Vector3(-2, 5, 0).normalized().x, 0.05f);
    EXPECT_EQ(hit.mask, 1 << NavMesh::WalkableArea);

    // The wall stops a ray along the surface; the nearest edge is the wall's, one radius off it.
    ASSERT_TRUE(NavMesh::Raycast({-5, 0, 0}, {5, 0, 0}, hit, NavMesh::AllAreas));
    // The wall's face is at -0.25 and the mesh ends half a metre before it. The normal points back
    // towards the start of the ray.
    EXPECT_NEAR(hit.position.x, -0.75f, 0.25f);
    EXPECT_NEAR(hit.normal.x, -1, 0.05f);
    // False means the ray reached its end without being blocked.
    EXPECT_FALSE(NavMesh::Raycast({-5, 0, 0}, {-5, 0, 8}, hit, NavMesh::AllAreas));
    ASSERT_TRUE(NavMesh::FindClosestEdge({-2, 0, 0}, hit, NavMesh::AllAreas));
    // From x = -2 to the edge at -0.75 is 1.25.
    EXPECT_NEAR(hit.distance, 1.25f, 0.25f);
    EXPECT_NEAR(hit.normal.x, -1, 0.05f);
}

TEST_F(NavMeshScenes, SamplesFindTheSurfaceWithinTheirReach) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    ASSERT_TRUE(NavMesh::BuildFromPhysics({}));
    struct Case {
        // The last two rows bracket the mesh's edge: the floor ends at x = 10 and the mesh at
        // about 9.5, so from 12 a reach of 2.6 finds it and 2.4 does not. The third row starts
        // below the surface and must still find it.
        Vector3 point;
        float reach;
        bool found;
    } cases[] = {{{0, 0.5f, 0}, 1, true}, {{0, 0.5f, 0}, 0.4f, false}, {{3, -0.3f, 2}, 0.5f, true},
                 {{0, 3, 0}, 1, false},   {{12, 0, 0}, 2.6f, true},    {{12, 0, 0}, 2.4f, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.point.ToString() + " within " + std::to_string(c.reach));
        NavMeshHit hit;
        ASSERT_EQ(NavMesh::SamplePosition(c.point, hit, c.reach, NavMesh::AllAreas), c.found);
        // The flag in the hit has to agree with the return value, on a miss as well.
        EXPECT_EQ(hit.hit, c.found);
        if (!c.found) continue;
        EXPECT_NEAR(hit.position.y, 0, 0.15f);
        EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
        EXPECT_NEAR(hit.distance, (hit.position - c.point).magnitude(), 1e-4f);
    }
}

TEST_F(NavMeshScenes, JumpLinksJoinSeparatePlatforms) {
    // The left floor ends at x = -1 and the right one starts at x = 1, leaving a two metre gap.
    Box("left", {-6, -0.5f, 0}, {10, 1, 10});
    Box("right", {6, -0.5f, 0}, {10, 1, 10});
    ASSERT_TRUE(NavMesh::BuildFromPhysics({}));
    NavMeshPath p = Path({-8, 0, 0}, {8, 0, 0});
    EXPECT_EQ(p.status, NavMeshPathStatus::PathPartial);
    // A partial path stops on the near side, short of the gap.
    EXPECT_LT(p.corners.back().x, -1);

    auto* link = GameObject::Create("jump")->AddComponent<NavMeshLink>();
    link->startPoint = {-2, 0, 0};
    link->endPoint = {2, 0, 0};
    ASSERT_TRUE(NavMesh::BuildFromPhysics({}));
    p = Path({-8, 0, 0}, {8, 0, 0});
    EXPECT_EQ(p.status, NavMeshPathStatus::PathComplete);
    // A complete status alone would not show the route, so a corner near both link ends is
    // required as well.
    bool crossesStart = false, crossesEnd = false;
    for (auto& c : p.corners) {
        crossesStart |= (c - Vector3(-2, 0, 0)).magnitude() < 0.3f;
        crossesEnd |= (c - Vector3(2, 0, 0)).magnitude() < 0.3f;
    }
    EXPECT_TRUE(crossesStart && crossesEnd);
    EXPECT_EQ(Path({8, 0, 0}, {-8, 0, 0}).status, NavMeshPathStatus::PathComplete);  // both ways
    // With the jump area's bit cleared the link cannot be used, and the path is partial again.
    EXPECT_EQ(Path({-8, 0, 0}, {8, 0, 0}, ~(1 << NavMesh::JumpArea)).status, NavMeshPathStatus::PathPartial);
}

TEST_F(NavMeshScenes, CarvedObstaclesChangeLaterPaths) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    ASSERT_TRUE(NavMesh::BuildFromPhysics({}));
    // Two corners mean a straight line; later checks use more than two as the sign of a detour.
    ASSERT_EQ(Path({-8, 0, 0}, {8, 0, 0}).corners.size(), 2u);

    GameObject* go = GameObject::Create("obstacle");
    auto* ob = go->AddComponent<NavMeshObstacle>();
    ob->size = {2, 2, 8};
    EXPECT_EQ(Path({-8, 0, 0}, {8, 0, 0}).corners.size(), 2u);  // not carving: no cut
    // No rebuild follows this or the later changes to the obstacle: the next path query must
    // already reflect them.
    ob->carving = true;
    NavMeshPath round = Path({-8, 0, 0}, {8, 0, 0});
    EXPECT_EQ(round.status, NavMeshPathStatus::PathComplete);
    EXPECT_GT(round.corners.size(), 2u);
    EXPECT_FALSE(Touches(round, -1, 1, -4, 4, 0.3f));

    // The obstacle now covers z from 3 to 11, while the path runs along z = 0.
    go->transform()->SetPosition({0, 0, 7});  // moved clear of the line
    EXPECT_EQ(Path({-8, 0, 0}, {8, 0, 0}).corners.size(), 2u);

    // Turned 45 degrees: a line alongside it, two metres off its axis, stays clear.
    go->transform()->SetPositionAndRotation({0, 0, 0}, Quaternion::Euler(0, 45, 0));
    ob->size = {1, 2, 10};
    // Runs parallel to the turned box, 2 m from its axis, where half its width plus the half metre
    // clearance takes up 1. Cutting the box's axis-aligned bounds instead would block this line.
    EXPECT_EQ(Path({-3.54f, 0, -6.36f}, {6.36f, 0, 3.54f}).corners.size(), 2u);
    // Passes through the origin, and so through the box.
    EXPECT_GT(Path({-6, 0, 2}, {6, 0, -2}).corners.size(), 2u);

    ob->SetEnabled(false);
    EXPECT_EQ(Path({-6, 0, 2}, {6, 0, -2}).corners.size(), 2u);
    ob->SetEnabled(true);
    EXPECT_GT(Path({-6, 0, 2}, {6, 0, -2}).corners.size(), 2u);
    // A rebuilt mesh keeps the cuts of enabled obstacles.
    ASSERT_TRUE(NavMesh::BuildFromPhysics({}));
    EXPECT_GT(Path({-6, 0, 2}, {6, 0, -2}).corners.size(), 2u);
}

TEST_F(NavMeshScenes, AreaMasksAndNamedAreas) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    // Its top is at y = 0.05 and it spans the floor's full depth, so there is no way round it.
    Box("mud", {0, -0.45f, 0}, {2, 1, 20}, 3);  // a strip across the floor, a little higher
    ASSERT_TRUE(NavMesh::BuildFromPhysics({}));
    EXPECT_EQ(Path({-8, 0, 0}, {8, 0, 0}).status, NavMeshPathStatus::PathComplete);
    // Clearing bit 3 closes the strip and cuts the floor in two.
    EXPECT_EQ(Path({-8, 0, 0}, {8, 0, 0}, ~(1 << 3)).status, NavMeshPathStatus::PathPartial);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0.2f, 0}, hit, 1, NavMesh::AllAreas));
    // The mask has one bit set for the area that was hit: area 3 gives 8.
    EXPECT_EQ(hit.mask, 1 << 3);
    EXPECT_EQ(NavMesh::GetAreaFromName("Jump"), 2);
    // An unknown name gives -1, which is not a usable area number.
    EXPECT_EQ(NavMesh::GetAreaFromName("Lava"), -1);
    NavMesh::SetAreaName(3, "Mud");
    EXPECT_EQ(NavMesh::GetAreaFromName("Mud"), 3);
}

TEST_F(NavMeshScenes, BuildsAreCachedPerSceneAndRefusedWhenUnusable) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    ASSERT_TRUE(NavMesh::BuildFromPhysics({}, "arena"));
    // The first build under a name has nothing to reuse; the second, with the scene unchanged,
    // must come from the cache.
    EXPECT_FALSE(NavMesh::lastBuildFromCache());
    ASSERT_TRUE(NavMesh::BuildFromPhysics({}, "arena"));
    EXPECT_TRUE(NavMesh::lastBuildFromCache());
    EXPECT_EQ(Path({-8, 0, 0}, {8, 0, 0}).corners.size(), 2u);
    // Same name, changed scene: built anew, never the stale mesh.
    Box("wall", {0, 1.5f, 0}, {0.5f, 3, 16});
    ASSERT_TRUE(NavMesh::BuildFromPhysics({}, "arena"));
    EXPECT_FALSE(NavMesh::lastBuildFromCache());
    EXPECT_GT(Path({-8, 0, 0}, {8, 0, 0}).corners.size(), 2u);

    NavMeshBuildSource bad;
    bad.vertices = {{0, 0, 0}, {1, 0, 0}};
    // Index 2 is out of range, as there are just two vertices.
    bad.triangles = {0, 1, 2};
    EXPECT_FALSE(NavMesh::Build({}, {bad}));
    ASSERT_FALSE(logs.empty());
    // The message names the faulty source by its position in the list.
    EXPECT_NE(logs.back().find("source 0"), std::string::npos);
    // A refused build also drops the mesh that was there before, so the path query below fails
    // with PathInvalid.
    EXPECT_FALSE(NavMesh::isBuilt());
    NavMeshPath p;
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 0}, NavMesh::AllAreas, p));
    EXPECT_EQ(p.status, NavMeshPathStatus::PathInvalid);
}

// The voxel grid sets a build's time and memory whatever the scene file's size: past the cell cap
// (or wide enough to overflow Recast's grid) a build is refused at once, saying so whatever the log
// switch; a larger cell brings the same area within it.
TEST_F(NavMeshScenes, AnAreaPastTheCellCapIsRefusedBeforeAnyBuild) {
    GameObject* floor = Box("floor", {0, -0.5f, 0}, {400, 1, 400});
    // Logging is switched off to show that the refusal is reported all the same.
    Debug::SetEnabled(false);
    EXPECT_FALSE(NavMesh::BuildFromPhysics({}, "wide"));
    // Asserted, not just expected, because the next line reads logs[0].
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("spans 400 x 400 m, more than 4194304 cells"), std::string::npos) << logs[0];
    // Cell counts for this size do not fit an integer, so the refusal has to come before any
    // conversion to one.
    floor->GetComponent<BoxCollider>()->SetSize({3e30f, 1, 3e30f});
    EXPECT_FALSE(NavMesh::BuildFromPhysics({}, "wider"));
    EXPECT_EQ(logs.size(), 2u);
    Debug::SetEnabled(true);
    floor->GetComponent<BoxCollider>()->SetSize({400, 1, 400});
    NavMeshBuildSettings coarse;
    // At 1 m a cell the area is 400 * 400 = 160000 cells, well under the cap.
    coarse.cellSize = 1;
    EXPECT_TRUE(NavMesh::BuildFromPhysics(coarse, "coarse"));
    // Still two messages: the coarse build adds none.
    EXPECT_EQ(logs.size(), 2u);
}

TEST_F(NavMeshScenes, AgentsKnowWhetherTheyStandOnTheMesh) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    ASSERT_TRUE(NavMesh::BuildFromPhysics({}));
    GameObject* on = GameObject::Create("on");
    auto* a = on->AddComponent<NavMeshAgent>();
    // A new object starts at the origin, which is on the floor's top.
    EXPECT_TRUE(a->isOnNavMesh());
    a->SetEnabled(false);
    // A disabled agent reports false even though it still stands over the mesh.
    EXPECT_FALSE(a->isOnNavMesh());
    GameObject* off = GameObject::Create("off");
    // Ten metres up, the mesh is too far below to count as stood on.
    off->transform()->SetPosition({0, 10, 0});
    EXPECT_FALSE(off->AddComponent<NavMeshAgent>()->isOnNavMesh());
    NavMeshPath p;
    EXPECT_FALSE(NavMesh::CalculatePath({0, 10, 0}, {1, 0, 0}, NavMesh::AllAreas, p));  // start off the mesh
}

}  // namespace
