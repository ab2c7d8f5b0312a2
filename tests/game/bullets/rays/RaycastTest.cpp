// The ray-cast bullet on real physics: what the single ray ends on and hands over, the barriers
// it passes and puts back, the piercing ray through several actors, and the launch turn.
#include <cmath>

#include "game/combat/bullets/Barrier.h"
#include "platform/engine/physics/Physics.h"
#include "tests/game/bullets/rays/RayRig.h"

namespace raytest {
namespace {

constexpr float kBoxHalfDepth = 0.225f;  // the body hit box of a character, along z
constexpr float kRange = 20;
const Vector3 kMuzzle{0, 1.2f, 0};

class RaycastTest : public RayTest {
protected:
    static ProbeRay& Shot(int hitTargets = 1, const Vector3& at = kMuzzle, float range = kRange) {
        GameObject* proto =
            Prototype<ProbeRay>([hitTargets](GameObject&, ProbeRay& b) { b.hitTargetsCount = hitTargets; });
        return Launch<ProbeRay>(proto, at, range);
    }
};

TEST_F(RaycastTest, TheSingleRayEndsOnWhatItMeetsFirst) {
    struct Case {
        const char* name;
        std::function<void()> place;
        float length;  // what the cast returns
        bool hands;    // a hand-off to a receiver
        bool effect;   // an effect half a unit before the end
    };
    ActorData* enemy = nullptr;
    const Case cases[] = {
        {"nothing in range", [] {}, kRange, false, false},
        {"an enemy's box",
         [&] {
             enemy = &Character({0, 0, 6}, 2, kEnemyTeam);
         },
         6 - kBoxHalfDepth, true, true},
        {"a wall",
         [] {
             Wall({0, 1.5f, 4}, {4, 3, 0.2f});
         },
         3.9f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Runtime::Reset();
        SetUp();
        enemy = nullptr;
        c.place();
        WarnedAi& aside = Bot({1.2f, 0, 3}, 180, 40);  // off the line, facing the shot
        ProbeRay& b = Shot();
        const float length = b.CastRay();
        EXPECT_NEAR(length, c.length, 1e-3f);
        ASSERT_EQ(b.applied.size(), c.hands ? 1u : 0u);
        if (c.hands) {
            EXPECT_EQ(b.applied[0], HitResult::Damaged);
            EXPECT_NEAR(b.coefficients[0], Curve(length / kRange), 1e-4f);
            EXPECT_TRUE(Hurt(*enemy));
        }
        ASSERT_EQ(b.effects.size(), c.effect ? 1u : 0u);
        if (c.effect) EXPECT_NEAR(b.effects[0].z, length - 0.5f, 1e-3f);
        ASSERT_EQ(aside.warnings.size(), 1u);
        EXPECT_NEAR(aside.warnings[0].second.z, length, 1e-3f) << "warned along the whole ray";
    }
}

TEST_F(RaycastTest, TheSingleRayPassesItsTeamsBarrierAndPutsEveryBarrierBackWhenTheHandOffThrows) {
    ActorData& enemy = Character({0, 0, 6}, 2, kEnemyTeam);
    auto& own = MakeBarrier({0, 1.5f, 2}, {4, 3, 0.2f}, kShooterTeam);
    auto& ownOff = MakeBarrier({3, 1.5f, 2}, {1, 3, 0.2f}, kShooterTeam);
    auto& other = MakeBarrier({-3, 1.5f, 2}, {1, 3, 0.2f}, kEnemyTeam);
    Frames(1);
    ownOff.barrierCollider->SetEnabled(false);  // switched off by something else
    ProbeRay& b = Shot();
    b.throwOnHit = true;
    EXPECT_THROW(b.CastRay(), std::runtime_error);
    EXPECT_TRUE(Hurt(enemy)) << "through its own team's barrier";
    EXPECT_TRUE(own.barrierCollider->enabled());
    EXPECT_FALSE(ownOff.barrierCollider->enabled()) << "left as it was";
    EXPECT_TRUE(other.barrierCollider->enabled());

    // Another team's barrier stops it.
    other.transform()->SetPosition({0, 1.5f, 3});
    own.barrierCollider->SetEnabled(false);
    Frames(1);
    ProbeRay& second = Shot();
    EXPECT_NEAR(second.CastRay(), 2.9f, 1e-3f);
    EXPECT_TRUE(second.applied.empty());
}

TEST_F(RaycastTest, ThePiercingRayHitsEachActorOnceWithLessForEachNext) {
    struct Case {
        const char* name;
        int count;
        std::vector<float> enemies;  // z of each
        float wall;                  // z of a wall's centre, 0: none
        float length;
        int effects;
    };
    const Case cases[] = {
        {"two before a wall", 2, {4, 7}, 10, 7 - kBoxHalfDepth, 2},
        {"one, then a wall", 3, {4}, 10, 9.9f, 2},
        {"three in a row", 3, {4, 7, 10}, 0, 10 - kBoxHalfDepth, 3},
        {"nothing", 3, {}, 0, kRange, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Runtime::Reset();
        SetUp();
        std::vector<ActorData*> actors;
        for (size_t i = 0; i < c.enemies.size(); ++i)
            actors.push_back(&Character({0, 0, c.enemies[i]}, 2 + static_cast<int>(i), kEnemyTeam));
        if (c.wall > 0) Wall({0, 1.5f, c.wall}, {4, 3, 0.2f});
        ProbeRay& b = Shot(c.count);
        EXPECT_NEAR(b.CastRay(), c.length, 1e-3f);
        ASSERT_EQ(b.applied.size(), c.enemies.size());
        float from = 0;
        for (size_t i = 0; i < actors.size(); ++i) {
            EXPECT_TRUE(Hurt(*actors[i])) << i;
            const float at = c.enemies[i] - kBoxHalfDepth;
            // Each falloff is read over its own segment, from the last hit on.
            const float expected = (1 - 0.15f * static_cast<float>(i)) * Curve((at - from) / kRange);
            EXPECT_NEAR(b.coefficients[i], expected, 1e-3f) << i;
            from = at;
        }
        EXPECT_EQ(static_cast<int>(b.effects.size()), c.effects);
        if (c.wall > 0 && c.count > static_cast<int>(c.enemies.size()))
            EXPECT_NEAR(b.effects.back().z, c.wall - 0.1f - 0.5f, 1e-3f) << "half a unit before the wall";
    }
}

TEST_F(RaycastTest, ThePiercingRayStopsWhereItCannotGoOn) {
    Character({0, 0, 6}, 2, kEnemyTeam);

    // Through the body and the head of one actor, where the two boxes overlap: one hit, one effect.
    ProbeRay& both = Shot(3, {0, 1.58f, 0});
    EXPECT_NEAR(both.CastRay(), kRange, 1e-3f);
    EXPECT_EQ(both.applied.size(), 1u);
    EXPECT_EQ(both.effects.size(), 1u);

    // A hit box that reaches no actor ends the ray as a wall would.
    GameObject* stray = GameObject::Create("Stray");
    stray->SetLayer(15);
    stray->transform()->SetPosition({0, 1.2f, 3});
    auto* box = stray->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({1, 1, 0.2f});
    ProbeRay& stopped = Shot(3);
    EXPECT_NEAR(stopped.CastRay(), 2.9f, 1e-3f);
    EXPECT_TRUE(stopped.applied.empty());
    EXPECT_EQ(stopped.effects.size(), 1u);
    engine::DestroyImmediate(stray);

    // Its own team's barrier stops it too.
    MakeBarrier({0, 1.5f, 2}, {4, 3, 0.2f}, kShooterTeam);
    Frames(1);
    ProbeRay& barred = Shot(3);
    EXPECT_NEAR(barred.CastRay(), 1.9f, 1e-3f);
    EXPECT_TRUE(barred.applied.empty());

    // A muzzle on a wall's face (the probe meets it at 0), or no range: nothing at all.
    Wall({0, 1.5f, 1}, {4, 3, 0.5f});
    ProbeRay& inWall = Shot(3, {0, 1.2f, 0.75f});
    EXPECT_EQ(inWall.CastRay(), 0);
    ProbeRay& noRange = Shot(3);
    noRange.range = 0;
    EXPECT_EQ(noRange.CastRay(), 0);
    EXPECT_TRUE(inWall.effects.empty() && noRange.effects.empty());
    EXPECT_TRUE(inWall.applied.empty() && noRange.applied.empty());
}

TEST_F(RaycastTest, TheLaunchTurnFacesTheTargetsBodyPointAndForgetsAnUnknownId) {
    ActorData& target = Character({5, 0, 5}, 2, kEnemyTeam);
    // Id 0 is an actor's id like any other.
    ActorData::actorsByActorId.erase(target.actorId);
    target.actorId = 0;
    ActorData::actorsByActorId.emplace(0, &target);
    GameObject* proto =
        Prototype<ProbeRay>([](GameObject&, ProbeRay& b) { b.turnToTargetActorAtSpawn = true; });

    ProbeRay& turned = Launch<ProbeRay>(proto, kMuzzle, kRange, 0);
    const Vector3 center = target.components->centerPoint->position();
    EXPECT_LT(Vector3::Angle(turned.transform()->forward(), center - kMuzzle), 0.01f);
    EXPECT_EQ(turned.targetActor.TryGet(), &target);

    ProbeRay& none = Launch<ProbeRay>(proto, kMuzzle, kRange, -1);
    EXPECT_EQ(none.transform()->forward(), Vector3::forward);
    ProbeRay& unknown = Launch<ProbeRay>(proto, kMuzzle, kRange, 77);
    EXPECT_EQ(unknown.targetActorId, -1);
    EXPECT_FALSE(unknown.targetActor);
    EXPECT_LT(Vector3::Angle(unknown.transform()->forward(), Vector3::forward), 0.01f);
}

}  // namespace
}  // namespace raytest
