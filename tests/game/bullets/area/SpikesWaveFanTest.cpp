// Area spikes, waves and fans on real physics: what a spike ray strikes first, the barriers it
// passes, its falloff, its owner followed and spared, hand-offs that throw or query, the wave's
// tick frames, late start and capsule end, and the fan's children.
#include "game/actor/ActorStatsManager.h"
#include "game/combat/weapons/BallisticsManager.h"
#include "game/ui/camera/GameCamera.h"
#include "platform/engine/physics/Physics.h"
#include "tests/game/bullets/area/AreaRig.h"

namespace areatest {
namespace {

// Several tests call DamageTick themselves straight after launch, so what a single tick does can
// be seen without counting frames; the others step frames because timing or the pool matters to
// them.
class SpikesTest : public AreaTest {
protected:
    // The origin child stands 1 above the bullet's root, well inside the height of the walls and
    // barriers below, which reach from 0 to 3.
    static GameObject* SpikesPrototype(bool follow = false) {
        return Prototype<ProbeSpikes>([follow](GameObject& go, ProbeSpikes& b) {
            b.warmUpTime = 0;
            b.followActor = follow;
            b.spikesOrigin = Child(go, "Origin", {0, 1, 0});
            b.hitEffect = engine::Resources::LoadOrThrow("HitEffect_Spark");
        });
    }
    // Active for 2 s with damage 10 and range 5. Team 99 is the shot's side, so characters and
    // barriers made with team 1 are its enemies. A call builds a new prototype and with it a new
    // pool; a test that needs a copy reused must keep its prototype and call Launch itself.
    static ProbeSpikes& Spikes(const Vector3& at, int owner = kNobody, int team = 99, bool follow = false) {
        return Launch<ProbeSpikes>(SpikesPrototype(follow), at, 0, 2, owner, team, 10, 5);
    }
    // Counts the sparks that are out of the pool now, not those ever spawned, so it has to be read
    // before an effect goes back.
    static int Sparks() {
        return VDR::ObjectPool::CountSpawned(
            VDR::PoolTemplate(engine::Resources::LoadOrThrow("HitEffect_Spark")));
    }
};

TEST_F(SpikesTest, AWallBetweenTakesTheRayAndTheEffectAndTheEnemyNoDamage) {
    GameObject::Create("Camera")->AddComponent<GameCamera>()->transform()->SetPosition({0, 5, -10});
    ActorData& enemy = Character({0, 0, 4}, 2, 1);
    Wall({0, 1.5f, 2}, {4, 3, 0.2f});
    auto& b = Spikes({0, 0, 0});
    b.DamageTick();
    EXPECT_EQ(Health(enemy), enemy.GetHealthMax());
    EXPECT_EQ(Sparks(), 1);
    // The wall's centre is at 2 and it is 0.2 thick, so the ray ends on its near face at 1.9.
    EXPECT_NEAR(b.hitDistance, 1.9f, 0.05f);
}

// Both enemies lie within the range of 5 and on one line, so the ray meant for the one at 4 meets
// the one at 2 first. Damage goes to whoever the ray strikes, not to whoever it was aimed at.
TEST_F(SpikesTest, TwoEnemiesInLineTheNearerTakesBothRays) {
    ActorData& near = Character({0, 0, 2}, 2, 1);
    ActorData& far = Character({0, 0, 4}, 3, 1);
    auto& b = Spikes({0, 0, 0});
    b.DamageTick();
    EXPECT_EQ(std::count(b.applied.begin(), b.applied.end(), HitResult::Damaged), 3);  // two and the tick's
    EXPECT_LT(Health(near), near.GetHealthMax());
    EXPECT_EQ(Health(far), far.GetHealthMax());
}

// The enemies stand at x -2 and 2, 4 ahead, so the lines to them cross z 2 at x -1 and 1, the
// middle of each barrier.
TEST_F(SpikesTest, TheOwnTeamsBarrierLetsTheRayPassAndAnEnemysStopsIt) {
    ActorData& behindOwn = Character({-2, 0, 4}, 2, 1);
    ActorData& behindEnemy = Character({2, 0, 4}, 3, 1);
    auto& own = MakeBarrier({-1, 1.5f, 2}, {1.5f, 3, 0.2f}, 99);
    auto& other = MakeBarrier({1, 1.5f, 2}, {1.5f, 3, 0.2f}, 1);
    Frames(1);
    auto& b = Spikes({0, 0, 0});
    b.DamageTick();
    EXPECT_LT(Health(behindOwn), behindOwn.GetHealthMax());
    EXPECT_EQ(Health(behindEnemy), behindEnemy.GetHealthMax());
    // Both colliders must be on after the tick, whichever way it let its own ray through; one left
    // off would let later shots pass.
    EXPECT_TRUE(own.barrierCollider->enabled());
    EXPECT_TRUE(other.barrierCollider->enabled());
}

TEST_F(SpikesTest, TheHitFallsOffAlongTheShotsBallisticsCurveTimesTheTickFactor) {
    Character({0, 0, 2.5f}, 2, 1);
    GameObject* proto = SpikesPrototype();
    // Spawned by hand instead of through Launch so that Setup can be given ballistics index 3, the
    // curve the expected factor is read from.
    GameObject* go =
        VDR::ObjectPoolExtensions::Spawn(VDR::PoolTemplate(proto), {0, 0, 0}, Quaternion::identity);
    auto& b = *go->GetComponent<ProbeSpikes>();
    b.ApplySpawnTimeOffset(0, 2);
    b.Setup(13, 0, 1, kNobody, kNobody, 99, 10, 0, 3, 1, 5, -1, DamageType::Physical, nullptr, nullptr);
    b.DamageTick();
    ASSERT_FALSE(b.applied.empty());
    // Dividing by the range of 5 turns the distance into the curve's 0 to 1.
    const float expected =
        VDR::BallisticsManager::GetInstance()->GetBallisticsCurve(3).Evaluate(b.hitDistance / 5);
    EXPECT_FLOAT_EQ(b.falloffFactor, expected);
    EXPECT_LT(b.falloffFactor, 1);
    EXPECT_FLOAT_EQ(b.tickDamageFactor, 0.25f);
}

// The first shot is short so that its object is back in the pool within eleven frames. The second
// launch then gets that same object, and both cached owner references must be looked up anew, or
// it would glide after the first owner.
TEST_F(SpikesTest, ItGlidesAfterItsOwnerAndAReusedObjectFollowsItsNewOwner) {
    ActorData& first = Character({0, 0, 0}, 1, 99);
    ActorData& second = Character({20, 0, 0}, 2, 99);
    GameObject* proto = SpikesPrototype(true);
    const Vector3 target = first.components->centerPoint->position();
    auto& b = Launch<ProbeSpikes>(proto, target + Vector3(3, 0, 0), 0, 0.1f, first.actorId, 99, 10, 5);
    Step();
    EXPECT_NEAR(Vector3::Distance(b.transform()->position(), target), 1.5f, 0.02f);  // half way at 0.05 s
    Step(10);
    ASSERT_TRUE(Pooled(b));
    auto& again = Launch<ProbeSpikes>(proto, {25, 1, 0}, 0, 2, second.actorId, 99, 10, 5);
    EXPECT_EQ(&again, &b);
    EXPECT_EQ(again.ownerFinder.TryGet(), second.components.TryGet());
    EXPECT_EQ(again.ownerTransform.TryGet(), second.components->centerPoint.TryGet());
}

TEST_F(SpikesTest, HandOffsThatThrowOrQueryChangeNeitherTheTickNorBarriersNorBoxes) {
    ActorData& owner = Character({0, 0, -1.5f}, 1, 99);
    for (int i = 0; i < 3; ++i) Character({-2.0f + 2.0f * static_cast<float>(i), 0, 2.5f}, 10 + i, 1);
    auto& barrier = MakeBarrier({0, 1.5f, 4}, {8, 3, 0.2f}, 99);
    Frames(1);
    // The query writes to the buffer the game code shares. All three enemies must still be hit, so
    // a tick may not depend on that buffer's contents once it has begun handing out hits.
    auto& b = Spikes({0, 0, 0}, owner.actorId);
    // A hand-off that fills the shared buffer again, as a death routine's queries would.
    b.onHit = [] { engine::Physics::OverlapSphereNonAlloc({0, -50, 0}, 1, VDR::GameUtils::colliderBuffer); };
    b.DamageTick();
    EXPECT_EQ(b.applied.size(), 4u);  // three rays and the tick's sound
    b.applied.clear();
    int throws = 0;
    b.onHit = [&throws] {
        ++throws;
        throw std::runtime_error("death routine failed");
    };
    // Seven frames are 0.35 s, past the tick period of 0.25 s, so at least one hand-off has
    // thrown. The barrier and the owner's hit colliders must be on even when a tick ends by an
    // exception.
    Step(7);
    EXPECT_GE(throws, 1);
    EXPECT_TRUE(barrier.barrierCollider->enabled());
    EXPECT_TRUE(Stats(owner).HitCollidersEnabled());
    const int before = throws;
    Step(6);
    EXPECT_GT(throws, before) << "the next tick comes all the same";
}

// Here ticks rises once per frame, so it counts updates and not damage ticks. Recycling and
// relaunching inside another bullet's update changes the set of running bullets while it is being
// worked through.
TEST_F(SpikesTest, AKillThatRecyclesAnotherBulletMakesNothingTickTwice) {
    Character({0, 0, 2}, 2, 1);
    GameObject* proto = SpikesPrototype();
    auto& victim = Launch<ProbeSpikes>(proto, {30, 0, 0}, 0, 5, kNobody, 99, 10, 5);
    auto& killer = Launch<ProbeSpikes>(proto, {0, 0, 0}, 0, 5, kNobody, 99, 10, 5);
    // The hand-off takes the other bullet back to its pool and out again.
    killer.onHit = [&] {
        VDR::ObjectPoolExtensions::Recycle(victim.gameObject());
        Launch<ProbeSpikes>(proto, {30, 0, 0}, 0, 5, kNobody, 99, 10, 5);
        // Cleared last, so only the first hit makes the swap.
        killer.onHit = nullptr;
    };
    for (int f = 0; f < 8; ++f) {
        const int v = victim.ticks, k = killer.ticks;
        Step();
        // At most one, not exactly one, since the relaunched bullet may miss the frame in which it
        // was swapped.
        EXPECT_LE(victim.ticks - v, 1) << "frame " << f;
        EXPECT_EQ(killer.ticks - k, 1) << "frame " << f;
    }
}

class WaveTest : public AreaTest {
protected:
    static GameObject* WavePrototype(float warmUp = 0, float speed = 0) {
        return Prototype<ProbeWave>([=](GameObject& go, ProbeWave& b) {
            b.warmUpTime = warmUp;
            b.speed = speed;
            b.raycastOrigin = Child(go, "RayOrigin", {0, 1, 0});
            b.vfxOrigin = Child(go, "Vfx");
            b.castEffectForwardInTime = 1;
        });
    }
};

// The timer passes 0.25 s at 0.3 s and starts again from zero. Were the spare 0.05 s carried over,
// the third tick would come at 0.8 s, in the eighth frame. The enemy at 4 makes each tick visible
// as a new entry in applied.
TEST_F(WaveTest, TicksFallInTheThirdSixthAndNinthFramesAtTenthSecondFrames) {
    Character({0, 0, 4}, 2, 1);
    Wall({0, 1.5f, 8}, {6, 3, 0.2f});
    auto& b = Launch<ProbeWave>(WavePrototype(), {0, 0, 0}, 0, 2, kNobody, 99);
    std::vector<int> tickFrames;
    for (int f = 1; f <= 9; ++f) {
        const size_t before = b.applied.size();
        engine::Runtime::Step(0.1);
        if (b.applied.size() > before) tickFrames.push_back(f);
    }
    EXPECT_EQ(tickFrames, (std::vector<int>{3, 6, 9}));
    EXPECT_FLOAT_EQ(b.tickDamageFactor, 0.25f);
}

TEST_F(WaveTest, ALateCopyStartsWhereTheShotHasGot) {
    auto& b = Launch<ProbeWave>(WavePrototype(0.5f, 4), {0, 0, 0}, 1.5f, 3, kNobody, 99);
    EXPECT_EQ(b.phase, Phase::Active);
    // Of the 1.5 s already gone, 0.5 s was warm-up, in which the wave stands still; the remaining
    // 1 s at speed 4 puts it at 4.
    EXPECT_NEAR(b.transform()->position().z, 4, 1e-4f);
}

TEST_F(WaveTest, AnotherTeamsBarrierEndsTheCapsuleAndItsOwnLetsItThrough) {
    ActorData& enemy = Character({0, 0, 5}, 2, 1);
    Wall({0, 1.5f, 12}, {6, 3, 0.2f});
    auto& other = MakeBarrier({0, 1.5f, 3}, {6, 3, 0.2f}, 1);
    Frames(1);
    auto& b = Launch<ProbeWave>(WavePrototype(), {0, 0, 0}, 0, 2, kNobody, 99);
    b.DamageTick();
    EXPECT_NEAR(b.rayHitPoint.z, 2.9f, 0.01f);
    EXPECT_EQ(Health(enemy), enemy.GetHealthMax());
    // Changing the team between two ticks of one bullet shows that it is read afresh at each tick.
    // The capsule then runs on from the barrier's near face at 2.9 to the wall's at 11.9, past the
    // enemy at 5.
    other.teamId = 99;
    b.DamageTick();
    EXPECT_NEAR(b.rayHitPoint.z, 11.9f, 0.01f);
    EXPECT_LT(Health(enemy), enemy.GetHealthMax());
    EXPECT_TRUE(other.barrierCollider->enabled());
}

class FanTest : public AreaTest {
protected:
    // The one spray system is in both lists, so its lifetime is fitted to the range and also
    // decides how long the fan lives.
    static GameObject* FanPrototype(int children, float spread, float startSpeed = 20) {
        return Prototype<VDR::BulletStaticFan>([=](GameObject& go, VDR::BulletStaticFan& b) {
            b.childBulletsCount = children;
            b.spread = spread;
            b.projectilePrefab = engine::Resources::LoadOrThrow("Projectile_Arrow");
            engine::ParticleSystem* spray = System(go, "Spray", 1);
            spray->main.startSpeed = engine::MinMaxCurve(startSpeed);
            b.particleSystems = {spray};
            b.particleSystemsSetSprayDistance = {spray};
        });
    }
};

// The outer children lie half the spread to either side: five over 60 degrees are 60 / 4 = 15
// apart, from -30 to 30. A single child has no gaps to divide by and must get 0, as a NaN yaw
// would spoil its direction.
TEST_F(FanTest, ChildrenSpreadEvenlyAndASingleOneFliesStraight) {
    using VDR::BulletStaticFan;
    EXPECT_FLOAT_EQ(BulletStaticFan::ChildYaw(0, 2, 15), -7.5f);
    EXPECT_FLOAT_EQ(BulletStaticFan::ChildYaw(1, 2, 15), 7.5f);
    const float five[] = {-30, -15, 0, 15, 30};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(BulletStaticFan::ChildYaw(i, 5, 60), five[i]);
    EXPECT_EQ(BulletStaticFan::ChildYaw(0, 1, 15), 0);  // 0/0 once
    auto& single = Launch<VDR::BulletStaticFan>(FanPrototype(1, 15), {0, 1, 0}, 0, 0, kNobody, 99, 90, 10);
    Step();
    ASSERT_TRUE(single.spawnedChildBullet.IsLive());
    const Vector3 f = single.spawnedChildBullet->transform()->forward();
    EXPECT_TRUE(std::isfinite(f.x) && std::isfinite(f.z));
    EXPECT_NEAR(f.z, 1, 1e-4f);
}

TEST_F(FanTest, TheChildrenShareDamageAndForceAndTheFanLivesItsFittedSpray) {
    auto& fan = Launch<VDR::BulletStaticFan>(FanPrototype(3, 15), {0, 1, 0}, 0, 0, kNobody, 99, 90, 10);
    EXPECT_FLOAT_EQ(fan.particlesLifetime, 0.75f);  // range 10 at start speed 20, half again
    EXPECT_FLOAT_EQ(fan.lifetimeLeft, 0.75f);
    Step();
    ASSERT_TRUE(fan.spawnedChildBullet.IsLive());
    EXPECT_FLOAT_EQ(fan.spawnedChildBullet->damage, 30);
    EXPECT_FLOAT_EQ(fan.spawnedChildBullet->force, 1.0f / 3);
    // The reference holds the child spawned last, here the third, at half of 15 degrees to the
    // right.
    EXPECT_NEAR(fan.spawnedChildBullet->transform()->eulerAngles().y, 7.5f, 1e-3f);
    // With the step above this makes sixteen frames, 0.8 s, just past the lifetime of 0.75 s.
    Step(15);
    EXPECT_TRUE(Pooled(fan));
    // A system that does not move keeps its lifetime, and the fan still ends.
    auto& still = Launch<VDR::BulletStaticFan>(FanPrototype(3, 15, 0), {0, 1, 0}, 0, 0, kNobody, 99, 90, 10);
    // A start speed of 0 would make range over speed infinite, so the system's own 1 s stands; 22
    // frames are 1.1 s.
    EXPECT_FLOAT_EQ(still.particlesLifetime, 1);
    Step(22);
    EXPECT_TRUE(Pooled(still));
}

}  // namespace
}  // namespace areatest
