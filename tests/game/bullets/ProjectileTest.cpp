// Pooled projectiles flying at 0.02 s steps through a real scene: the flight and its range, the
// invisible form's pass-through and wall checker, the visible form's hits, sticking, trail and
// catch-up of a late copy.
#include <cmath>

#include "game/actor/ActorControllerPlayer.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/core/UpdateManager.h"
#include "tests/game/bullets/BulletRig.h"

namespace bullettest {
namespace {

using VDR::BulletProjectileInvisible;
using VDR::BulletProjectileVisible;

TEST_F(BulletTest, FlightStepsDropUnderGravityAndStopInTheFirstStepPastTheRange) {
    for (const bool visible : {true, false}) {
        SCOPED_TRACE(visible ? "visible" : "invisible");
        // Takes the common base class, so one lambda sets the same speed and gravity on both forms
        // and both must pass the same numbers.
        auto configure = [](GameObject&, VDR::BulletProjectile& p) {
            p.speed = 20;
            p.gravityFactor = 1;
        };
        GameObject* proto = visible ? Prototype<BulletProjectileVisible>(configure)
                                    : Prototype<BulletProjectileInvisible>(configure);
        // The cast gives both arms of the conditional a common type. Without it the two derived
        // types would not convert to each other and the expression would not compile.
        auto& p = visible
                      ? static_cast<VDR::BulletProjectile&>(Fire<BulletProjectileVisible>(
                            proto, {0, 5, 0}, Quaternion::identity, 99, 0, 1.0f))
                      : Fire<BulletProjectileInvisible>(proto, {0, 5, 0}, Quaternion::identity, 99, 0, 1.0f);
        Vector3 last = p.transform()->position();
        // Gravity is added to the velocity before the move, so step n falls n * 0.02 * 0.02 *
        // 9.81: 0.003924 in the first step and 0.007848 in the second. Moving first would make the
        // first drop 0.
        const float drops[] = {0.02f * 0.02f * 9.81f, 2 * 0.02f * 0.02f * 9.81f};
        for (float drop : drops) {
            Frames(1);
            const Vector3 step = p.transform()->position() - last;
            last = p.transform()->position();
            EXPECT_NEAR(-step.y, drop, 1e-5);
            EXPECT_NEAR(step.z, 0.4f, 1e-5);
        }
        EXPECT_FALSE(Pooled(p)) << "0.8 flown of a range of 1";
        Frames(1);
        EXPECT_TRUE(Pooled(p)) << "1.2 is past the range";
        EXPECT_EQ(p.travelledDistance, 0) << "the pool's disable forgets the distance";
        EXPECT_FALSE(p.inFixedList());
    }
}

TEST_F(BulletTest, ProjectilesJoinTheFixedStepsOnceAndNoRangeEndsAtOnce) {
    GameObject* proto =
        Prototype<BulletProjectileVisible>([](GameObject&, VDR::BulletProjectile& p) { p.speed = 20; });
    auto& p = Fire<BulletProjectileVisible>(proto, {0, 5, 0}, Quaternion::identity, 99, 0, 10);
    const int listed = VDR::UpdateManager::Instance()->fixedUpdateListCount();
    // Launches the live projectile again without passing through the pool, so nothing has taken it
    // off the fixed list in between. The count above was read after the first launch and already
    // includes it.
    p.Setup(13, 0, 1, 99, 99, 0, 10, 0, 0, 1, 10, -1, DamageType::Physical, nullptr, nullptr);
    EXPECT_EQ(VDR::UpdateManager::Instance()->fixedUpdateListCount(), listed) << "a second launch, one entry";
    // A double entry would move it twice in this one step, to 0.8 instead of 0.4.
    Frames(1);
    EXPECT_NEAR(p.transform()->position().z, 0.4f, 1e-5) << "one step per physics step";

    // A template without a range and a shot that gives none: nothing to fly, no NaN.
    auto& none = Fire<BulletProjectileInvisible>(
        Prototype<BulletProjectileInvisible>([](GameObject&, VDR::BulletProjectile& b) { b.speed = 20; }),
        {0, 5, 0}, Quaternion::identity, 99, 0, 0);
    EXPECT_TRUE(Pooled(none));
    EXPECT_TRUE(std::isfinite(none.transform()->localScale().x));

    // Without a speed a template is refused when it wakes, and never flies.
    auto& still = Fire<BulletProjectileVisible>(Prototype<BulletProjectileVisible>([](GameObject&, auto&) {}),
                                                {0, 5, 0}, Quaternion::identity, 99, 0, 10);
    EXPECT_TRUE(still.flightRefused());
    EXPECT_TRUE(Pooled(still));
    bool logged = false;
    for (const auto& l : logs) logged |= l.find("speed must be above 0") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(BulletTest, AnInvisibleProjectilePassesTwoTargetsAndEndsAtTheThird) {
    ActorData& a = Character({0, 0, 3}, 1, 1);
    ActorData& b = Character({0, 0, 6}, 2, 1);
    ActorData& c = Character({0, 0, 9}, 3, 1);
    GameObject* proto = Prototype<BulletProjectileInvisible>([](GameObject&, BulletProjectileInvisible& p) {
        p.speed = 20;
        p.maxPassThroughObjectsNum = 3;
        p.endScale = 1;
    });
    // Read before the shot, because the checks below compare health with its starting value
    // instead of assuming a damage figure.
    const float before[] = {Health(a), Health(b), Health(c)};
    auto& p = Fire<BulletProjectileInvisible>(proto, {0, 1.2f, 0}, Quaternion::identity, 99, 0, 20);
    int ignored = 0;
    // Forty steps of 0.4 cover 16, short of the range of 20, so a shot that stops for no target is
    // still flying when the loop ends and fails the pooled check.
    for (int i = 0; i < 40 && !Pooled(p); ++i) {
        Frames(1);
        // Samples the latest result once per frame, so this counts frames and not contacts. Only
        // its being above 0 means anything.
        ignored += p.lastHitResult == HitResult::Ignored;
    }
    EXPECT_TRUE(Pooled(p));
    EXPECT_LT(p.transform()->position().z, 10) << "recycled at the third target, not at its range";
    EXPECT_LT(Health(a), before[0]);
    EXPECT_LT(Health(b), before[1]);
    EXPECT_LT(Health(c), before[2]);
    EXPECT_EQ(Health(a), Health(b)) << "each actor once, though the shot crossed two boxes of each";
    EXPECT_GT(ignored, 0) << "the second box of an actor already hit";
}

TEST_F(BulletTest, AWallEndsAnInvisibleProjectileOnlyThroughItsChecker) {
    // The size is the full extent, so the wall fills z 3.5 to 4.5 and y -1 to 3, across the shot's
    // height of 1.2.
    Wall({0, 1, 4}, {4, 4, 1});
    for (const bool checker : {true, false}) {
        SCOPED_TRACE(checker ? "with a checker" : "without");
        GameObject* proto = Prototype<BulletProjectileInvisible>(
            [](GameObject&, BulletProjectileInvisible& p) {
                p.speed = 20;
                p.endScale = 1;
            },
            checker);
        auto& p = Fire<BulletProjectileInvisible>(proto, {0, 1.2f, 0}, Quaternion::identity, 99, 0, 8);
        // Twelve steps reach 4.8: beyond the wall's back face at 4.5 but well inside the range of
        // 8, so only the wall can have ended the flight by now.
        Frames(12);
        if (checker) {
            EXPECT_TRUE(Pooled(p));
            EXPECT_LT(p.transform()->position().z, 5);
        } else {
            EXPECT_FALSE(Pooled(p)) << "its own trigger leaves walls alone";
            EXPECT_GT(p.transform()->position().z, 4.5f);
        }
    }
    // Barriers of its own team do not end it; another team's do.
    VDR::Barrier& own = MakeBarrier({3, 1, 2}, {1, 4, 0.5f}, 0);
    Frames(1);
    GameObject* proto = Prototype<BulletProjectileInvisible>(
        [](GameObject&, BulletProjectileInvisible& p) { p.speed = 20; }, true);
    // Without this the checker would never meet the barrier, and the shot would pass whatever the
    // team rule said.
    own.gameObject()->SetLayer(0);  // the checker meets only layer 0 here
    auto& p = Fire<BulletProjectileInvisible>(proto, {3, 1.2f, 0}, Quaternion::identity, 99, 0, 3.5f);
    // Six steps reach 2.4, past the barrier's back face at 2.25 and short of the range of 3.5.
    // Nine steps would end the shot by range and hide the result.
    Frames(6);
    EXPECT_FALSE(Pooled(p)) << "past its own team's barrier";
    EXPECT_GT(p.transform()->position().z, 2.3f);
}

TEST_F(BulletTest, AVisibleProjectileSticksIntoWallsAndEnemiesButNotFriendsOrAGuard) {
    ActorData& enemy = Character({0, 0, 4}, 1, 1);
    ActorData& mate = Character({3, 0, 4}, 2, 0);
    Wall({-3, 1, 4}, {1, 4, 1});
    // An enemy facing the shot with its guard up, held by a controller with no input of its own.
    ActorData& guard = Character({6, 0, 4}, 3, 1, Quaternion::Euler(0, 180, 0));
    guard.components->weaponsManager->canBlock = true;
    guard.SetBlockPower(0.5f);
    Root(guard).SetPlayerControlled(true);
    guard.components->controllerPlayer->blockingIntentionManual = true;
    GameObject* proto = Prototype<BulletProjectileVisible>([](GameObject& go, BulletProjectileVisible& p) {
        p.speed = 20;
        p.attachToHittedTransform = true;
        auto* trail = go.AddComponent<engine::TrailRenderer>();
        trail->time = 0.5f;
        p.myTrailRenderer = trail;
    });
    // One lane per target: x picks who is struck, and lanes 3 apart keep each shot away from the
    // other targets.
    struct Case {
        float x;
        HitResult result;
        bool sticks;
    };
    for (const Case c : {Case{0, HitResult::Damaged, true}, Case{3, HitResult::Friendly, false},
                         Case{-3, HitResult::NoReceiver, true}, Case{6, HitResult::Blocked, false}}) {
        SCOPED_TRACE(c.x);
        auto& p = Fire<BulletProjectileVisible>(proto, {c.x, 1.2f, 0}, Quaternion::identity, 99, 0, 20);
        // The targets stand at z 4, about ten steps away. Twenty steps cover 8 of the range of 20,
        // so a flight that ends here ended on a hit.
        for (int i = 0; i < 20 && p.isFlying; ++i) Frames(1);
        ASSERT_FALSE(p.isFlying);
        EXPECT_EQ(p.lastHitResult, c.result);
        EXPECT_TRUE(p.hasHit);
        EXPECT_EQ(p.attachTarget.IsLive(), c.sticks);
        EXPECT_TRUE(p.lingering()) << "the trail's 0.5 s";
        EXPECT_FALSE(p.ownCollider->enabled());
        // 30 frames are 0.6 s, enough to outlast the 0.5 s trail. The shot is back in the pool
        // before the next case fires from the same prototype.
        Frames(30);
        EXPECT_TRUE(Pooled(p));
    }
    (void)mate;

    // Stuck in an enemy: it rides along as the enemy moves, and goes back to the pool when the
    // enemy goes, rather than with it.
    auto& p = Fire<BulletProjectileVisible>(proto, {0, 1.2f, 0}, Quaternion::identity, 99, 0, 20);
    for (int i = 0; i < 20 && p.isFlying; ++i) Frames(1);
    ASSERT_TRUE(p.attachTarget.IsLive());
    // Kept in world space, so the check after the move holds however the shot follows its target.
    const Vector3 offset = p.transform()->position() - enemy.transform()->position();
    enemy.transform()->SetPosition(enemy.transform()->position() + Vector3(1, 0, 0));
    Frames(1);
    EXPECT_NEAR((p.transform()->position() - enemy.transform()->position() - offset).magnitude(), 0, 0.05f);
    engine::GameObject* shot = p.gameObject();
    // Taken before the enemy is destroyed. If the shot went with it, p would dangle, so the assert
    // on this handle has to come before p is used again.
    engine::Ref<engine::GameObject> alive(shot);
    engine::Destroy(enemy.gameObject());
    // Only about 0.06 s has passed since the hit, far less than the trail's 0.5 s, so a pooled
    // shot here is due to the lost target and not to the trail running out.
    Frames(2);
    ASSERT_TRUE(alive.IsLive()) << "not destroyed with its target";
    EXPECT_TRUE(Pooled(p));
}

TEST_F(BulletTest, ALateCopyCatchesUpWholeStepsAndAnOldOneIsSpent) {
    GameObject* proto = Prototype<BulletProjectileVisible>([](GameObject&, BulletProjectileVisible& p) {
        p.speed = 20;
        p.gravityFactor = 1;
        p.rotateToMoveDirection = true;
    });
    // The fall of the first step, 0.003924, not the acceleration. Step n falls n times this.
    const float g = 0.02f * 0.02f * 9.81f;
    auto& p = Fire<BulletProjectileVisible>(proto, {0, 5, 0}, Quaternion::identity, 99, 0, 20, 10, 0.11f);
    // 0.11 / 0.02 is 5.5, and the half step is not flown. Distance counts speed times time without
    // the fall: including it would add about 0.001, more than the tolerance allows.
    EXPECT_NEAR(p.travelledDistance, 5 * 0.4f, 1e-4) << "five steps of the 0.11 s";
    // The distance already includes the fifth step while the position is still at its start, so z
    // is 1.6 and not 2.0.
    EXPECT_NEAR(p.transform()->position().z, 4 * 0.4f, 1e-4) << "placed at the fourth";
    // The four falls add up to 10 * g, about 0.039, leaving y near 4.961.
    EXPECT_NEAR(p.transform()->position().y, 5 - g * (1 + 2 + 3 + 4), 1e-4);
    // The velocity of the fifth step: 5 * g / 0.02 is 0.981 down against 20 forward, a pitch of
    // about 2.8 degrees. The tolerance of 0.05 tells it from the fourth step's 2.2.
    const Vector3 fifth(0, -5 * g / 0.02f, 20);
    EXPECT_NEAR(Vector3::Angle(p.transform()->forward(), fifth), 0, 0.05f) << "faces along the fifth step";
    EXPECT_TRUE(p.isFlying);

    auto& early =
        Fire<BulletProjectileVisible>(proto, {5, 5, 0}, Quaternion::identity, 99, 0, 20, 10, 0.015f);
    EXPECT_EQ(early.travelledDistance, 0) << "less than a step moves nothing";
    // Compared exactly: with no whole step to catch up, the position must be the spawn point
    // itself.
    EXPECT_EQ(early.transform()->position(), Vector3(5, 5, 0));

    // An hour late: spent, never launched, and it costs no hour of steps.
    auto& old = Fire<BulletProjectileVisible>(proto, {-5, 5, 0}, Quaternion::identity, 99, 0, 20, 10, 3600);
    // At speed 20 the range of 20 is used up after 1 s, so 3600 s is far beyond it.
    EXPECT_TRUE(Pooled(old));
    EXPECT_FALSE(old.isFlying);
}

}  // namespace
}  // namespace bullettest
