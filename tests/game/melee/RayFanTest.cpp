// The ray-fan bullet on real characters and walls: the fan's rays and their per-frame budget, the
// capsule test that skips rays, single and piercing rays, barriers, what a disabled sweep leaves
// behind, and the particles its hits show.
#include <cmath>
#include <vector>

#include "game/actor/ComponentFinder.h"
#include "game/combat/bullets/melee/BulletMeleeRayFan.h"
#include "game/scene/VisualEffectsContainer.h"
#include "tests/game/melee/MeleeRig.h"

namespace meleetest {
namespace {

// A power of two has an exact binary value, so blade times such as 0.25 and 0.125 are exactly 8
// and 4 frames, with no rounding to shift a ray into another frame.
constexpr double kFrame32 = 1.0 / 32;

class RayFan : public MeleeTest {
protected:
    // A fan bullet at chest height on the origin, facing +z.
    BulletMeleeRayFan& Fan(const ActorData& owner, float damage = 3) {
        // The tip hangs from the pivot, so turning the pivot swings the tip with it. The two fan
        // marks hang from the root and stay put while the pivot turns.
        GameObject* go = GameObject::Create("Fan");
        auto* pivot = GameObject::Create("RayPivot")->transform();
        pivot->SetParent(go->transform(), false);
        auto* tip = GameObject::Create("RayTip")->transform();
        tip->SetParent(pivot, false);
        auto* start = GameObject::Create("FanStart")->transform();
        start->SetParent(go->transform(), false);
        auto* end = GameObject::Create("FanEnd")->transform();
        end->SetParent(go->transform(), false);
        auto* b = go->AddComponent<BulletMeleeRayFan>();
        b->rayPivot = pivot;
        b->rayTip = tip;
        b->fanStart = start;
        b->fanEnd = end;
        SetUpShot(*b, owner, damage);
        return *b;
    }
    void Sweep(BulletMeleeRayFan& b, float fanAngle, float reach, float time, bool pierce = false,
               ComponentFinder* owner = nullptr) {
        b.Strike(owner, kChest, false, pierce, 0, fanAngle, reach, time);
    }
    // The cap of 60 steps, 1.875 seconds, makes a sweep that never ends fail the checks after it
    // instead of hanging the run. The longest sweep run through here lasts 0.25 seconds.
    static void RunSweep(BulletMeleeRayFan& b) {
        for (int i = 0; i < 60 && b.sweeping(); ++i) engine::Runtime::Step(kFrame32);
    }
    static int Particles(engine::Ref<engine::ParticleSystem> ParticleSystemsContainer::*system) {
        return (ParticleSystemsContainer::Instance()->*system)->particleCount();
    }
    static constexpr Vector3 kChest{0, 1.0f, 0};
};

TEST_F(RayFan, RaysSpreadEvenlyAndTheBudgetSpreadsThemOverTheBladeTime) {
    ActorData* owner = Fighter({0, 0, -5}, kAttacker, kTeamA);
    Frames(2);
    // Sweep strikes outside any engine step, so the step before it has the same length as those in
    // RunSweep. The first burst then starts under the frame time the expected counts assume.
    engine::Runtime::Step(kFrame32);
    BulletMeleeRayFan& fan = Fan(*owner);
    struct Case {
        float angle, time;
        int rays;
        float lastYaw;
        std::vector<int> perFrame;
    };
    // Ray 0 lies at minus half the angle and the step is the angle divided by the ray count, so
    // the last ray stops one step short of the far edge: 90 degrees give 10 rays, 9 degrees apart,
    // from -45 to 36. All four counts match one ray plus one for each full 10 degrees.
    for (const Case& c :
         {Case{90, 0, 10, 36, {4, 5, 1}}, Case{95, 0, 10, -47.5f + 9 * 9.5f, {4, 5, 1}},
          Case{0, 0, 1, 0, {1}}, Case{120, 0.25f, 13, -60 + 12 * 120.0f / 13, {2, 3, 3, 3, 2}}}) {
        SCOPED_TRACE(c.angle);
        Sweep(fan, c.angle, 2.2f, c.time);
        RunSweep(fan);
        int rays = 0;
        for (int n : fan.raysPerFrame()) rays += n;
        EXPECT_EQ(rays, c.rays);
        // One fan runs all the cases, so this list has to start afresh with each strike.
        EXPECT_EQ(fan.raysPerFrame(), c.perFrame);
        // The pivot keeps the yaw of the last ray once the sweep is over, which is how the end of
        // the fan can be read here.
        const float yaw = fan.rayPivot->localEulerAngles().y;
        // Yaws are compared modulo a full turn, as -9 and 351 are the same direction. The added
        // 720 keeps the dividend positive, because fmod returns the sign of its dividend.
        EXPECT_NEAR(std::fmod(yaw - c.lastYaw + 720.0f, 360.0f), 0.0f, 1e-3f);
    }
    // Frames left round up; an exhausted time or a zero frame time counts as one frame.
    EXPECT_EQ(BulletMeleeRayFan::GetRaycastsPerFrame(13, 0.25f, 1 / 32.0f), 1);
    // Two rays over four frames round down to 0, so callers can't rely on getting at least one ray
    // from this function.
    EXPECT_EQ(BulletMeleeRayFan::GetRaycastsPerFrame(2, 0.125f, 1 / 32.0f), 0);
    // Ten rays with one frame left still yield only 3. A sweep that is out of time therefore goes
    // on over further frames, as the 4, 5, 1 above shows for a time of 0.
    EXPECT_EQ(BulletMeleeRayFan::GetRaycastsPerFrame(10, -1, 1 / 32.0f), 3);
    EXPECT_EQ(BulletMeleeRayFan::GetRaycastsPerFrame(2, 1, 0), 2);
    // A fan angle beyond a full turn or not a number stays within [0, 360].
    fan.SetFanAngle(1e9f);
    EXPECT_FLOAT_EQ(fan.fanAngle, 360);
    // Comparisons with NaN are false, so a plain clamp could let it through. It has to end up as
    // 0.
    fan.SetFanAngle(std::nanf(""));
    EXPECT_FLOAT_EQ(fan.fanAngle, 0);
}

TEST_F(RayFan, NothingNearSkipsTwoRaysPerTestAndATargetIsStruckOncePerStrike) {
    ActorData* owner = Fighter({0, 0, -6}, kAttacker, kTeamA);
    Frames(2);
    BulletMeleeRayFan& fan = Fan(*owner);
    Sweep(fan, 90, 2.2f, 0);
    RunSweep(fan);
    EXPECT_EQ(fan.capsuleTests(), 5) << "rays 0, 2, 4, 6 and 8 are tested; each miss skips the next";
    // Skipped rays still count in raysPerFrame, which adds up to 10 for this same fan, but not
    // here.
    EXPECT_EQ(fan.raysCast(), 0);

    // Three hit boxes, several rays: one hit per strike; a second strike hits again.
    ActorData* enemy = Fighter({0, 0, 1.3f}, kEnemy, kTeamB, 180);
    Frames(2);
    Sweep(fan, 90, 2.2f, 0);
    RunSweep(fan);
    // More than one ray has to be cast, or the single hit below would say nothing about the
    // once-per-strike rule.
    EXPECT_GT(fan.raysCast(), 1);
    EXPECT_EQ(Hits(*enemy), 1);
    Sweep(fan, 90, 2.2f, 0);
    RunSweep(fan);
    EXPECT_EQ(Hits(*enemy), 2);
}

TEST_F(RayFan, SingleRaysStopAtTheFirstTargetAndPiercingRaysAtTheNearestWall) {
    ActorData* owner = Fighter({0, 0, -6}, kAttacker, kTeamA);
    ActorData* near = Fighter({0, 0, 1.2f}, kEnemy, kTeamB, 180);
    ActorData* mid = Fighter({0, 0, 2.1f}, kOther, kTeamB, 180);
    ActorData* behind = Fighter({0, 0, 3.6f}, kOther2, kTeamB, 180);
    Wall({0, 1, 2.9f});
    Frames(2);
    BulletMeleeRayFan& fan = Fan(*owner);
    // An angle of 0 gives one ray straight along +z, and a reach of 5 passes all three characters
    // and the wall. Only the stopping rules decide who is hit.
    Sweep(fan, 0, 5, 0);
    RunSweep(fan);
    EXPECT_EQ(Hits(*near), 1);
    EXPECT_EQ(Hits(*mid), 0);
    Sweep(fan, 0, 5, 0, true);
    RunSweep(fan);
    // Hit counts run on across strikes, so 2 here means one new hit.
    EXPECT_EQ(Hits(*near), 2);
    EXPECT_EQ(Hits(*mid), 1);
    EXPECT_EQ(Hits(*behind), 0) << "the wall ends the piercing ray";
}

TEST_F(RayFan, OwnBarriersPassForeignOnesStopTheRayWithAnImpactJustBeforeThem) {
    // Hit particles appear only within the camera's view, so the impact check at the end needs
    // one.
    Camera();
    ActorData* owner = Fighter({0, 0, -6}, kAttacker, kTeamA);
    ActorData* enemy = Fighter({0, 0, 2.5f}, kEnemy, kTeamB, 180);
    Barrier* barrier = MakeBarrier({0, 1, 1.5f}, kTeamA);
    Frames(3);
    ASSERT_TRUE(barrier->registered());
    BulletMeleeRayFan& fan = Fan(*owner);
    Sweep(fan, 0, 4, 0);
    RunSweep(fan);
    EXPECT_EQ(Hits(*enemy), 1);
    EXPECT_TRUE(AllBarriersOn());

    barrier->teamId = kTeamB;
    barrier->SetEnabled(false);  // registers again under its new team
    Frames(1);
    barrier->SetEnabled(true);
    Frames(2);
    // The first strike may have left particles in this shared system, so the new one is found at
    // the index equal to the old count.
    const int before = Particles(&ParticleSystemsContainer::hitParticlesSingle);
    Sweep(fan, 0, 4, 0);
    RunSweep(fan);
    EXPECT_EQ(Hits(*enemy), 1) << "another team's barrier shields the enemy";
    std::vector<engine::Particle> ps(64);
    engine::ParticleSystem& single = *ParticleSystemsContainer::Instance()->hitParticlesSingle;
    ASSERT_EQ(single.particleCount(), before + 1);
    single.GetParticles(ps);
    const Vector3 at = ps[static_cast<size_t>(before)].position;
    // The barrier is centred on z 1.5 and its near face is at 1.4, which puts the impact at 1.3.
    EXPECT_NEAR(at.z, 1.5f - 0.1f - 0.1f, 1e-3f) << "0.1 before the barrier's face";
    EXPECT_NEAR(at.x, 0, 1e-4f);
}

TEST_F(RayFan, ADisabledSweepStopsAndLeavesBarriersAndTheOwnersCollidersOn) {
    // The owner stands almost on the pivot, so rays start at its own body and would strike it if
    // its hit boxes stayed on.
    ActorData* owner = Fighter({0, 0, -0.2f}, kAttacker, kTeamA);
    ActorData* enemy = Fighter({1.2f, 0, 1.2f}, kEnemy, kTeamB, 180);
    MakeBarrier({0, 1, 4}, kTeamA);
    Frames(3);
    engine::Runtime::Step(kFrame32);
    BulletMeleeRayFan& fan = Fan(*owner);
    // Strike casts the first burst itself, so the checks below already see the state after some
    // rays. The 13 rays start at yaw -60, and the enemy at yaw 45 lies between rays 11 and 12,
    // near the end of the sweep.
    fan.Strike(owner->components.Get(), kChest, false, false, 0, 120, 2.2f, 0.25f);
    ASSERT_TRUE(fan.sweeping());
    EXPECT_TRUE(AllBarriersOn()) << "between bursts";
    EXPECT_TRUE(HitCollidersOn(*owner));
    EXPECT_EQ(Hits(*owner), 0) << "its own hit boxes are off around each ray";
    fan.gameObject()->SetActive(false);
    EXPECT_FALSE(fan.sweeping());
    // This is a copy, so rays added later would show up as a difference.
    const std::vector<int> cast = fan.raysPerFrame();
    Frames(10);
    EXPECT_EQ(fan.raysPerFrame(), cast) << "no ray after the disable";
    EXPECT_TRUE(AllBarriersOn());
    EXPECT_TRUE(HitCollidersOn(*owner));
    EXPECT_EQ(Hits(*enemy), 0) << "the enemy to the right was not reached yet";
}

TEST_F(RayFan, HitsShowBurstNarrowOrWideParticlesInTheHitColourOnlyWhereTheCameraSees) {
    Camera();
    ActorData* owner = Fighter({0, 0, -6}, kAttacker, kTeamA);
    Frames(2);
    BulletMeleeRayFan& fan = Fan(*owner);
    fan.damageType = DamageType::Fire;
    // No Strike places the fan in this test, so it is put at chest height by hand. The pivot is
    // then level with the point, and the way back to it is purely along z.
    fan.transform()->SetPosition(kChest);
    ParticleSystemsContainer& shared = *ParticleSystemsContainer::Instance();
    const engine::Color32 fire(VisualEffectsContainer::GetInstance()->GetHitColor(DamageType::Fire));
    // If fire looked like the physical colour, the colour check below would pass even with the
    // damage type ignored.
    ASSERT_FALSE(fire == engine::Color32(VisualEffectsContainer::GetInstance()->hitColorPhysical));
    const Vector3 point{0, 1, 2};
    std::vector<engine::Particle> ps(64);

    ASSERT_TRUE(fan.SpawnHitEffect(point, {1, 0, 0}, HitResult::Blocked));
    ASSERT_EQ(shared.hitParticlesBurst->particleCount(), 5);
    shared.hitParticlesBurst->GetParticles(ps);
    EXPECT_NEAR(ps[0].position.z, 1.75f, 1e-4f) << "0.25 back towards the pivot";
    EXPECT_NEAR(ps[0].velocity.z, 0.01f, 1e-6f);
    EXPECT_TRUE(ps[0].startColor == fire);

    // 29 and 30 sit on either side of the limit between narrow and wide particles, and 30 itself
    // counts as wide.
    fan.SetFanAngle(29);
    fan.SpawnHitEffect(point, {1, 0, 0}, HitResult::Friendly);
    EXPECT_EQ(shared.hitParticlesNarrow->particleCount(), 2);
    fan.SetFanAngle(30);
    fan.SpawnHitEffect(point, {1, 0, 0}, HitResult::Damaged);
    EXPECT_EQ(shared.hitParticlesWide->particleCount(), 2) << "no hit template: a damaged hit slashes";
    fan.SpawnHitEffect(point, {1, 0, 0}, HitResult::NoReceiver);
    ASSERT_EQ(shared.hitParticlesSingle->particleCount(), 1);
    shared.hitParticlesSingle->GetParticles(ps);
    EXPECT_NEAR(engine::Vector3::Distance(ps[0].position, point), 0, 1e-4f) << "exactly at the point";

    // Behind the camera or beyond 40 units: nothing, and the answer says so.
    EXPECT_FALSE(fan.SpawnHitEffect({0, 12, -20}, {1, 0, 0}, HitResult::Blocked));
    EXPECT_FALSE(fan.SpawnHitEffect({0, 0, 60}, {1, 0, 0}, HitResult::Blocked));
    // The count is still that of the first blocked hit, so the two refused calls emitted nothing.
    EXPECT_EQ(shared.hitParticlesBurst->particleCount(), 5);
}

TEST_F(RayFan, KnockBackIsHorizontalAwayFromThePivotOrAlongTheBladesTravel) {
    ActorData* owner = Fighter({0, 0, -6}, kAttacker, kTeamA);
    ActorData* enemy = Fighter({0, 0, 1.2f}, kEnemy, kTeamB, 180);
    Frames(2);
    BulletMeleeRayFan& fan = Fan(*owner);
    // The pivot stands higher than the hit: the push stays level and points away from it.
    fan.Strike(nullptr, {0, 1.6f, 0}, false, false, 0, 0, 3, 0);
    RunSweep(fan);
    ASSERT_EQ(Hits(*enemy), 1);
    const Vector3 push = enemy->statsManager->GetLastImpulse();
    EXPECT_NEAR(push.y, 0, 1e-4f);
    EXPECT_GT(push.z, 0);
    EXPECT_NEAR(push.x, 0, 1e-3f);
    // Along the blade: a fan turning left to right pushes the target sideways as well.
    fan.Strike(nullptr, {0, 1, 0}, true, false, 0, 60, 3, 0);
    RunSweep(fan);
    // The second hit has to land first, or the impulse read next would still be the one from the
    // level push.
    ASSERT_EQ(Hits(*enemy), 2);
    EXPECT_GT(std::fabs(enemy->statsManager->GetLastImpulse().x), 1e-3f);
}

TEST_F(RayFan, AStepOfZeroIsRefusedAtLoad) {
    // The object is created dormant so that the zero step is in place before the component loads
    // on Wake.
    GameObject* go = GameObject::CreateDormant("BadFan");
    go->AddComponent<BulletMeleeRayFan>()->maxRayAngleStep = 0;
    go->Wake();
    auto* b = go->GetComponent<BulletMeleeRayFan>();
    EXPECT_TRUE(b->refused());
    ASSERT_FALSE(logs.empty());
    // This fan has no pivot or tip either, so the log has to name the step to show which check
    // refused it.
    EXPECT_NE(logs.back().find("maxRayAngleStep"), std::string::npos);
    // A refused fan must ignore Strike, since a step of 0 gives no usable ray count for the 90
    // degrees.
    b->Strike(nullptr, {}, false, false, 0, 90, 2, 0);
    EXPECT_FALSE(b->sweeping());
}

}  // namespace
}  // namespace meleetest
