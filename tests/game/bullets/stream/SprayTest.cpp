// The flame spray as its spell drives it: when its projectiles leave and what they carry, how far
// its particles reach past barriers to the first wall, its turn-off and fade, and the templates
// it refuses.
#include <gmock/gmock.h>

#include "game/combat/bullets/deferred/DeferredBulletContent.h"
#include "game/combat/bullets/stream/BulletStreamSpray.h"
#include "platform/engine/audio/AudioSource.h"
#include "tests/game/bullets/stream/StreamRig.h"
#include "tests/support/TemplateRefusal.h"

namespace streamtest {
namespace {

constexpr double kFrame = 0.02;

class SprayTest : public StreamTest {
protected:
    static VDR::BulletStreamSpray& Spray(const Vector3& at = {0, 1.2f, 0}) {
        return Stream<VDR::BulletStreamSpray>("Stream_FlameSpray", at);
    }
    // This counts copies out of the pool, so the number falls again when a spent projectile goes
    // back.
    static int Droplets() { return Spawned("Projectile_FlameSpray"); }
    static float FlameLifetime(const VDR::BulletStreamSpray& s) {
        return s.particleSystemsSetSprayDistance[0]->main.startLifetime.constant();
    }
};

TEST_F(SprayTest, ShippedSprayWakesSoundAndPassesTheContentCheck) {
    auto& spray = Spray();
    EXPECT_FALSE(spray.refused());
    // Waking alone must not list the spray; it joins the update list when the spell turns it on.
    EXPECT_FALSE(spray.listed());
    EXPECT_FLOAT_EQ(spray.fadeDuration, 0.8f) << "the smoke's lifetime, the longest";
    EXPECT_FLOAT_EQ(spray.defaultVolume, 0.75f);
    EXPECT_EQ(VDR::DeferredBulletContent::Problems(), std::vector<std::string>{});
}

TEST_F(SprayTest, ThrowsOnItsThirdTickThenOncePerPeriodEvenTurnedOnTwice) {
    auto& spray = Spray();
    // A period that is no whole number of frames: the countdown's rounding cannot shift a throw.
    spray.hitEverySeconds = 0.25f;
    Spell spell(spray);
    // Read after Spell's constructor has turned the spray off, so the baseline does not include
    // the spray's own entry.
    const int before = Listed();
    spell.Fire(kNobodyActor, 1, 40);
    // A second entry in the update list would tick the spray twice a frame, which would bring the
    // throws forward.
    spray.SetStreamActive(true);
    EXPECT_EQ(Listed(), before + 1);
    std::vector<int> throwFrames;
    for (int f = 1; f <= 30; ++f) {
        // Taken afresh before each step, so projectiles that went back in earlier frames do not
        // hide a new throw.
        const int out = Droplets();
        engine::Runtime::StepFrames(1, kFrame);
        EXPECT_LE(Droplets() - out, 1) << "frame " << f;
        if (Droplets() > out) throwFrames.push_back(f);
    }
    // Twelve frames of 0.02 s make 0.24 s, short of the 0.25 s period, and thirteen make 0.26 s,
    // so the throws lie 13 frames apart: 3, 16, 29.
    EXPECT_EQ(throwFrames, (std::vector<int>{3, 16, 29})) << "one tick a frame, the timer tested first";
}

TEST_F(SprayTest, ItsProjectilesCarryOnePeriodsDamageAndHurtAnEnemy) {
    ActorData& enemy = Character({0, 0, 3}, 2, 1);
    auto& spray = Spray();
    spray.hitEverySeconds = 0.2f;
    Spell spell(spray);
    spell.Fire(kNobodyActor, 99, 30);
    // 30 damage per second over a period of 0.2 s gives 6 per projectile.
    EXPECT_FLOAT_EQ(spray.effectiveDamage, 6);
    const float full = Health(enemy);
    // Stops at the first frame that costs the enemy health, so the loss measured below is that of
    // one hit although later projectiles may be in flight. The limit of 100 frames, 2 s, makes a
    // miss fail instead of looping forever.
    for (int f = 0; f < 100 && Health(enemy) == full; ++f) engine::Runtime::StepFrames(1, kFrame);
    auto* droplet = spray.spawnedChildBullet.TryGet();
    ASSERT_NE(droplet, nullptr);
    EXPECT_FLOAT_EQ(droplet->damage, 6);
    EXPECT_EQ(droplet->teamId, 99);
    // One projectile's hit, less what its flight and the enemy's armour take off.
    EXPECT_GT(full - Health(enemy), 5);
    // The two bounds together rule out a second hit: two would cost more than 10.
    EXPECT_LE(full - Health(enemy), 6);
}

TEST_F(SprayTest, ItsParticlesReachTheFirstWallOrOtherTeamsBarrierAhead) {
    // dragFactor 2 and a start speed of 10: the lifetime is a fifth of the distance.
    struct Case {
        const char* what;
        int barrierTeam;  // 0: no barrier
        bool wall;
        float lifetime;
    };
    // The lifetime is distance * 2 / 10. The wall is centred at 5.5 and 1 thick, so its near face
    // is at 5 and gives 1.0; the barrier is centred at 3.25 and 0.5 thick, so its near face is at
    // 3 and gives 0.6. With nothing in the way the full range of 12 gives 2.4.
    const Case cases[] = {
        {"nothing within 12", 0, false, 2.4f},
        {"a wall at 5", 0, true, 1.0f},
        {"its own team's barrier at 3, a wall at 5", 99, true, 1.0f},
        {"another team's barrier at 3", 7, true, 0.6f},
    };
    // Each case in a lane of its own, ten units apart.
    std::vector<VDR::BulletStreamSpray*> sprays;
    // Runs parallel to cases and sprays, with null where a case has no barrier, so one index
    // serves all three.
    std::vector<engine::Collider*> barriers;
    float x = 0;
    for (const Case& c : cases) {
        if (c.wall) Wall({x, 1.2f, 5.5f}, {4, 4, 1});
        barriers.push_back(
            c.barrierTeam
                ? MakeBarrier({x, 1.2f, 3.25f}, {4, 4, 0.5f}, c.barrierTeam).barrierCollider.TryGet()
                : nullptr);
        sprays.push_back(&Spray({x, 1.2f, 0}));
        x += 10;
    }
    engine::Runtime::StepFrames(1, kFrame);  // the barriers register
    // Spell has no destructor that turns its stream off, so each spray stays on after its Spell
    // goes out of scope, and the frames stepped later tick all four together.
    for (size_t i = 0; i < sprays.size(); ++i) {
        Spell spell(*sprays[i]);
        spell.Fire(kNobodyActor, 99, 30, 12);
        // No frame has passed since Fire, so even the sprays facing a wall or barrier still have
        // the lifetime of the full range. The shorter values checked below can therefore only come
        // from ticking.
        EXPECT_FLOAT_EQ(FlameLifetime(*sprays[i]), 2.4f)
            << cases[i].what << ": fitted to its range at set-up";
    }
    engine::Runtime::StepFrames(3, kFrame);
    for (size_t i = 0; i < sprays.size(); ++i) {
        EXPECT_NEAR(FlameLifetime(*sprays[i]), cases[i].lifetime, 1e-5f) << cases[i].what;
        if (barriers[i]) EXPECT_TRUE(barriers[i]->enabled()) << cases[i].what << ": on again after the ray";
    }
}

TEST_F(SprayTest, AStillSystemIsLeftAsItIsByTheRefit) {
    auto& spray = Spray();
    auto& flame = *spray.particleSystemsSetSprayDistance[0];
    // The speed is cleared after the spray has woken, because a template with a start speed of 0
    // is refused at load. Fitting divides by this speed, so without a guard the lifetime would
    // become infinite.
    flame.main.startSpeed.SetConstant(0);
    flame.main.startLifetime.SetConstant(0.6f);
    spray.SetSprayDistance(5);
    EXPECT_FLOAT_EQ(flame.main.startLifetime.constant(), 0.6f) << "not 5 / 0";
}

TEST_F(SprayTest, OffStopsTheParticlesAtOnceAndFadesTheSoundOffTheList) {
    auto& spray = Spray();
    Spell spell(spray);
    const int before = Listed();
    spell.Fire(kNobodyActor, 1, 30);
    engine::Runtime::StepFrames(3, kFrame);
    auto& flame = *spray.particleSystems[0];
    auto& sound = *spray.audioSource;
    ASSERT_TRUE(flame.isEmitting());
    ASSERT_TRUE(sound.isPlaying());
    spell.Reset();
    // Checked with no frame stepped since Reset: the particles stop inside the call itself, while
    // the sound goes on fading over later ticks.
    EXPECT_FALSE(flame.isEmitting());
    EXPECT_FALSE(spray.particleSystems[1]->isEmitting());
    // Sixteenths of a second add up exactly; the fade is 0.8 s.
    engine::Runtime::StepFrames(4, 0.0625);
    EXPECT_TRUE(sound.isPlaying());
    // Four frames make 0.25 s, and 0.25 / 0.8 is 0.3125 of the fade, so the volume is 0.75 *
    // 0.6875, about 0.516.
    EXPECT_FLOAT_EQ(sound.volume, 0.75f * (1 - 0.25f / 0.8f));
    // With the 4 frames already stepped, the 13th frame of the fade reaches 0.8125 s, the first
    // value past 0.8, and the 14th takes the spray off the list: 10 more frames.
    EXPECT_EQ(FramesUntilUnlisted(spray, 0.0625), 10) << "0.8125 s of fade, then the first tick past it";
    EXPECT_EQ(Listed(), before);
    EXPECT_FALSE(sound.isPlaying());
    // Back on: full volume, listed once more.
    spell.Fire(kNobodyActor, 1, 30);
    // The fade has turned the source down, so turning on has to put the default volume back or the
    // next cast would be nearly silent.
    EXPECT_FLOAT_EQ(sound.volume, 0.75f);
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_EQ(Listed(), before + 1);
}

TEST_F(SprayTest, DeactivatedMidFadeItStopsTicking) {
    auto& spray = Spray();
    Spell spell(spray);
    const int before = Listed();
    spell.Fire(kNobodyActor, 1, 30);
    engine::Runtime::StepFrames(3, kFrame);
    spell.Reset();
    // Only 0.04 s of the 0.8 s fade has run, so the spray is still listed when it is deactivated
    // and the fade's own end cannot be what unlists it.
    engine::Runtime::StepFrames(2, kFrame);
    spray.gameObject()->SetActive(false);
    EXPECT_FALSE(spray.listed());
    EXPECT_EQ(Listed(), before);
    // The fade time advances only by ticking, so an unchanged value after five more frames shows
    // that none came. It is compared exactly because no arithmetic should have touched it.
    const float elapsed = spray.fadeElapsed;
    engine::Runtime::StepFrames(5, kFrame);
    EXPECT_EQ(spray.fadeElapsed, elapsed) << "no tick after deactivation";
}

class SprayRefusalTest : public testsupport::TemplateRefusal<BulletTest> {};

TEST_F(SprayRefusalTest, BrokenSpraysAreRefusedNamingFileAndField) {
    // Hollow has its bullet on a child and none at its root, while Drop has it at the root and
    // serves as the valid projectile in the later cases.
    Put("Hollow", R"({"children": [{"name": "Inner", "components": {"BulletProjectileVisible": {}}}]})");
    Put("Drop", R"({"components": {"BulletProjectileVisible": {}}})");
    struct Case {
        const char* json;
        const char* expected;
    };
    // From the third case on the projectile is valid, so the fault named is the only one planted.
    // Start speed divides in the lifetime and must be above 0, and a drag factor of 0 would make
    // each lifetime 0.
    const Case cases[] = {
        {R"({"components": {"BulletStreamSpray": {}}})",
         "templates/Broken.json: BulletStreamSpray.projectilePrefab is not set"},
        {R"({"components": {"BulletStreamSpray": {"projectilePrefab": "Hollow"}}})",
         "templates/Broken.json: BulletStreamSpray.projectilePrefab: Hollow has no Bullet at its root"},
        {R"({"components": {"ParticleSystem": {"main": {"startSpeed": 0}},
                            "BulletStreamSpray": {"projectilePrefab": "Drop",
                                                  "particleSystemsSetSprayDistance": [""]}}})",
         "templates/Broken.json: BulletStreamSpray.particleSystemsSetSprayDistance[0]: start speed is 0"},
        {R"({"components": {"ParticleSystem": {"main": {"startSpeed": -3}},
                            "BulletStreamSpray": {"projectilePrefab": "Drop",
                                                  "particleSystemsSetSprayDistance": [""]}}})",
         "templates/Broken.json: BulletStreamSpray.particleSystemsSetSprayDistance[0]: start speed is -3"},
        {R"({"components": {"BulletStreamSpray": {"projectilePrefab": "Drop", "dragFactor": 0}}})",
         "templates/Broken.json: BulletStreamSpray.dragFactor is 0"},
        {R"({"components": {"BulletNetworkAgent": {}, "BulletStreamSpray": {"projectilePrefab": "Drop"}}})",
         "templates/Broken.json: BulletNetworkAgent: a spray lives on one client"},
    };
    for (const Case& c : cases) EXPECT_THAT(Refusal(c.json), ::testing::HasSubstr(c.expected)) << c.json;
    // The control: the same spray with just a valid projectile is accepted, so the refusals above
    // come from the planted faults.
    EXPECT_EQ(Refusal(R"({"components": {"BulletStreamSpray": {"projectilePrefab": "Drop"}}})"), "");
}

}  // namespace
}  // namespace streamtest
