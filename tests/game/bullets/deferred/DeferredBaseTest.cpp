// The deferred base: when it switches phase, acts and goes, its frame event, a launch too late
// to act, and the object it leaves behind.
#include "game/combat/bullets/deferred/BulletStaticDeferred.h"
#include "game/core/ObjectPool.h"
#include "platform/engine/Resources.h"
#include "tests/game/bullets/deferred/DeferredRig.h"

namespace deferredtest {
namespace {

using Probe = ProbeBase;
// The literal counts below rest on this step: 1 s of warm-up takes ten counting ticks, so the
// switch falls in tick 11. Changing the step means working out those counts again.
constexpr double kFrame = 0.1;

class DeferredBaseTest : public DeferredTest {
protected:
    // Makes the template the launches copy. The length given to the active system decides how long
    // a bullet stays after its action, so `effects` is the fade-out the tests time.
    static GameObject* Base(float warmUp, float effects, bool everyFrame = false) {
        return Prototype<Probe>([=](GameObject& go, Probe& b) {
            b.warmUpTime = warmUp;
            b.callLifetimeEventEveryFrame = everyFrame;
            b.particleSystemsWarmUp = {System(go, "WarmUp", 0.2f)};
            b.particleSystems = {System(go, "Active", effects)};
            b.prefabSpawnOnPreDestroy = engine::Resources::LoadOrThrow("HitEffect_Spark");
        });
    }
    // Counts by the pool's template for the prefab, the same resource that Base hands to the
    // bullet as its pre-destroy object.
    static int Sparks() {
        return VDR::ObjectPool::CountSpawned(
            VDR::PoolTemplate(engine::Resources::LoadOrThrow("HitEffect_Spark")));
    }
};

TEST_F(DeferredBaseTest, ItActsOneTickAfterTheWarmUpAndGoesWhenItsEffectsHavePlayed) {
    auto& b = Launch<Probe>(Base(1, 0.5f), {0, 0, 0}, 0, 0, kNobody, 1);
    EXPECT_EQ(b.phase, Phase::WarmUp);
    EXPECT_TRUE(b.particleSystemsWarmUp[0]->isPlaying());
    int activeTick = -1;
    float beforeSwitch = 0, afterSwitch = 0;
    double removedAt = -1;
    for (int f = 1; f <= 40 && removedAt < 0; ++f) {
        // Phase and lifetime are read before the step because the switch shows only as a
        // difference across one tick. The loop ends at the first frame that finds the bullet
        // pooled.
        const Phase was = b.phase;
        const float life = b.lifetimeLeft;
        StepBy(kFrame);
        if (was == Phase::WarmUp && b.phase == Phase::Active) {
            activeTick = f;
            beforeSwitch = life;
            afterSwitch = b.lifetimeLeft;
            EXPECT_FALSE(b.particleSystemsWarmUp[0]->isEmitting());
            EXPECT_TRUE(b.particleSystems[0]->isPlaying());
        }
        if (Pooled(b)) removedAt = f * kFrame;
    }
    // More than a second of warm-up counted down, then the switch.
    EXPECT_EQ(activeTick, 11);
    EXPECT_FLOAT_EQ(afterSwitch, beforeSwitch) << "the switching tick does not count down";
    EXPECT_EQ(b.actions, 1);
    EXPECT_EQ(b.actionTick, activeTick + 1);
    EXPECT_FALSE(b.particleSystems[0]->isEmitting());
    // The action runs in tick 12, at 1.2 s, and the active effects last 0.5 s, so removal is due
    // near 1.7 s. One frame of slack covers the tick it lands in, and 1e-6 the rounding of the
    // products.
    EXPECT_NEAR(removedAt - b.actionTick * kFrame, 0.5, kFrame + 1e-6);
    EXPECT_EQ(b.preDestroys, 1);
    EXPECT_EQ(Sparks(), 1) << "the pre-destroy object is left where the bullet was";
    EXPECT_EQ(b.frameEvents, 0) << "no frame event unless asked";
}

TEST_F(DeferredBaseTest, TheFrameEventRunsInEveryActiveTickTheActionsOneFirst) {
    auto& b = Launch<Probe>(Base(0.2f, 0.3f, true), {0, 0, 0}, 0, 0.35f, kNobody, 1);
    int activeTicks = 0, warmOrFinishedEvents = 0;
    for (int f = 0; f < 20; ++f) {
        const Phase was = b.phase;
        const int events = b.frameEvents;
        StepBy(kFrame);
        // A tick belongs to the phase it began in. The tick that acts still counts as active,
        // while the one that leaves the warm-up does not and must raise no frame event.
        if (was == Phase::Active) ++activeTicks;
        if (was != Phase::Active && b.frameEvents != events) ++warmOrFinishedEvents;
    }
    EXPECT_EQ(b.frameEvents, activeTicks);
    EXPECT_EQ(warmOrFinishedEvents, 0);
    // Stops the test before the index size() - 2 could wrap round on a shorter record.
    ASSERT_GE(b.order.size(), 2u);
    EXPECT_EQ(b.order.back(), "action");
    EXPECT_EQ(b.order[b.order.size() - 2], "frame") << "the action's tick has its frame event first";
    EXPECT_EQ(b.actions, 1);
}

TEST_F(DeferredBaseTest, ALaunchPastItsActionTimeNeverActs) {
    GameObject* proto = Base(1, 0.5f, true);
    // 1 s of warm-up and 0.3 s of active time, 1.5 s late: the action was due 0.2 s ago.
    auto& late = Launch<Probe>(proto, {0, 0, 0}, 1.5f, 0.3f, kNobody, 1);
    EXPECT_EQ(late.phase, Phase::FadeOut);
    StepBy(kFrame, 10);
    EXPECT_EQ(late.actions, 0);
    EXPECT_EQ(late.frameEvents, 0);
    EXPECT_TRUE(Pooled(late));
    // An instantaneous action is never lost to lateness.
    auto& instant = Launch<Probe>(proto, {0, 0, 0}, 5, 0, kNobody, 1);
    EXPECT_EQ(instant.phase, Phase::Active);
    // The probe never resets its counters, and this launch may get the pooled copy of the late one
    // back. The action's tick is therefore measured from the count at launch, not from zero.
    const int launchedAt = instant.ticks;
    StepBy(kFrame, 2);
    EXPECT_EQ(instant.actions, 1);
    EXPECT_EQ(instant.actionTick, launchedAt + 2) << "in its second tick, as it starts active";
}

TEST_F(DeferredBaseTest, APooledCopyActsOnceInEachOfItsLaunches) {
    GameObject* proto = Base(0, 0.1f);
    auto& first = Launch<Probe>(proto, {0, 0, 0}, 0, 0, kNobody, 1);
    StepBy(kFrame, 6);
    ASSERT_TRUE(Pooled(first));
    auto& again = Launch<Probe>(proto, {3, 0, 0}, 0, 0, kNobody, 1);
    // Without the same object coming back, the totals below would say nothing about a relaunch, so
    // a different address ends the test here.
    ASSERT_EQ(&again, &first);
    StepBy(kFrame, 6);
    // Totals over both launches, one from each: an acted flag left set by the first launch would
    // keep this at 1.
    EXPECT_EQ(again.actions, 2);
    EXPECT_EQ(again.preDestroys, 2);
}

}  // namespace
}  // namespace deferredtest
