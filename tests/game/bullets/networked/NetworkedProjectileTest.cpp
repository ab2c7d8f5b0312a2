// The networked projectile on one client: its flight on the physics world, the contacts that
// detonate it, the detonation's facing, damage and follow-up, and a late copy's catch-up.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/combat/weapons/ProjectileSpawnData.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkView.h"
#include "platform/net/NetworkClient.h"
#include "tests/game/bullets/networked/NetworkedRig.h"

namespace networkedtest {
namespace {

using Plain = Recording<BulletProjectileNetworked>;

// Follows one shot from launch through timeout and lingering to removal, counting steps of 0.02 s.
TEST_F(NetworkedTest, FlightFallsAtTheFactorTurnsFromTheSecondStepAndEndsPastItsTime) {
    auto& p = Make<Plain>(
        {0, 30, 0}, Quaternion::Euler(-20, 0, 0),
        [](Plain& b) {
            b.gravityFactor = 0.5f;
            b.rotateToMoveDirection = true;
        },
        0.3f);
    EXPECT_FLOAT_EQ(p.lingerTime, 0.3f);
    EXPECT_TRUE(p.lingerAfterDetonation);
    Launch(p, 1, 0, 10);
    const Quaternion launched = p.transform()->rotation();
    Frames(1);
    EXPECT_TRUE(p.transform()->rotation() == launched) << "the first step keeps its rotation";
    // Vertical speed is sampled after the first step, so the average below covers the 49 steps
    // that follow (1 + 48) and leaves the launch itself out. Half of 9.81 is 4.905.
    const float vy1 = Body(p).velocity().y;
    Frames(1);
    const Vector3 delta = p.moveDelta.normalized();
    EXPECT_LT(Vector3::Distance(p.transform()->forward(), delta), 1e-4f) << "turned along its move";
    Frames(48);
    // Net pull of half gravity on a body under the world's gravity.
    EXPECT_NEAR((Body(p).velocity().y - vy1) / (49 * kDt), -4.905f, 0.01f);

    // p dangles once the projectile is removed, so the end of its life is watched through this
    // Ref.
    engine::Ref<GameObject> alive(p.gameObject());
    // Starts at 50 because 1 + 1 + 48 steps have already run. The cap of 200 steps is 4 s, beyond
    // the 3 s flight time, so a shot that never ends fails the ASSERT and doesn't hang.
    int step = 50;
    while (p.detonations.empty() && step < 200) Frames(1), ++step;
    ASSERT_EQ(p.detonations.size(), 1u);
    EXPECT_FALSE(p.detonations[0].byContact);
    EXPECT_GT(p.detonations[0].flightTimer, 3.0f);
    // The timer is above 3 s now and was not one step earlier, which pins the detonation to the
    // first step past the limit.
    EXPECT_LE(p.detonations[0].flightTimer - kDt, 3.0f) << "the first step past 3 s";
    EXPECT_EQ(p.flightState, BulletProjectileNetworked::Lingering);
    EXPECT_TRUE(Body(p).isKinematic);
    // A linger time of 0.3 s is 15 steps: after 14 the object must still exist, and after 17 it
    // must be gone.
    Frames(14);
    EXPECT_TRUE(alive.IsLive()) << "lingers while the trail fades";
    Frames(3);
    EXPECT_FALSE(alive.IsLive()) << "then its owner removes it";
}

// Contacts are handed straight to the callbacks while each shot is 20 units up, far from every
// target, so the physics world adds none of its own. The shots belong to team 0, the enemy and the
// barrier to team 1.
TEST_F(NetworkedTest, TriggersDecideWhichContactsDetonate) {
    ActorData& enemy = Character({0, 0, 6}, 2, 1);
    ActorData& mate = Character({4, 0, 6}, 3, 0);
    auto& wall = Wall({-4, 1, 6}, {1, 2, 1});
    auto& barrier = MakeBarrier({-8, 1, 6}, {1, 2, 1}, 1);
    Frames(1);
    struct Target {
        const char* name;
        engine::Collider* collider;
    };
    // The order matters: the columns of the detonates table are read with this same index.
    const Target targets[] = {{"wall", &wall},
                              {"barrier", barrier.barrierCollider.TryGet()},
                              {"enemy hit box", &HitBox(enemy, "Body")},
                              {"teammate hit box", &HitBox(mate, "Body")}};
    struct Case {
        DetonationTrigger trigger;
        bool detonates[4];
    };
    // AnyContact spares just the teammate, HitBoxes takes the enemy's hit box alone, and Walls
    // takes the wall but not the barrier.
    const Case cases[] = {{DetonationTrigger::Never, {false, false, false, false}},
                          {DetonationTrigger::AnyContact, {true, true, true, false}},
                          {DetonationTrigger::HitBoxes, {false, false, true, false}},
                          {DetonationTrigger::Walls, {true, false, false, false}}};
    for (const Case& c : cases)
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.trigger)) + " against the " + targets[i].name);
            auto& p = Make<Plain>({0, 20, 0}, Quaternion::identity,
                                  [&](Plain& b) { b.detonationTrigger = c.trigger; });
            Launch(p, 99, 0, 10);
            p.OnTriggerEnter(targets[i].collider);
            EXPECT_EQ(p.detonations.size(), c.detonates[i] ? 1u : 0u);
            EXPECT_EQ(p.hasHit, c.detonates[i]) << "a refused contact leaves the flag clear";
            engine::DestroyImmediate(p.gameObject());
        }

    // A healing shot detonates on its own side's hit boxes.
    auto& heal = Make<Plain>({0, 20, 0}, Quaternion::identity,
                             [](Plain& b) { b.detonationTrigger = DetonationTrigger::AnyContact; });
    // A damage of 0 is what makes this a healing shot. The same trigger with damage 10 refused
    // this teammate's hit box in the table above.
    Launch(heal, 99, 0, 0);
    heal.OnTriggerEnter(&HitBox(mate, "Body"));
    EXPECT_EQ(heal.detonations.size(), 1u);

    // Walls: another trigger contact is not even recorded; a collision is, and does not detonate.
    auto& walls = Make<Plain>({0, 20, 0}, Quaternion::identity,
                              [](Plain& b) { b.detonationTrigger = DetonationTrigger::Walls; });
    Launch(walls, 99, 0, 10);
    // The trigger contact has to come before the collision, since the collision fills lastContact
    // and would hide whether the trigger had recorded anything.
    walls.OnTriggerEnter(&HitBox(enemy, "Body"));
    EXPECT_FALSE(walls.lastContact.IsLive());
    engine::Collision bump;
    bump.collider = &HitBox(enemy, "Body");
    walls.OnCollisionEnter(bump);
    EXPECT_EQ(walls.lastContact.TryGet(), &HitBox(enemy, "Body"));
    EXPECT_TRUE(walls.detonations.empty());
}

// Covers the probe made at the start of flight, then the rotation a detonation is given, which is
// computed directly with a move set by hand.
TEST_F(NetworkedTest, AnyContactProbesAheadAtStartAndFacingsFollowTheSurface) {
    Wall({0, 1, 0.5f + 0.5f}, {4, 4, 1});  // its near face 0.5 ahead of the muzzle
    Frames(1);
    auto& p = Make<Plain>(
        {0, 1, 0}, Quaternion::identity,
        [](Plain& b) {
            b.detonationTrigger = DetonationTrigger::AnyContact;
            b.detonationFacing = DetonationFacing::SurfaceNormal;
        },
        0.3f);
    Launch(p, 99, 0, 10);
    // At 20 units a second one step covers 0.4, less than the 0.5 to the wall, so a detonation
    // this early comes from looking ahead and not from flying into it.
    Frames(1);
    ASSERT_EQ(p.detonations.size(), 1u) << "the owner's probe finds the wall at start";
    EXPECT_TRUE(p.detonations[0].byContact);
    EXPECT_FALSE(p.lastContact.IsLive()) << "a probe records no contact";

    struct Case {
        const char* what;
        Vector3 from, move, facing;
    };
    // From z -3 the wall's near face is 3.5 ahead. Moving towards it gives the surface normal,
    // back along -z. Moving away finds nothing and faces against the move, so +z. Without a move
    // the result is against the projectile's own forward, again -z.
    for (const Case& c : {Case{"a wall ahead", {0, 1, -3}, {0, 0, 0.4f}, {0, 0, -1}},
                          Case{"nothing ahead", {0, 1, -3}, {0, 0, -0.4f}, {0, 0, 1}},
                          Case{"no move", {0, 1, -3}, {0, 0, 0}, {0, 0, -1}}}) {
        SCOPED_TRACE(c.what);
        auto& f = Make<Plain>(c.from, Quaternion::identity,
                              [](Plain& b) { b.detonationFacing = DetonationFacing::SurfaceNormal; });
        Launch(f, 99, 0, 10);
        // Set after Launch and read before any step runs, so the flight cannot replace the value.
        f.moveDelta = c.move;
        const Vector3 forward = f.ComputeDetonationRotation() * Vector3::forward;
        EXPECT_LT(Vector3::Distance(forward, c.facing), 1e-4f);
    }
    // Never launched, as this facing depends neither on the move nor on a surface.
    auto& up = Make<Plain>({0, 1, -3}, Quaternion::identity,
                           [](Plain& b) { b.detonationFacing = DetonationFacing::Up; });
    EXPECT_LT(Vector3::Distance(up.ComputeDetonationRotation() * Vector3::forward, Vector3::up), 1e-4f);
}

TEST_F(NetworkedTest, TheBlastHitsTheContactFullyOthersByDistanceOnceAndNotBehindWalls) {
    // Away from the origin: a blast centred there would be taken as unset.
    const Vector3 o(10, 0, 10);
    ActorData& struck = Character(o, 2, 1);
    ActorData& near = Character(o + Vector3(0, 0, 2.5f), 3, 1);
    // At 3 units this actor is well within the radius of 5, so the wall halfway to it is the one
    // thing that can keep it unhurt.
    ActorData& hidden = Character(o + Vector3(3, 0, 0), 4, 1);
    Wall(o + Vector3(1.5f, 1, 0), {0.3f, 3, 3});
    Frames(1);
    auto& p = Make<Plain>(o + Vector3(0, 1.2f, -1), Quaternion::identity, [](Plain& b) {
        b.detonationTrigger = DetonationTrigger::AnyContact;
        b.explosionRadius = 5;
    });
    Launch(p, 99, 0, 20);
    const float struckBefore = Health(struck), nearBefore = Health(near), hiddenBefore = Health(hidden);
    // The struck actor's main volume, the one the blast reaches the others through.
    p.lastContact = struck.damageReceiver->GetCollider();
    // The centre just above the struck actor's feet, so distances are measured between feet.
    p.OnPoseHook(struck.transform()->position() + Vector3(0, 0.01f, 0), Quaternion::identity, true);
    // The repeat must be refused and counted; a second blast would take the struck actor's loss to
    // about 40, beyond the 20.5 allowed below.
    p.OnPoseHook(struck.transform()->position() + Vector3(0, 0.01f, 0), Quaternion::identity, true);
    const float full = struckBefore - Health(struck);
    EXPECT_GT(full, 15) << "once, however often the call comes";
    EXPECT_LT(full, 20.5f);
    // Distance runs to the near side of the actor's bounds, hence half its depth is taken off. The
    // share then falls linearly over the radius: with a depth of 1, d would be 2 and the share 1 -
    // 2 / 5 = 0.6.
    const float d = 2.5f - near.colliderBounds.size().z * 0.5f;
    EXPECT_NEAR((nearBefore - Health(near)) / full, 1 - d / 5, 0.02f);
    EXPECT_EQ(Health(hidden), hiddenBefore) << "the wall shields it";
    EXPECT_EQ(p.detonationsRefused, 1);
}

TEST_F(NetworkedTest, TheOwnerMakesTheFollowUpOnceAndOtherCopiesDealNoBlast) {
    // An offline room, where the owner's follow-up is made.
    multiplayer::Network::Client().SetOfflineMode(true);
    ASSERT_TRUE(multiplayer::Network::Client().CreateRoom("offline", net::RoomOptions{}));
    ActorData& enemy = Character({0, 0, 0}, 2, 1);
    Frames(1);
    // Counts follow-ups by component over all live objects, so one made by any copy is seen.
    const auto followUps = [] {
        int n = 0;
        for (auto* go : engine::Runtime::AllObjects())
            if (go->GetComponent<VDR::BulletProjectileNetworkedDamageOverTime>()) ++n;
        return n;
    };
    auto& owner = FromTemplate("Projectile_StoneShot", {0, 1, -1}, Quaternion::identity);
    // 40000 does not fit a signed 16-bit value. Plain narrowing would wrap it to -25536, a
    // negative amount, so the follow-up's data must stop at 32767.
    Launch(owner, 99, 0, 40000);
    const float before = Health(enemy);
    owner.OnPoseHook({0, 0.1f, 0}, Quaternion::identity, true);
    owner.OnPoseHook({0, 0.1f, 0}, Quaternion::identity, true);
    EXPECT_EQ(followUps(), 1);
    EXPECT_LT(Health(enemy), before) << "the owner's blast follows the follow-up";
    VDR::BulletProjectileNetworkedDamageOverTime* made = nullptr;
    for (auto* go : engine::Runtime::AllObjects())
        if (auto* d = go->GetComponent<VDR::BulletProjectileNetworkedDamageOverTime>()) made = d;
    ASSERT_NE(made, nullptr);
    const net::ValueArray& data = made->GetComponent<multiplayer::NetworkView>()->instantiationData();
    // An ASSERT, because the entries below are read by fixed index and a shorter array would be
    // read out of bounds.
    ASSERT_EQ(data.size(), VDR::ProjectileSpawnData::kSize);
    EXPECT_EQ(data[6].Get<std::int16_t>(), 32767) << "saturated on the wire, never a heal";
    // 200 hundredths are 2 s.
    EXPECT_EQ(data[13].Get<std::int16_t>(), 200) << "its duration in hundredths";

    // The copy gets the owner's follow-up setting, so that making none is due to its not being the
    // owner and not to an empty field.
    auto& copy = Make<RemoteCopy<BulletProjectileNetworked>>(
        {0, 1, -1}, Quaternion::identity,
        [&](BulletProjectileNetworked& b) { b.detonationNetworkedBullet = owner.detonationNetworkedBullet; });
    Launch(copy, 99, 0, 20);
    const float mid = Health(enemy);
    copy.OnPoseHook({0, 0.1f, 0}, Quaternion::identity, true);
    EXPECT_EQ(followUps(), 1);
    EXPECT_EQ(Health(enemy), mid);
}

TEST_F(NetworkedTest, ALateCopyCatchesUpUnlessBlockedSpentOrTooEarly) {
    const Quaternion aim = Quaternion::Euler(-10, 0, 0);
    auto configure = [](BulletProjectileNetworked& b) { b.gravityFactor = 1; };
    // This owner's flight is the reference: path[i] is its position after i + 1 steps, and the
    // copies are compared with it.
    auto& owner = Make<Plain>({0, 10, 0}, aim, configure);
    Launch(owner, 99, 0, 10);
    std::vector<Vector3> path;
    for (int i = 0; i < 7; ++i) {
        Frames(1);
        path.push_back(At(owner));
    }

    // 0.11 s late: five whole steps, four of them done at once and the fifth by the next physics step.
    auto& late = Make<RemoteCopy<BulletProjectileNetworked>>({0, 10, 0}, aim, configure);
    Launch(late, 99, 0, 10, 0.11f);
    // 0.11 / 0.02 is 5.5, and the half step is dropped. Four steps done at once put the copy at
    // path[3], and the next physics step takes it to path[4].
    EXPECT_EQ(late.catchUpSteps, 5);
    EXPECT_LT(Vector3::Distance(At(late), path[3]), 1e-3f);
    Frames(1);
    EXPECT_LT(Vector3::Distance(At(late), path[4]), 0.01f);

    // Less than a step late: it flies from the muzzle as the owner's did.
    auto& early = Make<RemoteCopy<BulletProjectileNetworked>>({0, 10, 0}, aim, configure);
    Launch(early, 99, 0, 10, 0.01f);
    // 0.01 s is half a step, which rounds down to no catch-up at all.
    EXPECT_EQ(early.catchUpSteps, 0);
    EXPECT_LT(Vector3::Distance(Body(early).velocity(), aim * Vector3::forward * 20), 1e-4f);
    Frames(1);
    EXPECT_LT(Vector3::Distance(At(early), path[0]), 1e-3f);

    // A wall across the way keeps it at the muzzle with the launch velocity.
    Wall({0, 10, 1}, {4, 4, 0.2f});
    Frames(1);
    // Four steps at once would carry it about 1.6 units, through the wall whose near face is at z
    // 0.9. The whole catch-up is given up then; the copy is not left partway or against the wall.
    auto& blocked = Make<RemoteCopy<BulletProjectileNetworked>>({0, 10, 0}, aim, configure);
    Launch(blocked, 99, 0, 10, 0.11f);
    EXPECT_EQ(At(blocked), Vector3(0, 10, 0));
    EXPECT_LT(Vector3::Distance(Body(blocked).velocity(), aim * Vector3::forward * 20), 1e-4f);

    // Past its flight time (an hour, too): no catch-up, and it lingers from its first step.
    for (float elapsed : {3.5f, 3600.0f}) {
        SCOPED_TRACE(elapsed);
        // Launched at height 20, above the wall placed earlier. Both delays exceed the 3 s flight
        // time; the hour would otherwise mean 180000 steps in one call.
        auto& spent = Make<RemoteCopy<BulletProjectileNetworked>>({0, 20, 0}, aim, configure, 0.3f);
        Launch(spent, 99, 0, 10, elapsed);
        EXPECT_EQ(spent.catchUpSteps, 0);
        EXPECT_EQ(At(spent), Vector3(0, 20, 0));
        EXPECT_TRUE(Body(spent).isKinematic);
        Frames(1);
        EXPECT_EQ(spent.flightState, BulletProjectileNetworked::Lingering);
        EXPECT_TRUE(spent.detonations.empty()) << "a copy decides nothing";
    }
}

// Sends a copy two unusable detonations and then a good one, which must still work.
TEST_F(NetworkedTest, ADetonationAtANonFinitePoseIsDroppedAndEveryCopyHidesItsFlight) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto& copy = Make<RemoteCopy<BulletProjectileNetworked>>({0, 5, 0}, Quaternion::identity,
                                                             [](BulletProjectileNetworked&) {});
    Launch(copy, 99, 1, 10);
    GameObject* glow = GameObject::Create("Glow");
    copy.enemyTeamVisual = glow;
    // Called by hand because the glow was attached after the launch.
    copy.SetFlightVisuals(true);
    EXPECT_TRUE(glow->activeSelf()) << "team 1 against the local player's team 0";
    copy.OnPoseHook({nan, 0, 0}, Quaternion::identity, true);
    copy.OnPoseHook({0, 0, 0}, Quaternion(0, 0, 0, nan), true);
    EXPECT_TRUE(copy.detonations.empty());
    // One call had NaN in its position and the other in its rotation, so both parts of the pose
    // are checked.
    EXPECT_EQ(copy.detonationsRefused, 2);
    // Nothing to fade: the copy waits for its owner's removal, hidden.
    copy.OnPoseHook({0, 5, 0}, Quaternion::identity, true);
    // The refused calls have not used up the detonation: the first finite pose still goes through,
    // hides the glow and stops the body.
    EXPECT_EQ(copy.detonations.size(), 1u);
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_TRUE(Body(copy).isKinematic);
}

}  // namespace
}  // namespace networkedtest
