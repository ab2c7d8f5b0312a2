// The curse that strikes its target's hit box wherever it stands (or its shooter, or casts one
// plain ray), and the ray dressed as a flying projectile with its one-burst trail.
#include "game/combat/bullets/Barrier.h"
#include "tests/game/bullets/rays/RayRig.h"

namespace raytest {
namespace {

// Fires two ray bullets through their recording probes and reads back what they struck and showed.
// The curse finishes inside its own launch, so its tests check the records straight away. The fake
// projectile casts on its first tick and then animates, so its tests step a counted number of
// frames. Both build a dormant prototype with a pool, and the launched copy stays readable after
// it has gone back, which is why the checks can follow the recycling.
const Vector3 kMuzzle{0, 1.2f, 0};

class CurseTest : public RayTest {
protected:
    // Both self flags move together, so a case is either a plain curse or one that may turn on its
    // shooter.
    static GameObject* CursePrototype(bool self, bool toNormal = true) {
        return Prototype<ProbeCurse>([=](GameObject&, ProbeCurse& b) {
            b.applyToSelfIfNoTarget = self;
            b.applyDamageToSameActorId = self;
            b.hitEffectToNormal = toNormal;
            b.hitTargetsCount = 3;  // the fall-back is the single ray all the same
        });
    }
};

// A target id that resolves is struck directly. Without one the self flags choose the shooter, and
// failing that a ray along the bullet's forward finds the enemy at z 6.
TEST_F(CurseTest, ItStrikesItsTargetsHitBoxOrItsShooterOrCastsOnePlainRay) {
    struct Case {
        const char* name;
        int target;  // 0: the enemy behind the wall, -1: none, 1: an id nobody has
        bool self;
        bool enemyHurt, shooterHurt, rayHurt;
    };
    const Case cases[] = {
        {"a target behind a wall", 0, false, true, false, false},
        {"no target", -1, false, false, false, true},
        {"no target, on itself", -1, true, false, true, false},
        {"a target that has gone", 1, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's own SetUp ran once before the body, so each row clears the world and
        // repeats it; otherwise damage from an earlier row would still show.
        engine::Runtime::Reset();
        SetUp();
        ActorData& shooter = Character({0, 0, -2}, 1, kShooterTeam);
        ActorData& hidden = Character({6, 0, 6}, 2, kEnemyTeam);
        Wall({6, 1.5f, 3}, {4, 3, 0.2f});
        ActorData& ahead = Character({0, 0, 6}, 3, kEnemyTeam);
        MakeBarrier({0, 1.5f, 2}, {2, 3, 0.2f}, kShooterTeam);  // stops a piercing ray, not the single one
        Frames(1);
        const int target = c.target == 0 ? hidden.actorId : c.target == 1 ? 12345 : -1;
        // The shooter's real id is passed instead of the default kNobody, since the self-curse has
        // to find its shooter by it.
        ProbeCurse& b = Launch<ProbeCurse>(CursePrototype(c.self), kMuzzle, 20, target, shooter.actorId);
        EXPECT_TRUE(Pooled(b)) << "back in its pool before the launch returned";
        EXPECT_EQ(Hurt(hidden), c.enemyHurt);
        EXPECT_EQ(Hurt(shooter), c.shooterHurt);
        EXPECT_EQ(Hurt(ahead), c.rayHurt);
        ASSERT_EQ(b.effects.size(), 1u);
        if (c.enemyHurt || c.shooterHurt) {
            ActorData& struck = c.enemyHurt ? hidden : shooter;
            EXPECT_EQ(b.cursePoint, struck.damageReceiver->GetTransform()->position());
            EXPECT_EQ(b.effects[0], b.cursePoint);
            const Vector3 back = kMuzzle - b.cursePoint;
            // The normal keeps its length: it is muzzle minus struck point with the height
            // dropped, not a unit vector.
            EXPECT_EQ(b.effectNormals[0], Vector3(back.x, 0, back.z)) << "level, back toward the bullet";
            EXPECT_NEAR(b.coefficients[0], Curve(Vector3::Distance(kMuzzle, b.cursePoint) / 20), 1e-4f);
        }
    }
}

// With a range of 0 there is no distance-over-range to look up, so a target 8 units off still
// takes a factor of exactly 1.
TEST_F(CurseTest, NoRangeTakesTheFullFactorAndTheEffectMayFaceUp) {
    ActorData& target = Character({0, 0, 8}, 2, kEnemyTeam);
    GameObject* proto = CursePrototype(false, false);
    // Setup keeps the template's range when given none: the template has none.
    ProbeCurse& b = Launch<ProbeCurse>(proto, kMuzzle, 0, target.actorId);
    EXPECT_EQ(b.range, 0);
    ASSERT_EQ(b.coefficients.size(), 1u);
    EXPECT_EQ(b.coefficients[0], 1);
    EXPECT_TRUE(Hurt(target));
    EXPECT_EQ(b.effectNormals[0], Vector3::up);
}

class FakeProjectileTest : public RayTest {
protected:
    // The visual starts inactive in the prototype, so seeing it shown proves that the shot
    // switched it on.
    static GameObject* FakePrototype(float trailLifetime = 1) {
        return Prototype<ProbeFake>([=](GameObject& go, ProbeFake& b) {
            GameObject* visual = GameObject::CreateDormant("Projectile");
            visual->transform()->SetParent(go.transform(), false);
            visual->SetActive(false);
            b.fakeProjectile = visual->transform();
            b.trailParticleSystem = Emitter(go, "Trail", false, trailLifetime);
            b.particlesPerMeter = 3;
            b.particleLength = 2;
        });
    }
    static bool Shown(const ProbeFake& b) { return b.fakeProjectile->gameObject()->activeSelf(); }
};

TEST_F(FakeProjectileTest, TheHitsComeAtOnceWhileTheVisualFliesAtFiftyAndTheTrailLivesItsLifetime) {
    ActorData& far = Character({0, 0, 25}, 2, kEnemyTeam);
    GameObject* proto = FakePrototype();
    ProbeFake& b = Launch<ProbeFake>(proto, {1, 1.2f, 0}, 30);  // beside the enemy: nothing in its way
    EXPECT_EQ(b.projectileSpeed, 50);
    Step();
    EXPECT_FLOAT_EQ(b.rayLength, 30);
    // The trail stops one particle length short of the end: 30 - 2 = 28 units at 3 per metre make
    // 84 particles, centred at 14 with a radius of 14.
    EXPECT_EQ(b.trailParticleSystem->particleCount(), 84);
    EXPECT_FLOAT_EQ(b.trailParticleSystem->shape.position.x, 14) << "covers 0 to 28";
    EXPECT_FLOAT_EQ(b.trailParticleSystem->shape.radius, 14);
    EXPECT_TRUE(Shown(b));
    EXPECT_EQ(b.fakeProjectile->localPosition(), Vector3(0, 0, 1));
    // A tick is 0.02 s, so speed 50 moves the visual one unit per tick: 29 after 29 ticks, still
    // short of 30.
    Step(28);
    EXPECT_TRUE(Shown(b));
    EXPECT_NEAR(b.fakeProjectile->localPosition().z, 29, 1e-3f);
    Step();
    EXPECT_FALSE(Shown(b)) << "arrived after 0.58 s";
    Step(15);
    // 45 ticks are 0.9 s, inside the trail's one-second life; ten more make 1.1 s.
    EXPECT_FALSE(Pooled(b));
    Step(10);
    EXPECT_TRUE(Pooled(b)) << "once the trail's second has passed";
    EXPECT_FALSE(Hurt(far));

    // On the enemy's line the hit comes with the first tick.
    ProbeFake& hit = Launch<ProbeFake>(proto, {0, 1.2f, 0}, 30);
    Step();
    EXPECT_TRUE(Hurt(far));
    EXPECT_NEAR(hit.rayLength, 25 - 0.225f, 1e-3f);
}

// The 1.5 unit ray is shorter than one particle length of 2, which leaves no stretch for a trail
// to cover.
TEST_F(FakeProjectileTest, AShortRayLeavesNoTrailAndItsVisualGoesOnTheNextTick) {
    ProbeFake& b = Launch<ProbeFake>(FakePrototype(), kMuzzle, 1.5f);
    Step();
    EXPECT_EQ(b.trailParticleSystem->particleCount(), 0);
    EXPECT_TRUE(Shown(b));
    EXPECT_EQ(b.fakeProjectile->localPosition().z, 1);
    Step();
    EXPECT_FALSE(Shown(b));
}

}  // namespace
}  // namespace raytest
