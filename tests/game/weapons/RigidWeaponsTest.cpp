// Rigid launchers and the stream weapon on real characters: the shot leaves as the weapon fires,
// the aiming pose follows the trigger, and the stream is sized to the first wall ahead, shows a
// short burst on a tap, shakes only the local player's camera and stops when it runs dry.
#include "tests/game/actor/ActorTest.h"

#include "game/actor/ActorControllerPlayer.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/bullets/Barrier.h"
#include "game/combat/bullets/Bullet.h"
#include "game/combat/bullets/melee/BulletMelee.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/WeaponProjectileRigidContinuous.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/render/ParticleSystem.h"

namespace weapontest {
namespace {

using namespace actortest;

// Draw must run before anything else here, because it fills data and manager, which Trigger and
// the tests dereference without a check.
class RigidWeapons : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        Floor();
    }
    // Gives an NPC one more weapon slot holding primaryId, selects it and returns the weapon as a
    // W. W must match the type built for that id, since the cast result is dereferenced at the
    // end.
    template <class W>
    W& Draw(int primaryId) {
        data = Spawn("ActorNpcEnemy", {0, 0, 0}, -2000000, 1);
        // Ownership is set before the first frame runs, so the character is already this client's
        // own when its components take their first step.
        data->GetComponent<ActorNetworkAgent>()->viewIsMine = true;
        Frames(1);
        // Under a controller with no input of its own the test alone holds the trigger.
        Root(*data).SetPlayerControlled(true);
        manager = data->components->weaponsManager.Get();
        manager->AddWeaponSlot(primaryId, 0);
        // The added slot is taken to be the last one, so the index holds however many slots the
        // NPC came with.
        manager->SelectWeaponSlot(manager->weaponSlotCount() - 1);
        auto* w = dynamic_cast<W*>(manager->primaryWeapon());
        EXPECT_NE(w, nullptr);
        return *w;
    }
    static int LaunchedBullets() {
        // Counts only bullets whose object is active, so a projectile that is present but switched
        // off does not count as launched.
        int n = 0;
        // Melee hit volumes of the characters' close-combat weapons are not shots.
        for (Bullet* b : engine::FindObjectsOfType<Bullet>())
            n += b->gameObject()->activeInHierarchy() && !dynamic_cast<BulletMelee*>(b);
        return n;
    }
    // The distance the stream's lifetime stands for.
    static float StreamReach(const WeaponProjectile& w) {
        const engine::ParticleSystem& ps = *w.weaponParticleSystem;
        // With a lifetime of 1 s and a start speed of 20 this gives a reach of 10, which can be
        // compared directly with fireRange and streamLength.
        return ps.main.startLifetime.constant() * ps.main.startSpeed.constant() / 2;
    }
    // Only records the intention. The weapon acts on it in a later frame, so each use is followed
    // by Frames before the results are read.
    void Trigger(bool held) { data->components->controllerPlayer->shootingIntentionManual = held; }
    ActorData* data = nullptr;
    ActorWeaponsManager* manager = nullptr;
};

TEST_F(RigidWeapons, TheShotLeavesAsItFiresAndTheAimingPoseFollowsTheTrigger) {
    auto& wand = Draw<WeaponProjectileRigid>(22);
    ActorAnimationManager& anim = *data->components->animationManager;
    Trigger(true);
    Frames(1);
    EXPECT_TRUE(wand.isAiming());
    EXPECT_EQ(anim.weaponIkTargetMode, IkTargetMode::Aim);
    EXPECT_EQ(LaunchedBullets(), wand.projectilesAmountToSpawn) << "the volley left in the frame it fired";
    // The volley has already left by now, so a count of zero shows that firing did not wait for an
    // animation.
    EXPECT_EQ(manager->attackAnimationsStarted(), 0) << "no attack animation decides the moment";
    Trigger(false);
    Frames(1);
    EXPECT_FALSE(wand.isAiming()) << "lowered as soon as the release stopped firing";
    EXPECT_EQ(anim.weaponIkTargetMode, IkTargetMode::Off);
}

TEST_F(RigidWeapons, TheStreamReachesTheFirstWallOrOtherTeamsBarrierButNotItsOwnTeams) {
    auto& staff = Draw<WeaponProjectileRigidContinuous>(24);
    EXPECT_NEAR(StreamReach(staff), staff.fireRange, 1e-3) << "sized for the full range at set-up";
    const engine::Transform& from = *staff.projectileSpawnPoint;
    const Quaternion facing = Quaternion::LookRotation(from.forward());
    // Puts a thin box across the stream at the given distance. The box is centred there and 0.2
    // deep, so its near face lies 0.1 closer to the spawn point, which is where the 0.1 in the
    // expected lengths comes from.
    auto barrier = [&](float distance, int team) {
        GameObject* go = GameObject::Create("Barrier");
        go->SetLayer(17);
        go->transform()->SetPositionAndRotation(from.position() + from.forward() * distance, facing);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize({20, 20, 0.2f});
        auto* b = go->AddComponent<Barrier>();
        b->barrierCollider = box;
        b->teamId = team;
        return b;
    };
    // The wall stands behind both barriers, at 6 against 2 and 4, so each expected length tells
    // which of the three stopped the ray.
    Ground(from.position() + from.forward() * 6, {20, 20, 0.2f}, facing);
    Barrier* own = barrier(2, data->teamId);
    Barrier* theirs = barrier(4, data->teamId + 1);
    Frames(1);                                   // the barriers register and the colliders join the world
    theirs->barrierCollider->SetEnabled(false);  // switched off by something else: stays off
    // Called directly with the spawn pose, so the length is measured for one volley without the
    // trigger or the fire cycle taking part.
    staff.SpawnProjectiles(0, from.position(), from.rotation(), -1, 0, 0, 1);
    // The wall is centred at 6 and 0.2 thick, so the stream should measure 5.9. A length near 1.9
    // would mean the own team's barrier had stopped it.
    EXPECT_NEAR(staff.streamLength(), 6 - 0.1f, 0.05f) << "to the wall, through its own team's barrier";
    EXPECT_NEAR(StreamReach(staff), staff.streamLength(), 1e-3);
    EXPECT_TRUE(own->barrierCollider->enabled()) << "switched back on after the ray";
    EXPECT_FALSE(theirs->barrierCollider->enabled()) << "only what the ray switched off comes back";
    // Once its collider is back on, the nearer barrier of the other team shortens the stream from
    // 5.9 to 3.9.
    theirs->barrierCollider->SetEnabled(true);
    staff.SpawnProjectiles(0, from.position(), from.rotation(), -1, 0, 0, 1);
    EXPECT_NEAR(staff.streamLength(), 4 - 0.1f, 0.05f) << "another team's barrier stops it";
    // Half a turn puts the wall and both barriers behind the ray.
    const Quaternion away = from.rotation() * Quaternion::Euler(0, 180, 0);
    // The spawn point is turned together with the rotation argument, so both describe the same
    // direction.
    staff.projectileSpawnPoint->SetRotation(away);
    staff.SpawnProjectiles(0, from.position(), away, -1, 0, 0, 1);
    EXPECT_FLOAT_EQ(staff.streamLength(), staff.fireRange) << "a ray that hits nothing";
}

TEST_F(RigidWeapons, ATapShowsTwoParticlesAndRunningDryStopsStreamAndSoundUnderAHeldTrigger) {
    auto& staff = Draw<WeaponProjectileRigidContinuous>(24);
    engine::ParticleSystem& stream = *staff.weaponParticleSystem;
    engine::ParticleSystem& idle = *staff.weaponParticleSystemIdle;
    engine::AudioSource& sound = *staff.audioSource;
    EXPECT_TRUE(idle.isPlaying());
    // Press and release come with no frame between them, so no time passes while firing and the
    // tap falls under the 0.01 s limit.
    staff.SetFiring(true);
    staff.SetFiring(false);
    EXPECT_EQ(stream.particleCount(), 2) << "a tap under 0.01 s";
    EXPECT_TRUE(idle.isPlaying());

    // Infinite ammunition must be off, otherwise the count of 3 would not run down.
    staff.infiniteAmmo = false;
    staff.SetAmmo(3);
    Trigger(true);
    Frames(1);
    EXPECT_TRUE(stream.isEmitting());
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_FALSE(idle.isPlaying());
    // The limit of 60 frames turns a weapon that never empties into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 60 && staff.GetAmmo() > 0; ++i) Frames(1);
    EXPECT_EQ(staff.GetAmmo(), 0);
    EXPECT_TRUE(staff.isTriggerHeld()) << "the trigger is still down as the last of it goes";
    // Reaching zero and stopping are separate moments: firing may go on for some frames after the
    // last unit is spent, so the test waits again, also with a limit.
    for (int i = 0; i < 60 && staff.isFiring(); ++i) Frames(1);
    EXPECT_FALSE(staff.isFiring());
    EXPECT_FALSE(stream.isEmitting());
    EXPECT_FALSE(sound.isPlaying());
    EXPECT_TRUE(idle.isPlaying());
    // The next shot found it empty and asked for another choice: the player's controller (no
    // target) drew the first close-combat slot.
    const Weapon* drawn = manager->primaryWeapon();
    ASSERT_NE(drawn, nullptr);
    ASSERT_NE(drawn->type(), nullptr);
    EXPECT_EQ(drawn->type()->weaponArchType, WeaponArchType::Melee);
}

TEST_F(RigidWeapons, OnlyTheLocalPlayersStreamShakesTheCamera) {
    auto& staff = Draw<WeaponProjectileRigidContinuous>(24);
    const engine::Transform& from = *staff.projectileSpawnPoint;
    staff.SpawnProjectiles(0, from.position(), from.rotation(), -1, 0, 0, 1);
    EXPECT_EQ(staff.cameraTraumaAdded(), 0) << "a bot's stream";
    // The same character becomes the local player between two identical volleys, so the shake can
    // only come from that change.
    PlayerSpawner::SetLocalPlayer(data);
    staff.SpawnProjectiles(0, from.position(), from.rotation(), -1, 0, 0, 1);
    // One shake amount after two volleys: the first one added nothing.
    EXPECT_FLOAT_EQ(staff.cameraTraumaAdded(), staff.cameraShakeAmount);
    // The first volley was spawned as well, so its missing shake is not a missing shot.
    EXPECT_EQ(staff.volleysSpawned(), 2);
}

}  // namespace
}  // namespace weapontest
