// Streams driven as the stream spell drives them (off at set-up; aim answers, Setup and on when
// fired; aim answers and off at reset): the damage per hit, the machine gun's shot frames and
// aim, the ray's beam, what it hits and its fade, the update list's one entry, and whose streams
// shake the camera.
#include <stdexcept>
#include <utility>

#include "game/actor/DamageReciever.h"
#include "game/combat/bullets/stream/BulletStreamMachinegun.h"
#include "game/combat/bullets/stream/BulletStreamRay.h"
#include "game/core/EventsManager.h"
#include "game/match/PlayerSpawner.h"
#include "game/ui/camera/GameCamera.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/LineRenderer.h"
#include "tests/game/bullets/stream/StreamRig.h"

namespace streamtest {
namespace {

TEST_F(StreamTest, EachHitCarriesItsPeriodsShareOfTheDamagePerSecondHoweverOftenItIsSetUp) {
    auto& gun = Stream<VDR::BulletStreamMachinegun>("Stream_RuneGun");
    gun.hitEverySeconds = 0.2f;
    Spell spell(gun);
    spell.Fire(kNobodyActor, 1, 50);
    EXPECT_FLOAT_EQ(gun.effectiveDamage, 10);
    spell.Fire(kNobodyActor, 1, 50);
    EXPECT_FLOAT_EQ(gun.effectiveDamage, 10) << "not 2";
    EXPECT_FALSE(gun.cameraShakeEnabled) << "no local player owns it";
}

TEST_F(StreamTest, TheMachineGunFiresOnItsThirdTickThenEveryPeriodOnePerFrame) {
    auto& gun = Stream<VDR::BulletStreamMachinegun>("Stream_RuneGun");
    gun.hitEverySeconds = 0.2f;
    Spell spell(gun);
    const int before = Listed();
    spell.Fire(kNobodyActor, 1, 40);
    EXPECT_EQ(spell.aimSpeed, 60);
    EXPECT_NEAR(spell.aimGravity.y, -4.905f, 1e-4f);
    EXPECT_EQ(spell.aimGravity.x, 0);
    std::vector<int> shotFrames;
    for (int f = 1; f <= 17; ++f) {
        const int shots = Bolts();
        engine::Runtime::StepFrames(1, 0.03);
        if (Bolts() > shots) shotFrames.push_back(f);
    }
    EXPECT_EQ(shotFrames, (std::vector<int>{3, 10, 17})) << "every 7th frame of 0.03 s";
    auto* bolt = dynamic_cast<VDR::Bullet*>(gun.spawnedChildBullet.TryGet());
    ASSERT_NE(bolt, nullptr);
    EXPECT_FLOAT_EQ(bolt->damage, 8);
    // Frames longer than the period: one shot each, each heard once (bolts in flight may end
    // meanwhile, so the sound counts the shots).
    const auto shotsHeard = [&gun] {
        int n = 0;
        for (const auto& r : engine::AudioSource::History()) n += r.source == gun.gameObject()->name();
        return n;
    };
    engine::AudioSource::ClearHistory();
    // The first long frame only counts down what was left of the period.
    engine::Runtime::StepFrames(1, 0.5);
    for (int f = 0; f < 3; ++f) {
        const auto shots = shotsHeard();
        engine::Runtime::StepFrames(1, 0.5);
        EXPECT_EQ(shotsHeard() - shots, 1) << "long frame " << f;
    }
    // Turned on twice: one entry, one shot per period.
    gun.SetStreamActive(true);
    gun.SetStreamActive(true);
    EXPECT_EQ(Listed(), before + 1);
    spell.Reset();
    engine::Runtime::StepFrames(20, 0.03);
    EXPECT_EQ(Listed(), before) << "off the list once faded";
    EXPECT_FALSE(gun.listed());
}

TEST_F(StreamTest, TheRaysBeamEndsAtTheWallItMeets) {
    auto& ray = Stream<VDR::BulletStreamRay>("Stream_FrostRay", {0, 1, 0});
    Wall({0, 1, 1.7f}, {3, 3, 1});  // its near face 1.2 ahead
    Spell spell(ray);
    spell.Fire(kNobodyActor, 1, 50, 10);
    EXPECT_EQ(spell.aimSpeed, 0);
    EXPECT_EQ(spell.aimGravity, Vector3::zero);
    engine::Runtime::StepFrames(2, 0.02);
    const engine::LineRenderer& line = *ray.lineRenderer;
    EXPECT_NEAR(line.GetPosition(1).z, 0.6f, 1e-4f);
    EXPECT_NEAR(line.GetPosition(2).z, 0.6f, 1e-4f);
    EXPECT_NEAR(line.GetPosition(3).z, 1.2f, 1e-4f);
    EXPECT_EQ(line.GetPosition(0), Vector3::zero);
}

TEST_F(StreamTest, TheRayHitsHitBoxesNotBodiesAndFadesOffTheList) {
    ActorData& enemy = Character({0, 0, 3}, 2, 1);
    auto& ray = Stream<VDR::BulletStreamRay>("Stream_FrostRay", {0, 1.2f, 0});
    Spell spell(ray);
    const int before = Listed();
    spell.Fire(kNobodyActor, 99, 50, 10);
    ray.SetStreamActive(true);  // twice: listed once
    EXPECT_EQ(Listed(), before + 1);
    engine::Runtime::StepFrames(2, 0.02);
    EXPECT_LT(Health(enemy), enemy.GetHealthMax());
    ASSERT_TRUE(ray.sharedRayHit.collider);
    EXPECT_EQ(ray.sharedRayHit.collider->gameObject()->layer(), 15) << "the body's capsule is passed";
    const float volume = ray.defaultVolume;
    spell.Reset();
    EXPECT_FALSE(ray.lineRenderer->enabled());
    // Sixteenths of a second add up exactly.
    engine::Runtime::StepFrames(4, 0.0625);
    EXPECT_FLOAT_EQ(ray.audioSource->volume, volume * 0.5f);
    EXPECT_EQ(FramesUntilUnlisted(ray, 0.0625), 5) << "0.5 s of fade, then the first tick past it";
    EXPECT_EQ(Listed(), before);
    EXPECT_FALSE(ray.audioSource->isPlaying());
}

// A damage listener that fails, as a broken death routine would.
struct FailingListener {
    int calls = 0;
    void OnDamaged(int, int, int, float) {
        ++calls;
        throw std::runtime_error("death routine failed");
    }
};

TEST_F(StreamTest, AThrowingHandOffLeavesTheRaysOwnBarriersAsTheyWere) {
    Character({0, 0, 4}, 2, 1);
    auto& own = MakeBarrier({0, 1, 2}, {3, 3, 0.2f}, 99);
    auto& off = MakeBarrier({0, 1, 6}, {3, 3, 0.2f}, 99);
    engine::Runtime::StepFrames(1, 0.02);
    off.barrierCollider->SetEnabled(false);
    FailingListener listener;
    VDR::EventsManager::AddActorDamagedListener({&listener, &FailingListener::OnDamaged});
    auto& ray = Stream<VDR::BulletStreamRay>("Stream_FrostRay", {0, 1.2f, 0});
    Spell spell(ray);
    spell.Fire(kNobodyActor, 99, 50, 10);
    engine::Runtime::StepFrames(2, 0.02);
    VDR::EventsManager::RemoveActorDamagedListener({&listener, &FailingListener::OnDamaged});
    EXPECT_EQ(listener.calls, 1) << "the ray passed its own barrier and hit";
    EXPECT_TRUE(own.barrierCollider->enabled());
    EXPECT_FALSE(off.barrierCollider->enabled()) << "a barrier that was off stays off";
    spell.Reset();
}

TEST_F(StreamTest, OnlyTheLocalPlayersOwnStreamShakesTheCamera) {
    auto* camera = GameObject::Create("Camera")->AddComponent<VDR::GameCamera>();
    camera->traumaDecay = 0;  // what one cast adds, not what is left of it
    ActorData& local = Character({0, 0, -3}, 1, 99);
    ActorData& bot = Character({5, 0, -3}, 2, 99);
    VDR::PlayerSpawner::SetLocalPlayer(&local);
    struct Case {
        int owner;
        float power;
        bool shakes;
    };
    // The ray casts on its second tick, the spray throws on its third.
    for (const auto& [name, firstHitTick] :
         {std::pair{"Stream_FrostRay", 2}, std::pair{"Stream_FlameSpray", 3}})
        for (const Case& c : {Case{local.actorId, 0.2f, true}, Case{local.actorId, 0, false},
                              Case{bot.actorId, 0.2f, false}}) {
            camera->trauma = 0;
            auto& stream = Stream<VDR::BulletStream>(name);
            stream.shakeCameraPower = c.power;
            Spell spell(stream);
            spell.Fire(c.owner, 99, 50);
            engine::Runtime::StepFrames(firstHitTick, 0.02);
            EXPECT_EQ(stream.cameraShakeEnabled, c.shakes) << name << " " << c.owner << " " << c.power;
            EXPECT_FLOAT_EQ(camera->trauma, c.shakes ? 0.2f : 0.0f) << name << ": one hit";
            spell.Reset();
        }
}

}  // namespace
}  // namespace streamtest
