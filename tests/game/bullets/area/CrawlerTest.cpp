// Crawlers: the fan's directions and central rays, paths over level ground, drops and steps, the
// crawler's motion along a path and its late start, one hit per actor per shot, the shake shared
// over the rays, and what a ray leaves when it stops.
#include <cmath>

#include "tests/game/bullets/area/AreaRig.h"

namespace areatest {
namespace {

using VDR::CrawlerPoint;
using VDR::CrawlerRay;

class CrawlerTest : public AreaTest {
protected:
    static GameObject* CrawlerPrototype(int rays, float arc, float range = 10, float speed = 5) {
        return Prototype<ProbeCrawler>([=](GameObject&, ProbeCrawler& b) {
            b.raysAmount = rays;
            b.raysArkAngle = arc;
            b.range = range;
            b.speed = speed;
            b.damageTickTime = 0.05f;
            b.cameraShakeData = {2, 5, 25};
        });
    }
    static ProbeCrawler& Crawler(GameObject* proto, const Vector3& at = Vector3::zero, float elapsed = 0,
                                 const Quaternion& rotation = Quaternion::identity) {
        return Launch<ProbeCrawler>(proto, at, elapsed, 0, kNobody, 99, 10, 0, rotation);
    }
    static float Yaw(const CrawlerRay& r) {
        return Vector3::SignedAngle(Vector3::forward, r.direction, Vector3::up);
    }
    // A path of `n` points 0.5 apart along +z on level ground.
    static CrawlerRay Line(int n, float speed, float range = 100) {
        CrawlerRay ray(Vector3::forward, 0.5f, true, speed, range, {}, nullptr);
        for (int i = 0; i < n; ++i) {
            const float z = 0.5f * static_cast<float>(i);
            ray.crawlerPoints.emplace_back(Vector3(0, 0, z), Quaternion::identity, z, Vector3::up);
        }
        ray.SetStartPoint(ray.crawlerPoints.front().point);
        return ray;
    }
};

TEST_F(CrawlerTest, TheFanSpreadsItsRaysAndMarksTheCentralOnes) {
    auto& three = Crawler(CrawlerPrototype(3, 90));
    ASSERT_EQ(three.rays.size(), 3u);
    const float yaws[] = {-45, 0, 45};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(Yaw(three.rays[static_cast<size_t>(i)]), yaws[i], 1e-3f);
        EXPECT_EQ(three.rays[static_cast<size_t>(i)].centralRay, i == 1);
    }
    auto& four = Crawler(CrawlerPrototype(4, 90), {20, 0, 0});
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(four.rays[i].centralRay, i == 2);
    auto& two = Crawler(CrawlerPrototype(2, 60), {40, 0, 0});
    EXPECT_TRUE(two.rays[0].centralRay && two.rays[1].centralRay);
    auto& one = Crawler(CrawlerPrototype(1, 60), {60, 0, 0});
    EXPECT_NEAR(Yaw(one.rays[0]), -30, 1e-3f);
    // Pointing straight down the fan lies along the bullet's up, with no NaN.
    auto& down = Crawler(CrawlerPrototype(3, 90), {80, 0, 0}, 0, Quaternion::Euler(90, 0, 0));
    for (const CrawlerRay& r : down.rays) {
        EXPECT_TRUE(std::isfinite(r.direction.x) && std::isfinite(r.direction.z));
        EXPECT_GT(r.direction.magnitude(), 0.5f);
        EXPECT_FALSE(r.crawlerPoints.empty());
    }
}

TEST_F(CrawlerTest, PathsOnLevelGroundRunToTheRangeOrAHundredPoints) {
    auto& ten = Crawler(CrawlerPrototype(1, 0, 10));
    const auto& points = ten.rays[0].crawlerPoints;
    ASSERT_EQ(points.size(), 21u);
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].distance, 0.5f * static_cast<float>(i), 1e-3f);
        EXPECT_NEAR(points[i].point.z, 0.5f * static_cast<float>(i), 1e-3f);
        EXPECT_NEAR(points[i].point.y, 0, 1e-4f);
    }
    EXPECT_NEAR(Vector3::Angle(points[3].rotation * Vector3::forward, Vector3::forward), 0, 0.1f);
    auto& sixty = Crawler(CrawlerPrototype(1, 0, 60), {0, 0, -80});
    ASSERT_EQ(sixty.rays[0].crawlerPoints.size(), 100u);
    EXPECT_NEAR(sixty.rays[0].crawlerPoints.back().distance, 49.5f, 1e-2f);
}

TEST_F(CrawlerTest, ADropEndsAPathAndAStepIsClimbed) {
    // A platform 2.5 high ending 3 ahead: the path stops at its edge.
    Ground({0, 1.25f, 1}, {2, 2.5f, 4});
    auto& drop = Crawler(CrawlerPrototype(1, 0), {0, 2.5f, 0});
    const auto& high = drop.rays[0].crawlerPoints;
    ASSERT_FALSE(high.empty());
    EXPECT_LT(high.back().point.z, 3.01f);
    EXPECT_LT(high.size(), 8u);
    // A step 1.5 high from 5 ahead on: the path goes up it and on.
    Ground({30, 0.75f, 10}, {2, 1.5f, 10});
    auto& step = Crawler(CrawlerPrototype(1, 0), {30, 0, 0});
    const auto& climbed = step.rays[0].crawlerPoints;
    ASSERT_GT(climbed.size(), 12u);  // the climb counts in the path's length
    EXPECT_NEAR(climbed.back().point.y, 1.5f, 1e-3f);
    EXPECT_GT(climbed.back().point.z, 5);
}

TEST_F(CrawlerTest, TheCrawlerCutsCornersAndStopsShortOfTheLastPoint) {
    // Points at 0 .. 2, speed 2, 0.1 s moves: heads for 1, switches at 0.6, then for 1.5, switches at
    // 1.2, then for 2, and stops at the switch due after 1.8, in the tenth move.
    CrawlerRay ray = Line(5, 2);
    int moves = 0;
    while (!ray.Stopped() && moves < 20) {
        ray.Move(0.1f, 2);
        ++moves;
        if (moves == 3) EXPECT_NEAR(ray.currentPosition.z, 0.6f, 1e-4f);
        if (moves == 6) EXPECT_NEAR(ray.currentPosition.z, 1.2f, 1e-4f);
    }
    EXPECT_EQ(moves, 10);
    EXPECT_NEAR(ray.currentPosition.z, 1.8f, 1e-4f);
    CrawlerRay shortRay = Line(3, 2);
    moves = 0;
    while (!shortRay.Stopped() && moves < 20) {
        shortRay.Move(0.1f, 2);
        ++moves;
    }
    EXPECT_EQ(moves, 4);
    EXPECT_NEAR(shortRay.currentPosition.z, 0.6f, 1e-4f);
    // Its lifetime, range over speed, stops it too.
    CrawlerRay timed = Line(100, 5, 10);
    moves = 0;
    while (!timed.Stopped() && moves < 40) {
        timed.Move(0.1f, 5);
        ++moves;
    }
    EXPECT_LE(moves, 21);
}

TEST_F(CrawlerTest, ALateStartPutsTheRayOnItsLastPointBehindTheDistance) {
    CrawlerRay ray = Line(11, 5, 7.5f);  // distances 0 .. 5, lifetime 1.5 s
    ray.ApplySpawnTimeOffset(2.2f, 2);
    EXPECT_EQ(ray.currentTrajectoryCurveIndex, 4);
    EXPECT_NEAR(ray.currentPosition.z, 2, 1e-4f);
    EXPECT_EQ(ray.lifeTimeLeft(), 0);
    ray.Move(0.05f, 5);
    EXPECT_TRUE(ray.Stopped());
    CrawlerRay fresh = Line(11, 5);
    fresh.ApplySpawnTimeOffset(2.2f, 0.1f);
    fresh.Move(0.05f, 5);
    EXPECT_EQ(fresh.nextTrajectoryCurveIndex, 6);
}

TEST_F(CrawlerTest, AnActorTakesOneHitPerShotHoweverManyCrawlersAndScansMeetIt) {
    ActorData& enemy = Character({0, 0, 3}, 2, 1);
    auto& b = Crawler(CrawlerPrototype(3, 20, 10, 5));
    EXPECT_FLOAT_EQ(b.rayShake.shakeIntensity, 2.0f / 3);
    Step(60);
    EXPECT_EQ(b.applied.size(), 1u);
    EXPECT_LT(Health(enemy), enemy.GetHealthMax());
    auto& four = Crawler(CrawlerPrototype(4, 20), {50, 0, 0});
    EXPECT_FLOAT_EQ(four.rayShake.shakeIntensity, 0.5f);
}

TEST_F(CrawlerTest, StoppedRaysLeaveOneEffectAndGiveTheirObjectBackOnce) {
    auto burst = engine::Resources::LoadOrThrow("Fx_CrawlerBurst");
    auto crawlerObject = engine::Resources::LoadOrThrow("Fx_Crawler");
    GameObject* proto = Prototype<ProbeCrawler>([&](GameObject&, ProbeCrawler& b) {
        b.raysAmount = 3;
        b.raysArkAngle = 30;
        b.range = 10;
        b.speed = 5;
        b.crawlerObjectPrefab = crawlerObject;
        b.crawlerDestroyVfxPrefab = burst;
    });
    const auto spawned = [](const std::shared_ptr<const engine::Template>& t) {
        return VDR::ObjectPool::CountSpawned(VDR::PoolTemplate(t));
    };
    auto& b = Crawler(proto);
    Step(5);
    EXPECT_EQ(spawned(crawlerObject), 3);
    // Switched off mid-way: the crawlers go back with it, and no effect is left.
    b.gameObject()->SetActive(false);
    EXPECT_EQ(spawned(crawlerObject), 0);
    EXPECT_EQ(spawned(burst), 0);
    EXPECT_EQ(VDR::ObjectPool::CountPooled(VDR::PoolTemplate(crawlerObject)), 3);
    // Run to the end: one effect per stopped ray, every object pooled exactly once.
    auto& again = Crawler(proto, {0, 0, 20});
    for (int f = 0; f < 80 && !Pooled(again); ++f) Step();
    EXPECT_TRUE(Pooled(again));
    EXPECT_EQ(spawned(burst), 3);
    EXPECT_EQ(VDR::ObjectPool::CountPooled(VDR::PoolTemplate(crawlerObject)), 3);
    // A ray with no ground under it stops without an effect.
    CrawlerRay empty(Vector3::forward, 0.5f, true, 5, 10, {}, &again);
    empty.Move(0.05f, 5);
    EXPECT_TRUE(empty.Stopped());
    EXPECT_EQ(spawned(burst), 3);
}

}  // namespace
}  // namespace areatest
