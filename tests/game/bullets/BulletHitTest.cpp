// One shot's values and its hits on real characters: set-up rules, the once-per-target rule, the
// self-hit and friendly-fire rules, and explosions with sight, barriers and falloff.
#include <cmath>

#include "game/match/ScoreCounter.h"
#include "tests/game/bullets/BulletRig.h"

namespace bullettest {
namespace {

// Calls Setup, ProcessColliderHit, CanHitCollider and Explode by hand on a probe bullet and checks
// the result codes, the characters' health and the values the hooks recorded. Setup starts a new
// shot: it settles range and damage and forgets the targets already hit, while a flag such as
// ignoreFriendlyColliders stays as the test left it. The plain hits pass their own coefficient,
// whereas Explode works one out per target. Characters need a frame to start and barriers one to
// register, so scenes are built and stepped before the shot is judged.
constexpr int kEnemyTeam = GameConstants::ENEMY_TEAM_ID;

TEST_F(BulletTest, SetupKeepsRangeAndHitValueUnlessGivenAndCopiesTheEffects) {
    ProbeBullet& b = Shot({0, 1, 0}, 1, 1, 0);
    auto setup = [&](float range, float hitParameter, const std::vector<ActorEffectActivator>* fx = nullptr) {
        b.Setup(13, 0, 1, 1, 1, 0, 10, hitParameter, 0, 1, range, -1, DamageType::Fire, fx, nullptr);
    };
    setup(12, 3);
    setup(0, 0);
    EXPECT_EQ(b.range, 12);
    EXPECT_EQ(b.hitParameter, 3) << "abilities pass 0 and keep the old value";
    setup(-5, 0);
    EXPECT_EQ(b.range, 12);
    setup(250, 0);
    EXPECT_EQ(b.range, 100);
    // Written straight to the field, past Setup's cap, so the next call has an oversized value to
    // keep.
    b.range = 150;
    setup(0, 0);
    EXPECT_EQ(b.range, 100) << "a kept range is capped too";

    // The weapon may rescale or free its list while the shot flies.
    auto list = std::make_unique<std::vector<ActorEffectActivator>>(2);
    (*list)[0].effectPower = 4;
    setup(10, 0, list.get());
    (*list)[0].effectPower = 99;
    list.reset();
    ASSERT_EQ(b.effects.size(), 2u);
    EXPECT_EQ(b.effects[0].effectPower, 4);
    // No list means no effects; unlike range and hit value, the old ones are not kept.
    setup(10, 0, nullptr);
    EXPECT_TRUE(b.effects.empty());
}

TEST_F(BulletTest, EnemyDamageGrowsWithThePlayersTakingPart) {
    ProbeBullet& b = Shot({0, 1, 0}, 1, 1, 0);
    struct Case {
        int team, players;
        float effective;
    };
    // The enemy rows fit a quarter more for each player after the first: 20 at one, 25 at two, 30
    // at three, and 0 counts like 1. The other teams keep 20 whatever the count.
    for (const Case c : {Case{kEnemyTeam, 3, 30}, Case{kEnemyTeam, 1, 20}, Case{kEnemyTeam, 0, 20},
                         Case{kEnemyTeam, 2, 25}, Case{0, 3, 20}, Case{GameConstants::BOT_TEAM_ID, 4, 20}}) {
        ScoreCounter::activeCount = c.players;
        b.Setup(13, 0, 1, 1, 1, c.team, 20, 0, 0, 1, 10, -1, DamageType::Physical, nullptr, nullptr);
        EXPECT_FLOAT_EQ(b.effectiveDamage, c.effective) << c.team << " with " << c.players;
        EXPECT_FLOAT_EQ(b.damage, 20);
    }
    // The count is static and outlives the test, so it goes back to 0 or later tests would scale
    // their damage.
    ScoreCounter::activeCount = 0;
}

TEST_F(BulletTest, HitsFollowTheSelfAndFriendlyRulesOncePerTarget) {
    ActorData& shooter = Character({0, 0, 0}, 1, 0);
    ActorData& mate = Character({3, 0, 0}, 2, 0);
    ActorData& enemy = Character({-3, 0, 0}, 3, 1);
    ProbeBullet& b = Shot({0, 1, 2}, shooter.actorId, 1, 0);
    auto hit = [&](ActorData& a, const char* box, bool once = true) {
        return b.ProcessColliderHit(&HitBox(a, box), b.startPosition, b.startPosition,
                                    a.transform()->position(), 1, once);
    };
    EXPECT_EQ(hit(shooter, "Body"), HitResult::Ignored);
    EXPECT_TRUE(b.applied.empty()) << "a self hit calls no hook";

    const float before = Health(enemy);
    EXPECT_EQ(hit(enemy, "Body"), HitResult::Damaged);
    EXPECT_LT(Health(enemy), before);
    EXPECT_EQ(hit(enemy, "Head"), HitResult::Ignored) << "one target, however many boxes";
    EXPECT_EQ(hit(enemy, "Head", false), HitResult::Damaged) << "without the rule each contact counts";

    EXPECT_EQ(hit(mate, "Body"), HitResult::Friendly);
    b.ignoreFriendlyColliders = true;
    // Setup clears the once-per-target record. Without it the mate, struck just above, would be
    // ignored for that reason and the flag would go untested.
    b.Setup(13, 0, 1, shooter.actorId, 1, 0, 10, 0, 0, 1, 20, -1, DamageType::Physical, nullptr, nullptr);
    EXPECT_EQ(hit(mate, "Body"), HitResult::Ignored);
    EXPECT_EQ(hit(enemy, "Body"), HitResult::Damaged) << "a new shot may hit every target again";

    // No damage, but the hit and its result still happen.
    b.applyDamageToTarget = false;
    b.Setup(13, 0, 1, shooter.actorId, 1, 0, 10, 0, 0, 1, 20, -1, DamageType::Physical, nullptr, nullptr);
    const float untouched = Health(enemy);
    EXPECT_EQ(hit(enemy, "Body"), HitResult::Damaged);
    EXPECT_EQ(Health(enemy), untouched);

    // Scenery: no receiver, the knock-back still worked out.
    engine::BoxCollider& wall = Wall({0, 1, 8}, {4, 2, 1});
    EXPECT_EQ(b.ProcessColliderHit(&wall, {0, 1, 0}, {0, 1, 0}, {0, 1, 7.5f}, 0.5f, true),
              HitResult::NoReceiver);
    // Half of the shot's force of 1, along +z from the bullet to the contact point.
    EXPECT_NEAR(b.lastHitForce.z, 0.5f, 1e-5);
    EXPECT_TRUE(b.CanHitCollider(&wall, false));

    // CanHitCollider asks the receiver without hitting.
    b.applyDamageToTarget = true;
    EXPECT_FALSE(b.CanHitCollider(&HitBox(mate, "Body"), false));
    EXPECT_TRUE(b.CanHitCollider(&HitBox(enemy, "Body"), false));
    // ignoreFriendlyColliders is still set from further up, so the team mate refused a moment ago
    // is reached because the shot now heals.
    b.Setup(13, 0, 1, shooter.actorId, 1, 0, -5, 0, 0, 1, 20, -1, DamageType::Healing, nullptr, nullptr);
    EXPECT_TRUE(b.CanHitCollider(&HitBox(mate, "Body"), false)) << "a heal reaches team mates";
}

TEST_F(BulletTest, TheReceiverCacheNeverMistakesANewColliderForAGoneOne) {
    ActorData& enemy = Character({0, 0, 0}, 3, 1);
    ProbeBullet& b = Shot({0, 1, 3}, 99, 9, 0);
    EXPECT_EQ(b.ProcessColliderHit(&HitBox(enemy, "Body"), {0, 1, 3}, {0, 1, 3}, {0, 1, 0}, 1, false),
              HitResult::Damaged);
    // The wall made next may land at the freed collider's address. A cache that went by address
    // alone would then report the dead enemy's receiver instead of none.
    engine::DestroyImmediate(enemy.gameObject());
    engine::BoxCollider& wall = Wall({0, 1, 0}, {1, 1, 1});
    EXPECT_EQ(b.ProcessColliderHit(&wall, {0, 1, 3}, {0, 1, 3}, {0, 1, 0}, 1, false), HitResult::NoReceiver);
}

// Blasts with team 1 as the targets. SetUp goes straight to ActorTest's, which leaves out the
// floor that BulletTest adds.
class Explosions : public BulletTest {
protected:
    // No floor: a ray to an actor's feet would graze it.
    void SetUp() override { ActorTest::SetUp(); }
    // Enemies of team 1 in a row along +x at the given distances from the blast at (0, 1, 0).
    std::vector<ActorData*> Row(std::initializer_list<float> distances) {
        std::vector<ActorData*> out;
        int player = 10;
        for (float d : distances) out.push_back(&Character({d, 0, 0}, player++, 1));
        return out;
    }
};

TEST_F(Explosions, TheDirectHitCountsOnceAndFalloffScalesTheRest) {
    std::vector<ActorData*> row = Row({2, 6, -6});
    // Falloff works on the distance less half the body's depth. A body at 5 + depth thus counts as
    // 5 away from a blast of radius 10, a factor of 1 - 5/10 = 0.5.
    const float depth = row[0]->colliderBounds.size().z * 0.5f;
    ProbeBullet& b = Shot({0, 1, -1}, 99, 9, 0);
    struct Case {
        float exponent;
        float expectNear, expectFar;
    };
    // Exponent 0 leaves that factor linear at 0.5, and 2 squares it to 0.25.
    for (const Case c : {Case{0, 1, 0.5f}, Case{2, 1, 0.25f}}) {
        SCOPED_TRACE(c.exponent);
        b.applied.clear();
        b.coefficients.clear();
        // Place the far pair at a reduced distance of exactly half the radius.
        row[1]->transform()->SetPosition({5 + depth, 0, 0});
        row[2]->transform()->SetPosition({-5 - depth, 0, 0});
        // The centre is nudged by 0.01 because an exact zero vector means the bullet's own
        // position. Both passes hit the same three targets with no Setup between them.
        b.Explode(&HitBox(*row[0], "Head"), {0, 0, 0.01f}, Quaternion::identity, 10, true, c.exponent, true);
        ASSERT_EQ(b.coefficients.size(), 3u);
        EXPECT_FLOAT_EQ(b.coefficients[0], 1) << "the direct hit";
        EXPECT_NEAR(b.coefficients[1], c.expectFar, 1e-4);
        EXPECT_NEAR(b.coefficients[2], c.expectFar, 1e-4);
        EXPECT_EQ(b.stops, c.exponent == 0 ? 1 : 2);
    }
    // Beyond the radius after the depth, a power of a negative factor would be NaN.
    row[1]->transform()->SetPosition({10.8f, 0, 0});
    b.coefficients.clear();
    b.Explode(nullptr, {0.01f, 0, 0}, Quaternion::identity, 10.5f, true, 0.5f, false);
    for (float k : b.coefficients) EXPECT_TRUE(std::isfinite(k) && k >= 0) << k;
}

TEST_F(Explosions, WallsAndOtherTeamsBarriersShieldButOwnBarriersDoNot) {
    std::vector<ActorData*> row = Row({4, -4, 0.5f});
    // Moved off the row to z = 4, behind the barrier at z = 2, so each target has one shield of
    // its own.
    row[2]->transform()->SetPosition({0, 0, 4});
    Wall({2, 1, 0}, {0.3f, 4, 4});                                   // between the blast and +x
    MakeBarrier({-2, 1, 0}, {0.3f, 4, 4}, 0);                        // the shooter's team: passes
    VDR::Barrier& theirs = MakeBarrier({0, 1, 2}, {4, 4, 0.3f}, 5);  // another team: blocks
    // Until this frame passes the barriers are unregistered, and the shooter's own could not be
    // recognised by its team.
    Frames(1);
    ProbeBullet& b = Shot({0, 1, 0}, 99, 9, 0);
    const float right = Health(*row[0]), left = Health(*row[1]), front = Health(*row[2]);
    b.Explode(nullptr, {0, 1, 0}, Quaternion::identity, 8, false, 0, false);
    EXPECT_EQ(Health(*row[0]), right) << "behind a wall";
    EXPECT_LT(Health(*row[1]), left) << "behind its own team's barrier";
    EXPECT_EQ(Health(*row[2]), front) << "behind another team's barrier";
    ASSERT_TRUE(theirs.barrierCollider);
    EXPECT_TRUE(theirs.barrierCollider->enabled());
    for (const auto& ref : VDR::Barrier::AllBarriers()) EXPECT_TRUE(ref->barrierCollider->enabled());
}

TEST_F(Explosions, AtMostTwelveCollidersAndNoStaleActorsAndTheOriginMeansHere) {
    std::vector<ActorData*> ring;
    for (int i = 0; i < 14; ++i) {
        const float a = static_cast<float>(i) * 2 * 3.14159265f / 14;
        ring.push_back(&Character({3 * std::cos(a), 0, 3 * std::sin(a)}, 20 + i, 1));
    }
    ProbeBullet& b = Shot({0, 1, 0}, 99, 9, 0);
    b.Explode(nullptr, {0, 1, 0}, Quaternion::identity, 5, false, 0, false);
    // Fourteen characters stand 3 units out, inside the radius of 5, yet only twelve hits are
    // applied.
    EXPECT_EQ(b.coefficients.size(), 12u);
    // Far away and centred on the origin: the blast goes off where the bullet is.
    b.transform()->SetPosition({50, 1, 50});
    b.coefficients.clear();
    ActorData& lone = Character({51, 0, 50}, 60, 1);
    // The lone character is 1 unit to the side of the bullet; a blast at the true origin would
    // have met the ring instead.
    b.Explode(nullptr, Vector3::zero, Quaternion::identity, 4, false, 0, false);
    EXPECT_EQ(b.coefficients.size(), 1u) << "only the lone actor; none of the ring from the last list";
    EXPECT_LT(Health(lone), lone.GetHealthMax());
}

}  // namespace
}  // namespace bullettest
