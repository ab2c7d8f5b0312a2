// The explosive on real physics: its falloff by distance, a target reaching in from beyond the
// radius, walls and barriers between, and a hand-off that throws or fills the shared buffer.
#include <cmath>

#include "game/combat/bullets/deferred/BulletStaticDeferredExplosive.h"
#include "game/core/GameUtils.h"
#include "platform/engine/physics/Physics.h"
#include "tests/game/bullets/deferred/DeferredRig.h"

namespace deferredtest {
namespace {

using Probe = ProbeExplosive;

class ExplosiveTest : public DeferredTest {
protected:
    static Probe& Charge(const Vector3& at, bool falloff, float pow, int owner = kNobody, int team = 99) {
        GameObject* proto = Prototype<Probe>([=](GameObject&, Probe& b) {
            b.warmUpTime = 0;
            b.reduceDamageWithRadius = falloff;
            b.damageReduceDecreasePow = pow;
        });
        return Launch<Probe>(proto, at, 0, 0, owner, team, 10, 5);
    }
    static constexpr float kBlastHeight = 0.5f;
    // An enemy whose distance from a blast `height` above the origin, less half its depth, is `d`.
    static ActorData& EnemyAt(float d, int player, float height = kBlastHeight) {
        ActorData& a = Character({0, 0, 0}, player, 1);
        const float reach = d + a.colliderBounds.size().z * 0.5f;
        a.transform()->SetPosition({0, 0, std::sqrt(reach * reach - height * height)});
        return a;
    }
};

TEST_F(ExplosiveTest, TheFactorFallsWithDistanceAndNeverBelowZero) {
    struct Case {
        bool falloff;
        float pow, d, factor, height = kBlastHeight;
    };
    const Case cases[] = {
        {true, 0, 0.5f, 1},     // under 1 counts as the centre
        {true, 0, 2.5f, 0.5f},  // linear
        {true, 2, 2.5f, 0.25f},
        {false, 2, 4, 1},  // no falloff: 1 to any power
        // A mine's blast on the floor: its sight ray runs along the floor's top to the feet.
        {true, 0, 2.5f, 0.5f, 0},
    };
    int player = 10;
    for (const Case& c : cases) {
        ActorData& enemy = EnemyAt(c.d, ++player, c.height);
        Frames(1);
        auto& b = Charge({0, c.height, 0}, c.falloff, c.pow);
        Step(2);
        EXPECT_EQ(b.actions, 1);
        EXPECT_NEAR(CoefficientOf(b, enemy.actorId), c.factor, 1e-3f)
            << c.d << " pow " << c.pow << " at " << c.height;
        enemy.gameObject()->SetActive(false);
        Step(20);
    }
}

TEST_F(ExplosiveTest, ATargetReachingInFromBeyondTheRadiusGetsNothingNotAHeal) {
    // Blast 2 m up: the capsule's top is inside the sphere while its feet are 5.6 m away.
    ActorData& enemy = Character({0, 0, 5.2f}, 11, 1);
    const float health = Health(enemy);
    for (float pow : {0.0f, 0.5f}) {
        auto& b = Charge({0, 2, 0}, true, pow);
        Step(2);
        ASSERT_EQ(b.hitActors.size(), 1u) << pow;
        EXPECT_EQ(b.coefficients[0], 0) << "clamped before the power " << pow;
        EXPECT_EQ(Health(enemy), health);
        Step(20);
    }
}

TEST_F(ExplosiveTest, WallsAndOtherTeamsBarriersShieldButTheOwnTeamsDoNot) {
    ActorData& behindWall = Character({-3, 0, 3}, 11, 1);
    ActorData& behindOwn = Character({0, 0, 3}, 12, 1);
    ActorData& behindOther = Character({3, 0, 3}, 13, 1);
    // Each across the line from the blast to its actor.
    Wall({-1.5f, 1, 1.5f}, {1.2f, 3, 0.2f});
    auto& own = MakeBarrier({0, 1, 1.5f}, {1.2f, 3, 0.2f}, 99);
    auto& other = MakeBarrier({1.5f, 1, 1.5f}, {1.2f, 3, 0.2f}, 1);
    Frames(1);
    auto& b = Charge({0, kBlastHeight, 0}, true, 0);
    Step(2);
    EXPECT_EQ(CoefficientOf(b, behindWall.actorId), -1);
    EXPECT_GT(CoefficientOf(b, behindOwn.actorId), 0);
    EXPECT_EQ(CoefficientOf(b, behindOther.actorId), -1);
    EXPECT_TRUE(own.barrierCollider->enabled());
    EXPECT_TRUE(other.barrierCollider->enabled());
}

TEST_F(ExplosiveTest, HandOffsThatThrowOrQueryLeaveTheBarriersAsTheyWere) {
    for (int i = 0; i < 3; ++i) Character({-2.0f + 2.0f * static_cast<float>(i), 0, 2}, 10 + i, 1);
    auto& own = MakeBarrier({0, 1, 4}, {8, 3, 0.2f}, 99);
    auto& off = MakeBarrier({0, 1, -4}, {8, 3, 0.2f}, 99);
    Frames(1);
    off.barrierCollider->SetEnabled(false);
    auto& querying = Charge({0, kBlastHeight, 0}, true, 0);
    querying.onHit = [] {
        engine::Physics::OverlapSphereNonAlloc({0, -50, 0}, 1, VDR::GameUtils::colliderBuffer);
    };
    Step(2);
    EXPECT_EQ(querying.applied.size(), 3u) << "every actor of the query, the buffer refilled or not";
    auto& throwing = Charge({0, kBlastHeight, 0}, true, 0);
    throwing.onHit = [] { throw std::runtime_error("death routine failed"); };
    Step(2);
    EXPECT_EQ(throwing.actions, 1);
    EXPECT_TRUE(own.barrierCollider->enabled());
    EXPECT_FALSE(off.barrierCollider->enabled()) << "a barrier that was off stays off";
}

}  // namespace
}  // namespace deferredtest
