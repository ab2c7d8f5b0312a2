// Damage-over-time areas and fields on real physics at 0.05 s frames: when ticks and warnings
// come, whom one tick hits, the factor per tick, the obstacle paths route round, the field's
// ground points and its placed particles.
#include <algorithm>

#include "platform/engine/nav/NavMesh.h"
#include "platform/engine/nav/NavMeshObstacle.h"
#include "tests/game/bullets/area/AreaRig.h"

namespace areatest {
namespace {

class DamageOverTimeTest : public AreaTest {
protected:
    // A sphere area of radius 2 without warm-up.
    static GameObject* Cloud(float radius = 2) {
        return Prototype<ProbeDot>([radius](GameObject& go, ProbeDot& b) {
            b.warmUpTime = 0;
            SphereArea(go, b, radius);
            auto* o = Child(go, "Obstacle")->gameObject()->AddComponent<engine::NavMeshObstacle>();
            o->size = {4, 2, 4};
            o->carving = true;
            b.navMeshObstacle = o;
        });
    }
};

TEST_F(DamageOverTimeTest, TheFirstTickComesPastItsPeriodAndTheFirstWarningAtOnce) {
    ActorData& enemy = Character({1, 0, 0}, 2, 1);
    auto& b = Launch<ProbeDot>(Cloud(), {0, 0, 0}, 0, 2, kNobody, 0);
    Step();
    EXPECT_EQ(b.dangerTimer, 0) << "the first active frame warns";
    int firstHitFrame = 1;
    while (b.applied.empty() && firstHitFrame < 10) {
        Step();
        ++firstHitFrame;
    }
    // 0.05 s frames gather more than 0.25 s in the sixth frame (float sums may get there in the fifth).
    EXPECT_GE(firstHitFrame, 5);
    EXPECT_LE(firstHitFrame, 6);
    EXPECT_EQ(b.applied.front(), HitResult::Damaged);
    EXPECT_LT(Health(enemy), enemy.GetHealthMax());
    EXPECT_FLOAT_EQ(b.tickDamageFactor, 0.25f);  // per second of standing in it
    auto& instant = Launch<ProbeDot>(Cloud(), {0, 0, 30}, 0, 0, kNobody, 0);
    EXPECT_FLOAT_EQ(instant.tickDamageFactor, 1);  // without an active time each tick deals it all
}

// A new copy is switched on where its prototype stands, before the pool moves it to the shot's place.
TEST_F(DamageOverTimeTest, TheAreaLiesWhereTheBulletWasSpawnedOnANewCopyAndOnAReusedOne) {
    ActorData& atOrigin = Character({0, 0, 0}, 2, 1);
    ActorData& east = Character({20, 0, 1}, 3, 1);
    ActorData& west = Character({-20, 0, 1}, 4, 1);
    GameObject* proto = Cloud();
    auto& first = Launch<ProbeDot>(proto, {20, 0, 0}, 0, 1, kNobody, 0);
    Step(30);
    ASSERT_TRUE(Pooled(first));
    EXPECT_LT(Health(east), east.GetHealthMax());
    auto& second = Launch<ProbeDot>(proto, {-20, 0, 0}, 0, 1, kNobody, 0);
    EXPECT_EQ(&second, &first) << "the pool hands the same copy out again";
    Step(30);
    EXPECT_LT(Health(west), west.GetHealthMax());
    EXPECT_EQ(Health(atOrigin), atOrigin.GetHealthMax());
}

TEST_F(DamageOverTimeTest, OneHitPerActorPerTickByItsMainColliderOnly) {
    ActorData& twice = Character({0, 0, 0}, 2, 1);
    // A second actor-layer collider of the same actor inside the area.
    GameObject* extra = GameObject::Create("Extra");
    extra->SetLayer(14);
    extra->transform()->SetParent(twice.transform(), false);
    extra->transform()->SetLocalPosition({0.5f, 1, 0});
    extra->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    // An actor whose main collider stays outside while another of its colliders reaches in.
    ActorData& outside = Character({6, 0, 0}, 3, 1);
    GameObject* arm = GameObject::Create("Arm");
    arm->SetLayer(14);
    arm->transform()->SetPosition({2.4f, 1, 0});
    arm->transform()->SetParent(outside.transform(), true);
    arm->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    auto& b = Launch<ProbeDot>(Cloud(), {0, 0, 0}, 0, 2, kNobody, 0);
    b.DamageTick();
    EXPECT_GE(b.overlapCount, 2);
    EXPECT_EQ(b.applied.size(), 1u);
    EXPECT_EQ(Health(outside), outside.GetHealthMax());
}

TEST_F(DamageOverTimeTest, ThirteenActorsInTheAreaTwelveAreHit) {
    for (int i = 0; i < 13; ++i)
        Character({static_cast<float>(i % 5) - 2, 0, static_cast<float>(i / 5) - 1}, 10 + i, 1);
    auto& b = Launch<ProbeDot>(Cloud(4), {0, 0, 0}, 0, 2, kNobody, 0);
    b.DamageTick();
    EXPECT_EQ(b.overlapCount, 12);
    EXPECT_EQ(b.applied.size(), 12u);
}

TEST_F(DamageOverTimeTest, PathsRouteRoundTheAreaWhileItIsActive) {
    GameObject* nav = GameObject::Create("NavFloor");
    nav->SetLayer(3);
    nav->transform()->SetPosition({0, -0.5f, 0});
    nav->AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});
    engine::NavMeshBuildSettings settings;
    settings.layerMask = 1 << 3;
    ASSERT_TRUE(engine::NavMesh::BuildFromPhysics(settings));
    const auto corners = [] {
        engine::NavMeshPath p;
        engine::NavMesh::CalculatePath({-8, 0, 0}, {8, 0, 0}, engine::NavMesh::AllAreas, p);
        return p.corners.size();
    };
    GameObject* proto = Prototype<ProbeDot>([](GameObject& go, ProbeDot& b) {
        b.warmUpTime = 0.2f;
        SphereArea(go, b, 2);
        auto* o = go.AddComponent<engine::NavMeshObstacle>();
        o->size = {4, 2, 4};
        o->carving = true;
        b.navMeshObstacle = o;
    });
    auto& b = Launch<ProbeDot>(proto, {0, 0, 0}, 0, 0.5f, kNobody, 0);
    EXPECT_EQ(b.phase, Phase::WarmUp);
    EXPECT_EQ(corners(), 2u);
    Step(5);
    ASSERT_EQ(b.phase, Phase::Active);
    EXPECT_GT(corners(), 2u);
    Step(12);
    ASSERT_EQ(b.phase, Phase::FadeOut);
    EXPECT_EQ(corners(), 2u);
}

TEST_F(DamageOverTimeTest, ABulletThatStartsInItsFadeOutNeverActs) {
    Character({0, 0, 0}, 2, 1);
    auto& b = Launch<ProbeDot>(Cloud(), {0, 0, 0}, 3, 1, kNobody, 0);
    EXPECT_EQ(b.phase, Phase::FadeOut);
    EXPECT_FALSE(b.navMeshObstacle->enabled());
    Step(20);
    EXPECT_TRUE(b.applied.empty());
    EXPECT_TRUE(Pooled(b));
}

class FieldTest : public AreaTest {
protected:
    static GameObject* FieldPrototype(int outer = 1, int inner = 1) {
        return Prototype<ProbeField>([=](GameObject&, ProbeField& b) {
            b.warmUpTime = 0;
            b.useWorldUp = true;
            b.outerRingPoints = outer;
            b.innerRingPoints = inner;
        });
    }
};

TEST_F(FieldTest, TheDefaultFieldLaysThreeSpheresOnTheFloor) {
    auto& b = Launch<ProbeField>(FieldPrototype(), {0, 0, 0}, 0, 2, kNobody, 0);
    std::vector<VDR::CrawlerPoint> points = b.groundPoints;
    ASSERT_EQ(points.size(), 3u);
    std::sort(points.begin(), points.end(), [](auto& a, auto& c) { return a.point.z < c.point.z; });
    const float expected[][2] = {{0, 1.2f}, {2.4f, 1.2f}, {4, 1}};  // ahead, radius
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(points[i].point.z, expected[i][0], 1e-4f);
        EXPECT_NEAR(points[i].point.y, 0, 1e-4f);
        EXPECT_FLOAT_EQ(points[i].distance, expected[i][1]);
    }
}

TEST_F(FieldTest, AnActorInTwoSpheresIsHitOncePerTickFromTheFirstActiveFrame) {
    Character({0, 0, 1.2f}, 2, 1);  // inside the centre and the inner sphere
    auto& b = Launch<ProbeField>(FieldPrototype(), {0, 0, 0}, 0, 2, kNobody, 0);
    Step();
    EXPECT_EQ(b.applied.size(), 1u);
    Step(6);
    EXPECT_EQ(b.applied.size(), 2u);
}

TEST_F(FieldTest, NoPointOverADropOfTwoAndAHalf) {
    // The bullet stands on a small platform 2.5 above the floor; its rings lie over the drop.
    Ground({0, 2, 0}, {1, 1, 1});
    auto& b = Launch<ProbeField>(FieldPrototype(6, 3), {0, 2.5f, 0}, 0, 2, kNobody, 0);
    ASSERT_EQ(b.groundPoints.size(), 1u);
    EXPECT_NEAR(b.groundPoints[0].point.y, 2.5f, 1e-4f);
}

TEST_F(FieldTest, PlacedParticlesEmitEveryThirdFrameAtRateTenAndFrames004) {
    GameObject* proto = Prototype<VDR::BulletStaticDamageOverTimeFieldPs>(
        [](GameObject& go, VDR::BulletStaticDamageOverTimeFieldPs& b) {
            b.warmUpTime = 0;
            b.useWorldUp = true;
            b.emitParticlesByCodeLogic = true;
            b.particleSystemsTransform = Child(go, "Carrier");
            b.particleSystems = {System(*b.particleSystemsTransform->gameObject(), "Sparks", 5, 10)};
        });
    auto& b = Launch<VDR::BulletStaticDamageOverTimeFieldPs>(proto, {0, 0, 0}, 0, 5, kNobody, 0);
    engine::ParticleSystem* ps = b.particleSystems[0].TryGet();
    std::vector<int> counts;
    for (int f = 0; f < 9; ++f) {
        engine::Runtime::Step(0.04);
        counts.push_back(ps->particleCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 3}));
}

}  // namespace
}  // namespace areatest
