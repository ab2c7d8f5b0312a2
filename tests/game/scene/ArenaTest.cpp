// Both arenas as real scenes: they load through the scene loader for every mode they host, hold
// what a match scene needs, carry a navigation mesh on which every spawn point reaches every
// capture and king point, cross their gap only by the jump link, and keep dropped bodies inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "game/audio/MusicManager.h"
#include "game/core/GameConstants.h"
#include "game/core/MatchCamera.h"
#include "game/match/PlayerSpawner.h"
#include "game/network/MasterClientManager.h"
#include "game/scene/ScenePointsManager.h"
#include "game/session/Timer.h"
#include "game/ui/ObjectFinder.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIManagerGame.h"
#include "game/ui/hud/NotificationsManager.h"
#include "game/ui/hud/ScoreBarManager.h"
#include "platform/engine/nav/NavMesh.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/ui/Text.h"
#include "platform/multiplayer/NetworkView.h"
#include "tests/game/scene/ArenaFixture.h"
#include "tests/support/ArenaScene.h"

namespace VDR::arenatest {
namespace {

using engine::NavMesh;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;
using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::Vector3;

// Adds up the straight pieces between neighbouring corners; a path with no corner or a single one
// has length 0.
float PathLength(const NavMeshPath& p) {
    float len = 0;
    for (size_t i = 1; i < p.corners.size(); ++i) len += (p.corners[i] - p.corners[i - 1]).magnitude();
    return len;
}

// Corners are compared within a distance, not for equality, because a path may pass a marked point
// slightly to the side.
bool HasCornerNear(const NavMeshPath& p, const Vector3& at, float within) {
    return std::any_of(p.corners.begin(), p.corners.end(),
                       [&](const Vector3& c) { return (c - at).magnitude() < within; });
}

// The parameter is the scene name, so each test below runs once per arena.
class ArenaTest : public ArenaFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // Loads the arena without a match, then reads the markers, which exist only once the scene is
    // loaded. It returns void because the ASSERT macros leave it with a plain return.
    void LoadArena() {
        ASSERT_TRUE(testsupport::LoadArenaWithoutMatch(GetParam()));
        ASSERT_TRUE(NavMesh::isBuilt());
        points = ReadPoints();
        ASSERT_GE(points.primary.size(), 8u);
        ASSERT_GE(points.secondary.size(), 8u);
    }
    ArenaPoints points;
};

TEST_P(ArenaTest, LoadsThroughTheSceneLoaderForEveryModeItHostsWithWhatAMatchNeeds) {
    // Kept by address: after each load the scene loader must report this very record as the active
    // one.
    const SceneData* record = Record(GetParam());
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->multiplayer && record->singleplayer);
    int loads = 0;
    for (const GameModeData* mode : GameDatabase::Get().gameModes) {
        // The scene's own record decides which modes are loaded, so a new mode is covered as soon
        // as the database lists it.
        if (!record->IsGameModeSupported(mode->id)) continue;
        SCOPED_TRACE(mode->TranslatedName().value_or("?"));
        ASSERT_TRUE(LoadThroughSceneLoader(GetParam(), mode));
        EXPECT_EQ(SceneLoader::GetActiveSceneData(), record);
        EXPECT_EQ(SceneLoader::Instance()->gameModeText->text(), mode->TranslatedName().value_or(""));
        ASSERT_TRUE(NavMesh::isBuilt());
        // The count still excludes the load just done: on the first, 0 > 0 is false and the mesh
        // must be freshly built; on the second, 1 > 0 is true and it must come from the cache.
        // Counting before this check would break it.
        EXPECT_EQ(NavMesh::lastBuildFromCache(), loads > 0);  // a reload reuses the scene's mesh
        ++loads;
    }
    // Also checks the record's list of unsupported modes: with 6 modes and 2 entries, 4 loads are
    // due. An entry that keeps no mode out, such as one listed twice, makes the two sides differ.
    EXPECT_EQ(loads,
              static_cast<int>(GameDatabase::Get().gameModes.size() - record->unsupportedGameModes.size()));

    // What the match's parts find in every match scene.
    Timer* timer = Timer::Instance();
    // From here on the checks look at the scene left by the last load of the loop. Pointers that
    // are dereferenced next are asserted; the rest are only expected, so that one run reports as
    // many gaps as possible.
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->respawnCooldownSlider && timer->restartCooldownSlider);
    ObjectFinder* finder = ObjectFinder::Instance();
    ASSERT_TRUE(finder);
    EXPECT_TRUE(finder->markersLayer && finder->labelsLayer && finder->projectilesRoot);
    ASSERT_TRUE(finder->GetMainCamera());
    // The finder and the engine must agree on the main camera, or code using one would see another
    // view than code using the other.
    EXPECT_EQ(finder->GetMainCamera(), engine::Camera::main());
    EXPECT_EQ(ObjectFinder::GetUIManager(), UIManagerGame::Instance());
    ASSERT_TRUE(UIManagerGame::Instance());
    EXPECT_TRUE(UIManagerGame::Instance()->repawnButton);
    EXPECT_TRUE(ScoreBarManager::Instance() && NotificationsManager::GetInstance() &&
                MusicManager::GetInstance());
    EXPECT_TRUE(PlayerSpawner::Instance() && engine::FindObjectOfType<MasterClientManager>());
    auto lights = engine::FindObjectsOfType<engine::Light>();
    EXPECT_TRUE(std::any_of(lights.begin(), lights.end(),
                            [](auto* l) { return l->type == engine::LightType::Directional; }));
    // Aimed spells take their heading from the camera rig the view hangs under.
    const engine::GameObject* rig = engine::GameObject::Find("GameCameraRig");
    ASSERT_TRUE(rig);
    ASSERT_TRUE(MatchCamera::GetCameraTransform());
    EXPECT_TRUE(MatchCamera::GetCameraTransform()->IsChildOf(rig->transform()));

    // The markers later parts give their components.
    const ArenaPoints p = ReadPoints();
    // This test does not go through LoadArena, so it repeats the spawn point counts on the markers
    // of its own last load.
    EXPECT_GE(p.primary.size(), 8u);
    EXPECT_GE(p.secondary.size(), 8u);
    // A set compares names whatever the order of the children; a missing king point or one with
    // another name fails.
    std::set<std::string> kings;
    for (auto* k : p.kings) kings.insert(k->gameObject()->name());
    EXPECT_EQ(kings, (std::set<std::string>{"KingPoint_Red", "KingPoint_Blue", "KingPoint_Enemies"}));
    ASSERT_EQ(p.captures.size(), 3u);
    for (auto* c : p.captures) {
        auto* area = c->gameObject()->GetComponent<engine::BoxCollider>();
        ASSERT_TRUE(area) << c->gameObject()->name();
        EXPECT_TRUE(area->isTrigger() && !area->enabled());  // only a shape until a point reads it
        // Floor area of the collider's local size, height left out: 3 by 3 is just too small, 4 by
        // 3 is enough.
        EXPECT_GT(area->size().x * area->size().z, 9);
    }
    EXPECT_GE(p.npcEntries.size(), 3u);
    ASSERT_TRUE(p.link && p.linkVolume);
    // The gap test shuts the link off by masking out this area, which works only while the link
    // carries it.
    EXPECT_EQ(p.link->area, NavMesh::JumpArea);
    EXPECT_EQ(p.linkVolume->layer(), 24);

    // Static geometry on the walls layer, and every collider and marker within the range that
    // the network packing of positions covers.
    auto inRange = [](const Vector3& v) {
        // Each axis is judged on its own, limit included: a corner at (650, 650, 650) still
        // passes, though it lies farther than 650 from the origin.
        return std::fabs(v.x) <= 650 && std::fabs(v.y) <= 650 && std::fabs(v.z) <= 650;
    };
    // Counts the static colliders that reach the layer check, so the loop cannot pass by having
    // looked at almost nothing.
    int solid = 0;
    for (auto* c : engine::FindObjectsOfType<engine::Collider>()) {
        engine::GameObject* go = c->gameObject();
        // Disabled colliders are left out altogether, among them the capture areas, which were
        // required to be disabled above.
        if (!c->enabled()) continue;
        // The range check comes before the skips below, so enabled triggers and networked objects
        // must keep within it too; only the layer and rigidbody rules are for static geometry.
        EXPECT_TRUE(inRange(c->bounds().min()) && inRange(c->bounds().max())) << go->name();
        if (c->isTrigger()) continue;
        // What the match made (characters, chests) is not the scene's static geometry.
        if (go->transform()->root()->gameObject()->GetComponent<multiplayer::NetworkView>()) continue;
        if (go->layer() == 31) continue;  // the grass ground, there for the grass rays alone
        ++solid;
        EXPECT_EQ(go->layer(), 0) << go->name();
        EXPECT_FALSE(c->attachedRigidbody()) << go->name();
    }
    for (auto* t : p.Spawns()) EXPECT_TRUE(inRange(t->position())) << t->gameObject()->name();
    for (auto* t : p.Goals()) EXPECT_TRUE(inRange(t->position())) << t->gameObject()->name();
    for (auto* t : p.npcEntries) EXPECT_TRUE(inRange(t->position())) << t->gameObject()->name();
    EXPECT_GT(solid, 20);
}

TEST_P(ArenaTest, EverySpawnPointStandsClearOnTheMeshAndReachesEveryCaptureAndKingPoint) {
    LoadArena();
    auto starts = points.Spawns();
    // NPC entries have to meet the same demands as player spawn points. With the least the first
    // test accepts, 8 + 8 + 3 starts and 3 + 3 goals, that makes 19 * 6 = 114 paths.
    starts.insert(starts.end(), points.npcEntries.begin(), points.npcEntries.end());
    for (engine::Transform* s : starts) {
        // Markers are taken to lie on the floor. The standing capsule below reaches from 0.5 -
        // 0.45 = 0.05 to 1.5 + 0.45 = 1.95 above this point, so it clears the floor itself and
        // meets only walls, props or a low ceiling.
        const Vector3 at = s->position();
        SCOPED_TRACE(s->gameObject()->name() + " at " + at.ToString());
        engine::NavMeshHit hit;
        ASSERT_TRUE(NavMesh::SamplePosition(at, hit, 0.25f, NavMesh::AllAreas));
        // The sample may lie up to 0.25 away in any direction, so the height is held to a tighter
        // limit of its own.
        EXPECT_NEAR(hit.position.y, at.y, 0.1f);
        // A standing character fits there, and no link volume claims the spot.
        EXPECT_TRUE(Physics::OverlapCapsule(at + Vector3(0, 0.5f, 0), at + Vector3(0, 1.5f, 0), 0.45f,
                                            GameConstants::WALLS_LAYERS, QueryTriggerInteraction::Ignore)
                        .empty());
        // Radius 0 asks about the point alone: a link volume may be near the marker but must not
        // contain it.
        EXPECT_TRUE(Physics::OverlapSphere(at, 0, GameConstants::NAV_MESH_LINK_LAYER).empty());
        for (engine::Transform* g : points.Goals()) {
            SCOPED_TRACE("to " + g->gameObject()->name());
            NavMeshPath path;
            ASSERT_TRUE(NavMesh::CalculatePath(at, g->position(), NavMesh::AllAreas, path));
            // Finding a path and reaching the goal are separate answers, so the status is checked
            // besides the return value.
            EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
            // The end is compared with the marker itself, so a goal that lies off the mesh is
            // noticed even when the path counts as complete.
            EXPECT_LT((path.corners.back() - g->position()).magnitude(), 0.3f);
        }
    }
}

// Each arena has a king's place for red, blue and the enemies, by their team types, and its three
// capture zones.
TEST_P(ArenaTest, EachSideHasItsKingsPlace) {
    LoadArena();
    ScenePointsManager* manager = ScenePointsManager::Instance();
    ASSERT_NE(manager, nullptr);
    for (int team :
         {GameConstants::TEAM_RED_TEAM_ID, GameConstants::TEAM_BLUE_TEAM_ID, GameConstants::ENEMY_TEAM_ID})
        EXPECT_NE(manager->FindPoint(4, team), nullptr) << team;
    // Asserted because the size is read through this pointer next.
    ASSERT_NE(ScenePointsManager::GetConquestPoints(), nullptr);
    EXPECT_EQ(ScenePointsManager::GetConquestPoints()->size(), 3u);
}

TEST_P(ArenaTest, PathsAcrossTheGapTakeTheJumpLinkWhoseVolumeTellsABotToJump) {
    LoadArena();
    ASSERT_TRUE(points.link);
    const engine::Transform* t = points.link->transform();
    // The link stores its ends in its own local space; the paths and physics queries below need
    // them in world space.
    const Vector3 a = t->TransformPoint(points.link->startPoint),
                  b = t->TransformPoint(points.link->endPoint);
    const Vector3 along = (b - a).normalized();
    // Both ends are moved 1.5 back from the lips, so the path has to walk to the link, cross it
    // and walk on.
    const Vector3 from = a - along * 1.5f, to = b + along * 1.5f;

    NavMeshPath jump;
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, jump));
    EXPECT_EQ(jump.status, NavMeshPathStatus::PathComplete);
    // A corner at each lip shows that the path went over the link and not some other way.
    EXPECT_TRUE(HasCornerNear(jump, a, 0.3f) && HasCornerNear(jump, b, 0.3f)) << jump.corners.size();
    // Allows 1 unit over the straight line: with lips 4 apart, the ends are 4 + 2 * 1.5 = 7 apart
    // and the path must stay below 8.
    EXPECT_LT(PathLength(jump), (to - from).magnitude() + 1);
    // Walking alone, the gap is not crossed: the way round is far longer (or there is none).
    NavMeshPath walk;
    // Clears the jump area's bit and keeps the others, so this query may use every area but the
    // link's.
    const int noJump = NavMesh::AllAreas & ~(1 << NavMesh::JumpArea);
    // Having no complete walking path is fine as well, so the length is compared only if there is
    // one: with a jump path of 7, the walk must be longer than 21.
    if (NavMesh::CalculatePath(from, to, noJump, walk) && walk.status == NavMeshPathStatus::PathComplete) {
        EXPECT_GT(PathLength(walk), 3 * PathLength(jump));
    }
    // Over the gap itself there is no mesh.
    engine::NavMeshHit hit;
    // Nothing within 0.5 of the middle, so the mesh has no narrow bridge there that would make the
    // link needless.
    EXPECT_FALSE(NavMesh::SamplePosition((a + b) * 0.5f, hit, 0.5f, NavMesh::AllAreas));

    // A bot at the lip stands in the link volume, and its step towards the far end meets it.
    EXPECT_FALSE(Physics::OverlapSphere(a, 0, GameConstants::NAV_MESH_LINK_LAYER).empty());
    // Both lips are checked, as a bot may cross from either side.
    EXPECT_FALSE(Physics::OverlapSphere(b, 0, GameConstants::NAV_MESH_LINK_LAYER).empty());
    // The ray is exactly as long as the gap, so a volume beyond the far lip cannot satisfy it; the
    // next line asks the same the other way.
    EXPECT_TRUE(Physics::Raycast(a, b - a, (b - a).magnitude(), GameConstants::NAV_MESH_LINK_LAYER));
    EXPECT_TRUE(Physics::Raycast(b, a - b, (b - a).magnitude(), GameConstants::NAV_MESH_LINK_LAYER));
}

TEST_P(ArenaTest, CapsulesDroppedAtSpawnPointsLandOnTheFloorAndStayInsideTheWalls) {
    LoadArena();
    // Uses EXPECT because ASSERT cannot return from a lambda that yields a value; a missing wall
    // is reported and gives empty bounds.
    auto wall = [](const char* name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        EXPECT_TRUE(go) << name;
        return go ? go->GetComponent<engine::BoxCollider>()->bounds() : engine::Bounds();
    };
    // The inner faces: the west wall's greatest x and the east wall's least x enclose the arena,
    // and likewise south and north on z.
    const float minX = wall("OuterWallWest").max().x, maxX = wall("OuterWallEast").min().x;
    const float minZ = wall("OuterWallSouth").max().z, maxZ = wall("OuterWallNorth").min().z;

    struct Dropped {
        engine::Transform* spawn;
        engine::GameObject* body;
    };
    std::vector<Dropped> dropped;
    for (engine::Transform* s : points.Spawns()) {
        engine::GameObject* body = engine::GameObject::Create("Body " + s->gameObject()->name());
        body->SetLayer(14);
        // Starts 1 unit above the marker, so the body has to fall and be caught by the floor's
        // collider.
        body->transform()->SetPosition(s->position() + Vector3(0, 1, 0));
        auto* capsule = body->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(0.4f);
        capsule->SetHeight(1.8f);
        // Half the height of 1.8 puts the object's origin at the capsule's foot, so a resting
        // body's y is the floor height and can be compared with the marker's.
        capsule->SetCenter({0, 0.9f, 0});
        // Without frozen rotation the capsule could tip over, and its origin would no longer show
        // where it stands.
        body->AddComponent<engine::Rigidbody>()->constraints = engine::FreezeRotation;
        dropped.push_back({s, body});
    }
    // The bodies are all made before the first step, so a single run serves every spawn point.
    for (int i = 0; i < 250; ++i) engine::Runtime::Step(0.02);  // 5 s of physics

    for (const Dropped& d : dropped) {
        const Vector3 spawn = d.spawn->position(), at = d.body->transform()->position();
        SCOPED_TRACE(d.spawn->gameObject()->name() + " at " + spawn.ToString() + ", body at " +
                     at.ToString());
        EXPECT_NEAR(at.y, spawn.y, 0.1f);  // resting on the floor it was dropped over
        // Sideways drift only, with y set to 0; a slope or an overlapping collider would push the
        // body away from its marker.
        EXPECT_LT(Vector3(at.x - spawn.x, 0, at.z - spawn.z).magnitude(), 0.3f);
        EXPECT_TRUE(at.x > minX && at.x < maxX && at.z > minZ && at.z < maxZ);
    }
}

TEST_P(ArenaTest, ALowStepIsWalkedUpAndATallOneIsNot) {
    LoadArena();
    // The arenas have different props, so each names its own low and tall piece.
    const bool colosseum = std::string(GetParam()) == "ArenaColosseum";
    auto top = [](const char* name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        EXPECT_TRUE(go) << name;
        return go ? go->GetComponent<engine::BoxCollider>()->bounds() : engine::Bounds();
    };
    const engine::Bounds low = top(colosseum ? "DaisStep" : "HallSlab");
    const engine::Bounds tall = top(colosseum ? "Plinth" : "HallLedge");
    EXPECT_NEAR(low.size().y, 0.3f, 1e-4f);
    // The tolerance is for rounding: a height worked out from the bounds may come out a hair under
    // 1.
    EXPECT_GE(tall.size().y, 1.0f - 1e-4f);
    const Vector3 from = points.primary.front()->position();
    // A point on the top face, 1 unit in from two edges, which keeps it off the rim.
    const Vector3 onLow(low.min().x + 1, low.max().y, low.min().z + 1);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(from, onLow, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_LT((path.corners.back() - onLow).magnitude(), 0.3f) << path.corners.back().ToString();
    // The centre plus half the height is the middle of the top face.
    const Vector3 onTall = tall.center + Vector3(0, tall.extents.y, 0);
    // The return value is left unused, since the status and the path's end below decide. The end
    // must be more than 0.5 off the top in height; a path without corners counts as 0 and fails,
    // so a partial path is expected.
    NavMesh::CalculatePath(from, onTall, NavMesh::AllAreas, path);
    EXPECT_NE(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_GT(std::fabs(path.corners.empty() ? 0 : path.corners.back().y - onTall.y), 0.5f);
}

// Primary spawn points keep out of each other's sight as far as the shape allows: the open bowl
// hides each from at least one other, the corridors hide each from all but a few.
TEST_P(ArenaTest, PrimarySpawnPointsKeepOutOfEachOthersSight) {
    LoadArena();
    // With 8 points each has 7 others: in the Colosseum up to 8 - 2 = 6 may be in sight, which
    // leaves at least one hidden; in the other arena up to 3.
    const size_t mostInSight = std::string(GetParam()) == "ArenaColosseum" ? points.primary.size() - 2 : 3;
    for (auto* a : points.primary) {
        size_t inSight = 0;
        for (auto* b : points.primary) {
            // A point has no line of sight to itself to test; the ray would have no length.
            if (a == b) continue;
            const Vector3 eyeA = a->position() + Vector3(0, 1.6f, 0),
                          eyeB = b->position() + Vector3(0, 1.6f, 0);
            // A ray that meets no wall adds 1. It ends at the other eye, so walls behind that
            // point do not count as cover.
            inSight += !Physics::Raycast(eyeA, eyeB - eyeA, (eyeB - eyeA).magnitude(),
                                         GameConstants::WALLS_LAYERS, QueryTriggerInteraction::Ignore);
        }
        EXPECT_LE(inSight, mostInSight) << a->gameObject()->name();
    }
}

// Takes the names from the fixture's list, so an arena added there runs through all the tests
// above.
INSTANTIATE_TEST_SUITE_P(Arenas, ArenaTest, ::testing::ValuesIn(kArenas));

}  // namespace
}  // namespace VDR::arenatest
