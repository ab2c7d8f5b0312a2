// Scene queries on a small arena: floor, wall, ramp (mesh), an actor with a hit box, a barrier
// and a trigger zone.
#include <array>
#include <cmath>
#include <functional>

#include "tests/platform/engine/physics/PhysicsTest.h"

namespace physicstest {
namespace {

// One bit per layer number. These must match the layers given in SetUp: 0 for wall, floor, zone
// and ramp, 14 for the enemy, 15 for its hit box and 17 for the barrier.
constexpr int kWalls = 1 << 0, kActors = 1 << 14, kHitboxes = 1 << 15, kBarriers = 1 << 17;

// Builds the same arena for each test. The distances written in the tests follow from the
// positions and sizes set here, so moving one object changes many expected numbers.
class PhysicsQueries : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // The wall is registered before the target in front of it, so an unsorted answer shows.
        wall = Box("wall", {0, 1.5f, 10}, {10, 3, 0.5f});
        // Centre -0.5 and thickness 1 put the top exactly at y = 0. The floor reaches 20 out from
        // the origin along x and z.
        floor = Box("floor", {0, -0.5f, 0}, {40, 1, 40});
        // Radius 0.4 at z = 5 puts the side facing the origin at z = 4.6, just in front of the hit
        // box's face at 4.7.
        enemy = Capsule("enemy", {0, 0, 5}, 0.4f, 2, 14);
        GameObject* hb = GameObject::Create("enemyHitbox");
        hb->SetLayer(15);
        hb->transform()->SetParent(enemy->transform());
        // Set after parenting, so it counts from the enemy's feet: the hit box is centred at (0,
        // 1.2, 5) and spans y 0.8 to 1.6. It then follows the enemy in tests that move it.
        hb->transform()->SetLocalPosition({0, 1.2f, 0});
        hitbox = hb->AddComponent<BoxCollider>();
        hitbox->SetSize({0.6f, 0.8f, 0.6f});
        barrier = Box("barrier", {0, 1, 7}, {4, 2, 0.2f}, 17);
        zone = Box("zone", {-8, 1, 0}, {2, 2, 2});
        // The zone shares layer 0 with the walls, so a walls mask lets it through and the trigger
        // rule alone decides whether it is reported.
        zone->SetIsTrigger(true);
        GameObject* r = GameObject::Create("ramp");
        ramp = r->AddComponent<MeshCollider>();
        auto mesh = std::make_shared<CollisionMesh>();
        // A slope from y = 0 at x = 5 to y = 2 at x = 10, so its height at x = 7.5 is 1. Both
        // triangles are wound so that their normals point up; the query from below relies on this.
        mesh->vertices = {{5, 0, -8}, {5, 0, -4}, {10, 2, -8}, {10, 2, -4}};
        mesh->triangles = {0, 1, 2, 1, 3, 2};
        ramp->SetSharedMesh(mesh);
    }

    // Plain pointers into the scene, filled in by SetUp. A test that destroys an object must not
    // use its pointer, or those of its children, afterwards.
    BoxCollider *wall, *floor, *hitbox, *barrier, *zone;
    CapsuleCollider* enemy;
    MeshCollider* ramp;
};

enum class Kind { Sphere, Capsule, Box };

struct RayCase {
    const char* what;
    Vector3 origin, direction;
    int mask;
    QueryTriggerInteraction q;
    const char* expect;  // "" for a miss
    float distance;
};

// Runs each row as a ray of unlimited length, checks the hit in full, then repeats the ray
// slightly too short to reach it.
TEST_F(PhysicsQueries, RaysReportTheNearestAcceptedCollider) {
    const Vector3 fwd = Vector3::forward;
    const auto global = QueryTriggerInteraction::UseGlobal;
    // Distances come from the near faces: enemy 5 - 0.4 = 4.6, hit box 5 - 0.3 = 4.7, barrier 7 -
    // 0.1 = 6.9, wall 10 - 0.25 = 9.75. Backwards from z = 10 the barrier's far face at 7.1 is 2.9
    // away. Over the ramp at x = 7.5 the surface is at y = 1, so a ray from y = 5 travels 4.
    const RayCase cases[] = {
        {"actor capsule first", {0, 1, 0}, fwd, Physics::AllLayers, global, "enemy", 4.6f},
        {"hit boxes only", {0, 1.2f, 0}, fwd, kHitboxes, global, "enemyHitbox", 4.7f},
        {"barriers only", {0, 1, 0}, fwd, kBarriers, global, "barrier", 6.9f},
        {"walls only", {0, 1, 0}, fwd, kWalls, global, "wall", 9.75f},
        {"starting inside a wall", {0, 1.5f, 10}, fwd, kWalls, global, "", 0},
        {"starting inside a wall, backwards",
         {0, 1.5f, 10},
         Vector3::back,
         kWalls | kBarriers,
         global,
         "barrier",
         2.9f},
        {"starting inside the actor", {0, 1, 5}, fwd, kWalls | kActors, global, "wall", 4.75f},
        {"down to the floor", {3, 5, 0}, Vector3::down, kWalls, global, "floor", 5},
        {"onto the ramp", {7.5f, 5, -6}, Vector3::down, kWalls, global, "ramp", 4},
        {"under the ramp, upwards", {7.5f, 0.5f, -6}, Vector3::up, kWalls, global, "", 0},
        // The floor's top is y = 0: a ray on it that leaves or runs along it meets nothing.
        {"from the floor's top, down into it", {3, 0, 0}, Vector3::down, kWalls, global, "floor", 0},
        {"from the floor's top, upwards", {3, 0, -3}, Vector3::up, kWalls, global, "", 0},
        {"along the floor's top", {3, 0, -3}, Vector3::right, kWalls, global, "", 0},
        {"along the floor's top from beyond its edge", {-25, 0, -3}, Vector3::right, kWalls, global, "", 0},
        {"zero direction", {0, 1, 0}, Vector3::zero, Physics::AllLayers, global, "", 0},
        {"trigger, default rule", {-8, 1, -5}, fwd, kWalls, global, "zone", 4},
        {"trigger, ignored", {-8, 1, -5}, fwd, kWalls, QueryTriggerInteraction::Ignore, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop, so the miss checks below see a fresh hit and not what an
        // earlier row left.
        RaycastHit hit;
        bool got = Physics::Raycast(c.origin, c.direction, hit, Physics::Infinity, c.mask, c.q);
        // An assertion rather than an expectation, since the checks after it dereference the
        // collider. A failure ends the whole test, not just this row.
        ASSERT_EQ(got, *c.expect != 0);
        if (!got) {
            EXPECT_EQ(hit.normal, Vector3::zero);
            EXPECT_FALSE(hit.collider);
            continue;
        }
        EXPECT_EQ(hit.collider->gameObject()->name(), c.expect);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_NEAR((hit.point - (c.origin + c.direction.normalized() * c.distance)).magnitude(), 0, 1e-4f);
        EXPECT_NEAR(hit.normal.magnitude(), 1, 1e-4f);
        // The reported normal faces back along the ray, which also rules out hits on a surface's
        // far side.
        EXPECT_LT(Vector3::Dot(hit.normal, c.direction), 0);
        // A limit 0.01 short of the surface must find nothing, so the range is honoured and no
        // nearer collider was passed over. For the row starting on the floor's top the limit is
        // -0.01, which must miss too.
        EXPECT_EQ(Physics::Raycast(c.origin, c.direction, c.distance - 0.01f, c.mask, c.q), false);
    }
}

TEST_F(PhysicsQueries, RampNormalIsItsSurfaceNormal) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({7.5f, 5, -6}, Vector3::down, hit));
    // The cross product of the first triangle's edges, (0, 0, 4) and (5, 2, 0), is (-8, 20, 0).
    EXPECT_NEAR((hit.normal - Vector3(-8, 20, 0).normalized()).magnitude(), 0, 1e-4f);
}

TEST_F(PhysicsQueries, GlobalTriggerSettingAndPerQueryOverride) {
    // This setting is global to the physics world. Queries that name no trigger rule follow it,
    // while those passing Collide below still find the zone.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_FALSE(Physics::Raycast({-8, 1, -5}, Vector3::forward, 10, kWalls));
    EXPECT_TRUE(
        Physics::Raycast({-8, 1, -5}, Vector3::forward, 10, kWalls, QueryTriggerInteraction::Collide));
    EXPECT_TRUE(Physics::OverlapSphere({-8, 1, 0}, 0.1f).empty());
    EXPECT_EQ(Physics::OverlapSphere({-8, 1, 0}, 0.1f, -1, QueryTriggerInteraction::Collide).size(), 1u);
    // The test touches none of the arena's objects after this reset.
    Runtime::Reset();
    EXPECT_TRUE(Physics::queriesHitTriggers());  // a clean world restores the default
}

TEST_F(PhysicsQueries, MultiHitRaysComeBackNearestFirst) {
    // The hits lie at 4.6, 4.7, 6.9 and 9.75. SetUp creates the wall first, so results left in
    // creation order would fail here.
    auto all = Physics::RaycastAll({0, 1.2f, 0}, Vector3::forward);
    EXPECT_EQ(Names(all), (std::vector<std::string>{"enemy", "enemyHitbox", "barrier", "wall"}));
    for (size_t i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1].distance, all[i].distance);

    // A buffer shorter than the hits gets the nearest ones and nothing past its end is written.
    std::array<RaycastHit, 4> buffer;
    // The span covers two of the four slots, so the call has no room for the barrier and the wall.
    // Slot 2 is checked below for a stray write.
    int n = Physics::RaycastNonAlloc({0, 1.2f, 0}, Vector3::forward, std::span(buffer).first(2));
    ASSERT_EQ(n, 2);
    EXPECT_EQ(buffer[0].collider->gameObject()->name(), "enemy");
    EXPECT_EQ(buffer[1].collider->gameObject()->name(), "enemyHitbox");
    EXPECT_TRUE(buffer[2].collider.IsUnassigned());
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 1.2f, 0}, Vector3::forward, std::span(buffer).first(0)), 0);
    // The buffer has room for all four hits, but the barrier at 6.9 lies beyond the range of 6.
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 1.2f, 0}, Vector3::forward, buffer, 6), 2);  // the range limits
}

// Compares each shape's overlap list with the expected names, then checks that the other forms of
// the same query agree with it.
TEST_F(PhysicsQueries, OverlapsTestTheVolumesNotTheirBoxes) {
    struct Case {
        const char* what;
        Kind kind;
        Vector3 a, b;  // centre (and second end or half extents)
        float radius;
        Quaternion rot;
        int mask;
        // Compared position by position, so order matters. The rows with two names list them in
        // the order SetUp creates the objects.
        std::vector<std::string> expect;
    };
    const Quaternion id = Quaternion::identity;
    // Near misses are paired with near hits. The wall ends at x = 5, so a capsule at 5.3 misses
    // with radius 0.29 and hits with 0.31. The box turned by 45 degrees reaches 0.707 along x and
    // z, so at z = 10.9 its bounds cross the wall's, yet the wall's corner is 0.884 away along the
    // box's own axis, beyond its half extent of 0.5. At z = 10.3 that offset is 0.46 and the
    // corner is inside.
    const Case cases[] = {
        {"small sphere inside actor and hit box",
         Kind::Sphere,
         {0, 1.2f, 5},
         {},
         0.1f,
         id,
         -1,
         {"enemy", "enemyHitbox"}},
        {"point inside the hit box", Kind::Sphere, {0, 1.2f, 5.25f}, {}, 0, id, -1, {"enemy", "enemyHitbox"}},
        {"point just outside the capsule", Kind::Sphere, {0.41f, 1, 5}, {}, 0, id, -1, {}},
        {"point on the floor's surface", Kind::Sphere, {3, 0, 3}, {}, 0, id, kWalls, {"floor"}},
        {"capsule through hit box and barrier",
         Kind::Capsule,
         {0, 1, 4},
         {0, 1, 8},
         0.2f,
         id,
         kHitboxes | kBarriers,
         {"enemyHitbox", "barrier"}},
        {"capsule passing the wall's end", Kind::Capsule, {5.3f, 1, 9}, {5.3f, 1, 11}, 0.29f, id, kWalls, {}},
        {"capsule grazing the wall's end",
         Kind::Capsule,
         {5.3f, 1, 9},
         {5.3f, 1, 11},
         0.31f,
         id,
         kWalls,
         {"wall"}},
        {"box inside the wall", Kind::Box, {0, 1.5f, 10}, {0.1f, 0.1f, 0.1f}, 0, id, kWalls, {"wall"}},
        {"turned box whose bounds alone touch the wall",
         Kind::Box,
         {5.6f, 1.5f, 10.9f},
         {0.5f, 0.5f, 0.5f},
         0,
         Quaternion::Euler(0, 45, 0),
         kWalls,
         {}},
        {"turned box cutting the wall's corner",
         Kind::Box,
         {5.6f, 1.5f, 10.3f},
         {0.5f, 0.5f, 0.5f},
         0,
         Quaternion::Euler(0, 45, 0),
         kWalls,
         {"wall"}},
        {"sphere touching the ramp", Kind::Sphere, {7.5f, 1.2f, -6}, {}, 0.3f, id, kWalls, {"ramp"}},
        {"sphere above the ramp", Kind::Sphere, {7.5f, 1.3f, -6}, {}, 0.2f, id, kWalls, {}},
        {"box on the ramp", Kind::Box, {7.5f, 1.3f, -6}, {0.4f, 0.4f, 0.4f}, 0, id, kWalls, {"ramp"}},
        {"trigger zone", Kind::Sphere, {-8, 1, 0}, {}, 0.5f, id, -1, {"zone"}},
    };
    // A kept list holds the last case's answer when the next capsule fills it: it must answer the
    // new query alone.
    std::vector<Ref<Collider>> kept;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Ref<Collider>> got;
        if (c.kind == Kind::Sphere)
            got = Physics::OverlapSphere(c.a, c.radius, c.mask);
        else if (c.kind == Kind::Capsule)
            got = Physics::OverlapCapsule(c.a, c.b, c.radius, c.mask);
        else
            got = Physics::OverlapBox(c.a, c.b, c.rot, c.mask);
        EXPECT_EQ(Names(got), c.expect);
        if (c.kind == Kind::Sphere) {
            // The yes-or-no form must agree with the list form, including for radius 0, where the
            // sphere is a single point.
            EXPECT_EQ(Physics::CheckSphere(c.a, c.radius, c.mask), !c.expect.empty());
        }
        if (c.kind == Kind::Capsule) {
            // This overload writes into the caller's list. The first capsule row starts with the
            // floor listed twice and must end with just the hit box and the barrier; the next one
            // must empty the list.
            Physics::OverlapCapsule(c.a, c.b, c.radius, kept, c.mask);
            EXPECT_EQ(Names(kept), c.expect);
        }
        kept = got;
        // Repeating the first entry leaves the list longer than the answer it came from, with a
        // duplicate in it. Passing push_back an element of the same vector is allowed.
        if (!kept.empty()) kept.push_back(kept.front());
    }
}

TEST_F(PhysicsQueries, OverlapBuffersFillAtMostTheirLength) {
    std::array<Ref<Collider>, 5> buffer;
    Vector3 c{0, 1, 6};
    // From (0, 1, 6) the gaps are 0.6 to the enemy, 0.7 to the hit box, 0.9 to the barrier and 1
    // to the floor, all within 1.2. The buffers below are therefore shorter than the answer.
    ASSERT_EQ(Physics::OverlapSphere(c, 1.2f).size(), 4u);  // enemy, hit box, barrier, floor
    EXPECT_EQ(Physics::OverlapSphereNonAlloc(c, 1.2f, std::span(buffer).first(3)), 3);
    // Slot 3 is the first one past the span, so it shows a write beyond the end. It is checked
    // again after the shorter spans.
    EXPECT_TRUE(buffer[3].IsUnassigned());
    EXPECT_EQ(Physics::OverlapCapsuleNonAlloc(c, c + Vector3::up, 1.2f, std::span(buffer).first(2)), 2);
    EXPECT_EQ(Physics::OverlapBoxNonAlloc(c, {1, 1, 1}, std::span(buffer).first(1)), 1);
    EXPECT_TRUE(buffer[3].IsUnassigned());
    EXPECT_EQ(Physics::OverlapSphereNonAlloc(c, 1.2f, std::span(buffer).first(0)), 0);
}

TEST_F(PhysicsQueries, ChangesShowInTheVeryNextQuery) {
    Vector3 o{0, 1.2f, 0};
    // Gives the name of the nearest collider within 20 on the given layers, or an empty string on
    // a miss.
    auto first = [&](int mask) {
        RaycastHit h;
        return Physics::Raycast(o, Vector3::forward, h, 20, mask) ? h.collider->gameObject()->name()
                                                                  : std::string();
    };
    ASSERT_EQ(first(kHitboxes | kWalls), "enemyHitbox");
    hitbox->SetEnabled(false);
    EXPECT_EQ(first(kHitboxes | kWalls), "wall");
    hitbox->SetEnabled(true);
    EXPECT_EQ(first(kHitboxes | kWalls), "enemyHitbox");
    hitbox->gameObject()->SetLayer(2);
    EXPECT_EQ(first(kHitboxes | kWalls), "wall");
    // The hit box, now on layer 2, stands in front of the barrier, so getting the barrier shows
    // that the default layers leave layer 2 out.
    EXPECT_EQ(first(Physics::DefaultRaycastLayers & ~kActors), "barrier");
    hitbox->gameObject()->SetLayer(15);
    enemy->transform()->SetPosition({0, 0, 2});  // the hit box moves with its parent
    RaycastHit h;
    ASSERT_TRUE(Physics::Raycast(o, Vector3::forward, h, 20, kHitboxes));
    // The parent is at z = 2 and the hit box is 0.6 deep, so its face is at 2 - 0.3 = 1.7. A depth
    // of 2 then brings it to 2 - 1 = 1.
    EXPECT_NEAR(h.distance, 1.7f, 1e-4f);
    hitbox->SetSize({0.6f, 0.8f, 2});
    ASSERT_TRUE(Physics::Raycast(o, Vector3::forward, h, 20, kHitboxes));
    EXPECT_NEAR(h.distance, 1.0f, 1e-4f);
    // Switching off the parent takes the hit box on the child object out of the queries as well,
    // so the wall is next.
    enemy->gameObject()->SetActive(false);
    EXPECT_EQ(first(kHitboxes | kActors | kWalls), "wall");
    enemy->gameObject()->SetActive(true);
    EXPECT_EQ(first(kActors), "enemy");
    // Destroys the child hit box too. Neither pointer is used after this line.
    DestroyImmediate(enemy->gameObject());
    EXPECT_EQ(first(kHitboxes | kActors | kWalls), "wall");
    EXPECT_TRUE(Physics::OverlapSphere({0, 1.2f, 2}, 0.5f, kHitboxes | kActors).empty());
}

TEST_F(PhysicsQueries, AMovedColliderAnswersAsOnePlacedWhereItEndedHoweverManyQueriesSawItGo) {
    // A query made only to draw something (a footprint's ground) must not change what later
    // queries and the simulation see: the shapes follow the transforms, not the queries' history.
    const struct {
        float x0, step;
        int steps;
    } paths[] = {{0.1f, 0.7f, 7}, {-3.3f, 0.013f, 40}, {12.7f, -0.37f, 25}, {0.3f, 1.1f, 3}};
    // A turn that is not a multiple of 90 degrees, together with the off-centre shapes, makes each
    // world position depend on rounded arithmetic, so a shape shifted step by step could drift
    // from one placed afresh.
    const Quaternion turned = Quaternion::Euler(0, 37, 0);
    // A turned crate and ball whose shapes sit off their objects' origins, moved without turning.
    auto make = [&](const std::string& name, float x, float z) {
        // Layer 14 is shared with the enemy, but that stands at z = 5, far from the rays cast here
        // at z = -20 and -26.
        BoxCollider* crate = Box(name + "Crate", {x, 1, z}, {0.7f, 0.9f, 0.5f}, 14, turned);
        crate->SetCenter({0.31f, 0.17f, 0});
        SphereCollider* ball = Ball(name + "Ball", {x, 1, z - 6}, 0.45f, 14);
        ball->transform()->SetRotation(turned);
        ball->SetCenter({-0.27f, 0.11f, 0.05f});
        return std::pair{crate, ball};
    };
    // From just before the shape, so that the distance keeps the last bits of its place along x.
    auto distanceAlongX = [](float x, float z) {
        RaycastHit h;
        EXPECT_TRUE(Physics::Raycast({x - 2, 1.1f, z}, Vector3::right, h, 4, kActors)) << z;
        return h.distance;
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.x0);
        const float end = path.x0 + path.step * static_cast<float>(path.steps);
        // The walk seen by a query after every step, the walk seen only at its end, and the shapes
        // placed at the end from the start: one answer.
        std::vector<std::pair<float, float>> answers;
        // Way 0 queries after each step, way 1 only at the end, and way 2 creates the shapes at
        // the end point and skips the walk.
        for (int way : {0, 1, 2}) {
            auto [crate, ball] = make("walker", way == 2 ? end : path.x0, -20);
            for (int i = 1; way != 2 && i <= path.steps; ++i) {
                // Worked out from the step number, not by adding up, and with the same expression
                // as the end point, so the last step lands where way 2 starts: 0.1 + 0.7 * 7 for
                // the first path.
                const float x = path.x0 + path.step * static_cast<float>(i);
                crate->transform()->SetPosition({x, 1, -20});
                ball->transform()->SetPosition({x, 1, -26});
                RaycastHit h;
                // The result is ignored. The ray runs from z = -15 to -17 and stops short of the
                // crate, so only the act of querying between moves is being tested.
                if (way == 0) Physics::Raycast({x, 1, -15}, Vector3::back, h, 2, kActors);
            }
            answers.emplace_back(distanceAlongX(end, -20), distanceAlongX(end, -26));
            // Both shapes must go before the next way builds its own in the same place, or the
            // rays would meet the old ones.
            DestroyImmediate(crate->gameObject());
            DestroyImmediate(ball->gameObject());
        }
        // Compared without a tolerance: a difference in the last bit of either distance fails.
        EXPECT_EQ(answers[0], answers[2]) << "seen on its way";
        EXPECT_EQ(answers[1], answers[2]) << "seen at its end";
    }
}

// A query syncs only the colliders of the layers it asks about: a hit box moved while only the
// walls were asked about is where it now is at the first query over its own layer, however many
// moves, and queries over other layers, came between.
TEST_F(PhysicsQueries, MovesOutsideAQuerysLayersShowInTheNextQueryOverThem) {
    const Vector3 o{0, 1.2f, 0};
    RaycastHit h;
    // Returns -1 on a miss, which no expected distance can match. It writes to the shared h, so a
    // hit from another ray must be read before this is called.
    auto hitboxAt = [&] {
        return Physics::Raycast(o, Vector3::forward, h, 20, kHitboxes) ? h.distance : -1.f;
    };
    ASSERT_NEAR(hitboxAt(), 4.7f, 1e-4f);
    GameObject* carrier = GameObject::Create("carrier");
    carrier->transform()->SetPosition({0, 0, 6});
    struct Move {
        const char* what;
        std::function<void()> apply;
        float distance;
    };
    // The moves build on each other, and the hit box's face is its centre less 0.3. With the enemy
    // at z = 4 and a local z of -1 it is at 4 - 1 - 0.3 = 2.7. Changing parent keeps the local
    // position, so the carrier at 6 gives 4.7, and at 8 gives 6.7.
    const Move moves[] = {
        {"its parent moves",
         [&] {
             enemy->transform()->SetPosition({0, 0, 2});
         },
         1.7f},
        {"its parent moves twice",
         [&] {
             enemy->transform()->SetPosition({0, 0, 3});
             enemy->transform()->SetPosition({0, 0, 4});
         },
         3.7f},
        {"it moves on its parent",
         [&] {
             hitbox->transform()->SetLocalPosition({0, 1.2f, -1});
         },
         2.7f},
        {"it changes parent", [&] { hitbox->transform()->SetParent(carrier->transform(), false); }, 4.7f},
        {"its new parent moves",
         [&] {
             carrier->transform()->SetPosition({0, 0, 8});
         },
         6.7f},
    };
    for (const Move& m : moves) {
        m.apply();
        // Three rounds, so that the hit box is left out of several queries in a row after its
        // move. The enemy is on a queried layer and must already be at its new place in the first.
        for (int i = 0; i < 3; ++i) {
            wall->transform()->SetPosition({0, 1.5f, 10});  // a change that moves nothing
            ASSERT_TRUE(Physics::Raycast(o, Vector3::forward, h, 20, kWalls | kActors));
            EXPECT_EQ(h.collider->gameObject()->name(), "enemy") << m.what;
            EXPECT_NEAR(h.distance, enemy->transform()->position().z - 0.4f, 1e-4f) << m.what;
        }
        EXPECT_NEAR(hitboxAt(), m.distance, 1e-4f) << m.what;
    }
    // Overlaps and the physics step take in what a ray over other layers left.
    carrier->transform()->SetPosition({0, 0, 9});
    ASSERT_TRUE(Physics::Raycast(o, Vector3::forward, h, 20, kWalls));
    // The carrier at 9 and the local z of -1 put the hit box's centre at z = 8, where this sphere
    // is.
    EXPECT_EQ(Physics::OverlapSphere({0, 1.2f, 8}, 0.2f, kHitboxes).size(), 1u);
    carrier->transform()->SetPosition({0, 0, 3});
    ASSERT_TRUE(Physics::Raycast(o, Vector3::forward, h, 20, kWalls));
    Physics::Simulate(0.02f);
    // The carrier at 3 puts the centre at 2 and the face at 1.7. The step ran while the hit box's
    // move was still unseen by any query over its layer.
    EXPECT_NEAR(hitboxAt(), 1.7f, 1e-4f);
    // Moved, left out by a query over the walls, then put among the walls with nothing else moving.
    carrier->transform()->SetPosition({0, 0, 4});
    ASSERT_TRUE(Physics::Raycast(o, Vector3::forward, h, 20, kWalls));
    hitbox->gameObject()->SetLayer(0);
    ASSERT_TRUE(Physics::Raycast(o, Vector3::forward, h, 20, kWalls));
    EXPECT_EQ(h.collider->gameObject()->name(), "enemyHitbox");
    // The carrier at 4 puts the centre at 3 and the face at 2.7. A stale shape would still answer
    // 1.7.
    EXPECT_NEAR(h.distance, 2.7f, 1e-4f);
}

TEST_F(PhysicsQueries, ColliderQueriesOfOneCollider) {
    // Closest points: outside, inside, on a rotated box and on the mesh.
    EXPECT_EQ(wall->ClosestPoint({0, 1.5f, 5}), Vector3(0, 1.5f, 9.75f));
    // A point inside the collider is its own closest point and is not pushed out to the surface.
    EXPECT_EQ(wall->ClosestPoint({1, 1, 10}), Vector3(1, 1, 10));
    EXPECT_EQ(enemy->ClosestPoint({0, 1, 0}), Vector3(0, 1, 4.6f));
    EXPECT_EQ(enemy->ClosestPoint({0, 5, 5}), Vector3(0, 2, 5));
    Vector3 onRamp = ramp->ClosestPoint({7.5f, 3, -6});
    // (5, 0, -6) lies on the ramp's low edge, so a zero dot product with the normal means the
    // answer is in the ramp's plane.
    EXPECT_NEAR(Vector3::Dot(onRamp - Vector3(5, 0, -6), Vector3(-8, 20, 0).normalized()), 0, 1e-4f);

    // A ray against one collider ignores its layer and every other collider.
    RaycastHit hit;
    EXPECT_TRUE(hitbox->Raycast(Ray({0, 1.2f, 0}, Vector3::forward), hit, 10));
    EXPECT_NEAR(hit.distance, 4.7f, 1e-4f);
    EXPECT_EQ(hit.collider.Get(), hitbox);
    // The face is 4.7 away, so a range of 4 falls short.
    EXPECT_FALSE(hitbox->Raycast(Ray({0, 1.2f, 0}, Vector3::forward), hit, 4));
    EXPECT_FALSE(hitbox->Raycast(Ray({0, 1.2f, 5}, Vector3::forward), hit, 10));  // from inside
    hitbox->SetEnabled(false);
    EXPECT_FALSE(hitbox->Raycast(Ray({0, 1.2f, 0}, Vector3::forward), hit, 10));

    // Bounds: world box around a turned collider; empty while disabled.
    Bounds b = barrier->bounds();
    EXPECT_EQ(b.center, Vector3(0, 1, 7));
    EXPECT_EQ(b.size(), Vector3(4, 2, 0.2f));
    // A quarter turn about y swaps the x and z extents, so 4 by 2 by 0.2 becomes 0.2 by 2 by 4.
    barrier->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(barrier->bounds().size(), Vector3(0.2f, 2, 4));
    // The hit box has been disabled since the ray checks above.
    EXPECT_EQ(hitbox->bounds().size(), Vector3::zero);
}

TEST_F(PhysicsQueries, HitsNameTheRigidbodyOfCompoundColliders) {
    auto* rb = enemy->gameObject()->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1.2f, 0}, Vector3::forward, hit, 20, kHitboxes));
    EXPECT_EQ(hit.collider.Get(), hitbox);
    // The body sits on the enemy, the hit box's parent, so the hit gives the body's transform
    // while its collider is still the hit box. The wall has no body, so its own transform is given
    // below.
    EXPECT_EQ(hit.transform(), enemy->transform());
    EXPECT_EQ(hit.rigidbody(), rb);
    EXPECT_EQ(hitbox->attachedRigidbody(), rb);
    EXPECT_EQ(wall->attachedRigidbody(), nullptr);
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::forward, hit, 20, kWalls));
    EXPECT_EQ(hit.transform(), wall->transform());
}

// Bodies switched off and on (pooled objects) hand their colliders to the nearest body above
// and take back their own subtree.
TEST_F(PhysicsQueries, NestedBodiesSwitchedOffAndOnKeepTheNearestBodyAbove) {
    auto* outer = enemy->gameObject()->AddComponent<Rigidbody>();
    outer->isKinematic = true;
    GameObject* arm = GameObject::Create("arm");
    arm->transform()->SetParent(enemy->transform());
    auto* inner = arm->AddComponent<Rigidbody>();
    inner->isKinematic = true;
    GameObject* handObject = GameObject::Create("hand");
    handObject->transform()->SetParent(arm->transform());
    auto* hand = handObject->AddComponent<SphereCollider>();
    hand->SetRadius(0.1f);
    // The chain is enemy with outer, then arm with inner, then hand. The hand belongs to the
    // nearer body, while the hit box hangs directly under the enemy and belongs to outer.
    EXPECT_EQ(hand->attachedRigidbody(), inner);
    EXPECT_EQ(hitbox->attachedRigidbody(), outer);

    arm->SetActive(false);
    arm->SetActive(true);
    EXPECT_EQ(hand->attachedRigidbody(), inner);
    EXPECT_EQ(hitbox->attachedRigidbody(), outer);

    // Here both bodies go off and on together. Outer must regain the enemy's capsule and the hit
    // box without taking the hand from inner.
    enemy->gameObject()->SetActive(false);
    enemy->gameObject()->SetActive(true);
    EXPECT_EQ(enemy->attachedRigidbody(), outer);
    EXPECT_EQ(hitbox->attachedRigidbody(), outer);
    EXPECT_EQ(hand->attachedRigidbody(), inner);

    // Removes just the body component; the arm object stays, so the hand passes to the next body
    // up. Once outer is gone too, nothing above it has a body.
    DestroyImmediate(inner);
    EXPECT_EQ(hand->attachedRigidbody(), outer);
    DestroyImmediate(outer);
    EXPECT_EQ(hand->attachedRigidbody(), nullptr);
    EXPECT_EQ(hitbox->attachedRigidbody(), nullptr);
    EXPECT_EQ(wall->attachedRigidbody(), nullptr);
}

TEST_F(PhysicsQueries, SweepsStopAtTheFirstSurfaceAndSkipWhatTheyStartIn) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({3, 5, 0}, 0.5f, Vector3::down, hit, 10, kWalls));
    EXPECT_EQ(hit.collider.Get(), floor);
    // The centre stops one radius above the floor, at 5 - 0.5 = 4.5, while the hit point is on the
    // floor itself.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);

    // Starting inside the wall: the wall is not reported, the floor below is.
    ASSERT_TRUE(Physics::SphereCast({0, 1.5f, 10}, 0.2f, Vector3::down, hit, 10, kWalls));
    EXPECT_EQ(hit.collider.Get(), floor);
    // From y = 1.5 the centre travels 1.5 - 0.2 = 1.3.
    EXPECT_NEAR(hit.distance, 1.3f, 1e-3f);

    // A lying capsule swept at the wall stops when its side touches.
    ASSERT_TRUE(Physics::CapsuleCast({-1, 1.5f, 0}, {1, 1.5f, 0}, 0.5f, Vector3::forward, hit, 20, kWalls));
    EXPECT_EQ(hit.collider.Get(), wall);
    // The capsule lies along x and moves along z, so its side leads by the radius: 9.75 - 0.5 =
    // 9.25. The sweep of length 9 below stops before that.
    EXPECT_NEAR(hit.distance, 9.25f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 9.75f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    EXPECT_FALSE(Physics::CapsuleCast({-1, 1.5f, 0}, {1, 1.5f, 0}, 0.5f, Vector3::forward, hit, 9, kWalls));
    EXPECT_FALSE(Physics::SphereCast({3, 5, 0}, 0.5f, Vector3::zero, hit, 10, kWalls));
}

TEST_F(PhysicsQueries, RefusesABadMesh) {
    auto bad = std::make_shared<CollisionMesh>();
    bad->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Three vertices allow indices 0 to 2, so the 3 points past the end.
    bad->triangles = {0, 1, 3};
    ramp->SetSharedMesh(bad);
    // An assertion, since back() on an empty list is undefined.
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs.back().find("ramp"), std::string::npos);
    // The ramp's old surface was 4 below the start and the floor is 5 below. A length of 4.5 would
    // reach the first but not the second, so a miss shows that the former mesh no longer answers
    // either.
    EXPECT_FALSE(Physics::Raycast({7.5f, 5, -6}, Vector3::down, 4.5f, kWalls));
}

TEST_F(PhysicsQueries, ScaledParentsScaleTheShapes) {
    GameObject* parent = GameObject::Create("scaled");
    parent->transform()->SetPosition({-10, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    SphereCollider* ball = Ball("ball", {0, 0, 0}, 0.5f, 0);
    // Passing false keeps the local values instead of the world ones, so the parent's position and
    // scale apply to the ball. Local (0, 1, 0) becomes (-10, 2, 0) in the world.
    ball->transform()->SetParent(parent->transform(), false);
    ball->transform()->SetLocalPosition({0, 1, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-10, 2, -5}, Vector3::forward, hit, 10, kWalls));
    EXPECT_EQ(hit.collider.Get(), ball);
    // The world radius is 1, so the near side is at z = -1, 4 from the ray's start at -5.
    EXPECT_NEAR(hit.distance, 4, 1e-4f);  // radius 0.5 at scale 2
}

}  // namespace
}  // namespace physicstest
