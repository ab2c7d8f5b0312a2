// The damage-over-time projectile's ticks, the rotating blade's sweep and effects, the physical
// blade's piece and weapon look, and the templates the content check refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "game/combat/bullets/networked/NetworkedBulletContent.h"
#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/scene/ParticleSystemsContainer.h"
#include "game/ui/camera/GameCamera.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/system/Paths.h"
#include "tests/game/bullets/BrokenTemplates.h"
#include "tests/game/bullets/networked/NetworkedRig.h"

namespace networkedtest {
namespace {

using VDR::BulletProjectileNetworkedDamageOverTime;
using VDR::BulletProjectileNetworkedRotationgBlade;
using VDR::BulletProjectileNetworkedRotationgBladePhysical;
namespace fs = std::filesystem;

using Dot = Recording<BulletProjectileNetworkedDamageOverTime>;

// Uses an almost motionless orb, so its damage sphere stays over the same actor and the number of
// physics steps alone decides when it ticks.
TEST_F(NetworkedTest, DamageOverTimeTicksPastItsCooldownSparesItsOwnerAndGoesOnWhileLingering) {
    auto orb = [](float cooldown, float flightTime) {
        return [=](Dot& b) {
            // At 0.001 units a second the orb drifts about 0.003 units in the roughly 3 s of the
            // longest run, so the target never leaves the sphere.
            b.speed = 0.001f;
            b.hitCooldown = cooldown;
            b.damageSphereRadius = 2;
            b.maxFlightTime = flightTime;
        };
    };
    // Alone with its owner: ticks at the first step past the cooldown, and spares it.
    ActorData& owner = Character({0, 0, 0}, 1, 0);
    Frames(1);
    struct Case {
        float cooldown;
        int firstTickStep;
    };
    // With a cooldown of 0 the first tick is due on step 2, so step 1 never ticks. With 1 s it is
    // due on step 52: that same idle step plus 51 steps of 0.02 s, 1.02 s being the first time
    // past the cooldown.
    for (const Case& c : {Case{1, 52}, Case{0, 2}}) {
        SCOPED_TRACE(c.cooldown);
        auto& p = Make<Dot>({0.5f, 1, 0}, Quaternion::identity, orb(c.cooldown, 10), 0.5f);
        Launch(p, owner.actorId, 0, 5);
        const float ownerHealth = Health(owner);
        // The cap of 100 steps turns an orb that never ticks into a failed comparison instead of
        // an endless loop. It is 2 s, well inside the 10 s flight time, so these ticks all fall in
        // flight.
        int step = 0;
        while (p.ticks == 0 && step < 100) Frames(1), ++step;
        EXPECT_EQ(step, c.firstTickStep);
        // Shows that the sphere did find something; without it the unchanged health below could
        // just mean that the owner was out of reach.
        EXPECT_GT(p.overlapCount, 0);
        EXPECT_EQ(Health(owner), ownerHealth) << "its owner is spared";
        engine::DestroyImmediate(p.gameObject());
    }
    // The owner has to go before the second half, so that the enemy is the one actor left near the
    // orb.
    engine::DestroyImmediate(owner.gameObject());

    // Against an enemy: every 1.02 s, also after its flight while it lingers.
    ActorData& enemy = Character({1, 0, 0}, 2, 1);
    Frames(1);
    // Flight ends after 1.5 s and lingering lasts 3 s more. The ticks fall on steps 52, 103 and
    // 154, about 1.04, 2.06 and 3.08 s, so the first comes in flight and the other two while
    // lingering.
    auto& p = Make<Dot>({0.5f, 1, 0}, Quaternion::identity, orb(1, 1.5f), 3);
    Launch(p, 99, 0, 5);
    const float enemyHealth = Health(enemy);
    Frames(52);
    ASSERT_EQ(p.ticks, 1);
    EXPECT_LT(Health(enemy), enemyHealth);
    Frames(51);
    EXPECT_EQ(p.ticks, 2) << "then every 1.02 s";
    EXPECT_EQ(p.flightState, BulletProjectileNetworked::Lingering);
    Frames(51);
    EXPECT_EQ(p.ticks, 3) << "ticks go on while it lingers";
}

// A hand-off may query the shared collider buffer again (a bot knocked down looks for a reviver):
// the tick still hands damage to every actor it found, and to none it did not.
struct BufferRefill {
    // Centre of the disturbing query. The test puts it on the group the tick must not touch, so
    // the buffer then holds exactly the wrong actors.
    Vector3 at;
    void On(int, int, int, float) {
        engine::Physics::OverlapSphereNonAlloc(at, 3, VDR::GameUtils::colliderBuffer,
                                               VDR::GameConstants::ACTORS_LAYERS);
    }
};

// If the tick read its targets from the shared buffer while handing out damage, the first hit
// would replace them: the remaining inside actors would go unhurt and outside ones would be hit
// instead.
TEST_F(NetworkedTest, ATickHitsWhatItFoundWhateverAHandOffQueriesMeanwhile) {
    std::vector<ActorData*> inside, outside;
    for (int i = 0; i < 4; ++i) {
        // The inside row spans x 0 to 1.2 at z 1. Its farthest feet are about 1.58 from the orb at
        // (0.5, 1, 0), within the radius of 2, while the outside row is some 40 units away.
        inside.push_back(&Character({0.4f * static_cast<float>(i), 0, 1}, 10 + i, 1));
        outside.push_back(&Character({40 + 0.4f * static_cast<float>(i), 0, 0}, 20 + i, 1));
    }
    Frames(1);
    BufferRefill refill{{40, 1, 0}};
    VDR::EventsManager::AddActorDamagedListener({&refill, &BufferRefill::On});
    auto& p = Make<Dot>({0.5f, 1, 0}, Quaternion::identity, [](Dot& b) {
        b.speed = 0.001f;
        b.hitCooldown = 0;
        b.damageSphereRadius = 2;
        b.maxFlightTime = 10;
    });
    Launch(p, 99, 0, 5);
    // Both groups share one list, inside first, so an outside actor's entry sits at inside.size()
    // + i.
    std::vector<float> before;
    for (ActorData* a : inside) before.push_back(Health(*a));
    for (ActorData* a : outside) before.push_back(Health(*a));
    while (p.ticks == 0) Frames(1);
    // The listener holds the address of a local, so it must be removed before the test returns, or
    // later damage events would call into a dead object. No ASSERT stands between adding and
    // removing it, as that could return early.
    VDR::EventsManager::RemoveActorDamagedListener({&refill, &BufferRefill::On});
    for (std::size_t i = 0; i < inside.size(); ++i)
        EXPECT_LT(Health(*inside[i]), before[i]) << "inside " << i;
    for (std::size_t i = 0; i < outside.size(); ++i)
        EXPECT_EQ(Health(*outside[i]), before[inside.size() + i]) << "outside " << i;
}

using Blade = Recording<BulletProjectileNetworkedRotationgBlade>;

// Fixture for the sweeping blade: a blade that doesn't turn makes the ray direction known, so
// targets can be placed exactly on it.
class BladeTest : public NetworkedTest {
protected:
    // A still blade (no turn) whose rays run along z from `at`.
    static Blade& StillBlade(const Vector3& at, float length = 2) {
        // The part hangs on the projectile with no offset of its own, and a rotation speed of 0
        // keeps it there. The 100 s flight time outlasts every test, so a blade is never spent
        // halfway through.
        return Make<Blade>(at, Quaternion::identity, [&](Blade& b) {
            GameObject* part = GameObject::CreateDormant("Blade");
            part->transform()->SetParent(b.transform(), false);
            b.blade = part->transform();
            b.bladeLenght = length;
            b.rotationSpeed = 0;
            b.speed = 0.001f;
            b.maxFlightTime = 100;
        });
    }
    static engine::ParticleSystem& Single() {
        return *VDR::ParticleSystemsContainer::Instance()->hitParticlesSingle;
    }
    // Hit effects depend on the distance to the camera, so a test that counts particles must place
    // one first.
    static void Camera(const Vector3& at) {
        GameObject* cam = GameObject::Create("Camera");
        cam->transform()->SetPosition(at);
        cam->AddComponent<VDR::GameCamera>();
    }
};

TEST_F(BladeTest, ALateBladeStartsInPhaseAndHitsEachActorOncePerLaunch) {
    // Half a second late at 360 degrees a second gives a starting angle of 0.5 * 360 = 180. Height
    // 20 keeps this blade clear of the actor below.
    auto& late = Make<Blade>({0, 20, 0}, Quaternion::identity, [](Blade& b) { b.rotationSpeed = 360; });
    Launch(late, 99, 0, 10, 0.5f);
    EXPECT_FLOAT_EQ(late.bladeAngle, 180);

    // One actor reached by both halves: its body on one side, a second volume on the other.
    ActorData& enemy = Character({0, 0, 0}, 2, 1);
    engine::Transform* body = enemy.transform()->Find("HitBoxes/Body");
    body->SetLocalPosition({0, 0, 1});
    // The clone gets the same parent as the original, so both volumes belong to one actor and must
    // count as one hit.
    GameObject* other = engine::Instantiate(body->gameObject(), body->parent());
    other->transform()->SetLocalPosition({0, 0, -1});
    Frames(1);
    Blade& b = StillBlade({0, 1.2f, 0});
    Launch(b, 99, 0, 10);
    const float before = Health(enemy);
    Frames(1);
    const float once = before - Health(enemy);
    EXPECT_GT(once, 0);
    // Both halves touched the actor, yet its id is stored once; the 20 further steps then add no
    // damage.
    EXPECT_EQ(b.hitActorIds.size(), 1u);
    Frames(20);
    EXPECT_FLOAT_EQ(before - Health(enemy), once) << "once per launch";
    EXPECT_TRUE(std::isfinite(b.lastHitForce.x) && b.lastHitForce.sqrMagnitude() > 0)
        << "the first cast's push, with no previous direction, is finite";
    // Relaunching the same object must forget the ids it has hit, otherwise the total would stay
    // at one hit.
    Launch(b, 99, 0, 10);
    Frames(1);
    EXPECT_GT(before - Health(enemy), once) << "a new launch hits again";
}

TEST_F(BladeTest, AWallEndsTheWalkWithOneParticleShortOfItAndFarPointsShowNothing) {
    Camera({0, 3, -10});
    // At z 1.6 the enemy is within the blade's length of 2, so only the wall in between can spare
    // it.
    ActorData& enemy = Character({0, 0, 1.6f}, 2, 1);
    Wall({0, 1, 1}, {3, 3, 0.2f});
    Frames(1);
    Blade& b = StillBlade({0, 1.2f, 0});
    Launch(b, 99, 0, 10);
    const float before = Health(enemy);
    const int particles = Single().particleCount();
    Frames(1);
    EXPECT_EQ(Health(enemy), before) << "behind the wall";
    ASSERT_EQ(Single().particleCount(), particles + 1);
    std::vector<engine::Particle> live(static_cast<size_t>(Single().particleCount()));
    Single().GetParticles(live);
    // The wall is centred at z 1 and 0.2 thick, so its near face is at 0.9 and the particle
    // belongs at 0.8.
    EXPECT_NEAR(live.back().position.z, 0.9f - 0.1f, 0.02f) << "0.1 short of the wall's face";
    EXPECT_EQ(b.lastHitResult, HitResult::NoReceiver);

    // Past 40 units from the camera: no effect, the damage all the same.
    engine::DestroyImmediate(b.gameObject());
    // The camera stands at z -10, so hits near z 60 are about 70 units away, while the wall hit
    // before was about 11. The first blade is gone by now and can't add particles to the count.
    ActorData& far = Character({0, 0, 60.6f}, 3, 1);
    Frames(1);
    Blade& away = StillBlade({0, 1.2f, 60});
    Launch(away, 99, 0, 10);
    const float farBefore = Health(far);
    const int shown = Single().particleCount();
    Frames(1);
    EXPECT_LT(Health(far), farBefore);
    EXPECT_EQ(Single().particleCount(), shown);
}

TEST_F(BladeTest, APushWithoutATurnRunsAlongTheSweepNeverNaN) {
    Blade& b = StillBlade({0, 20, 0});
    b.rotationSpeed = 360;
    const Vector3 d(1, 0, 0), hit(1, 20, 0);
    // A zero previous direction gives no turning axis, and normalising a zero cross product is
    // where NaN could come from. PushFrom returns a point, so the push is the hit minus that
    // point.
    const Vector3 from = b.PushFrom(d, Vector3::zero, hit);
    const Vector3 push = (hit - from).normalized();
    EXPECT_TRUE(std::isfinite(push.x) && std::isfinite(push.y) && std::isfinite(push.z));
    EXPECT_NEAR(Vector3::Dot(push, d), 0, 0.02f) << "along the tangent";
    EXPECT_NEAR(push.magnitude(), 1, 1e-4f);
    // Turning from p to d: pushed from a point turned 135 degrees off d about their axis.
    const Vector3 p = Quaternion::AngleAxis(-5, Vector3::up) * d;
    // The previous direction is 5 degrees away from d, enough to define an axis. What is checked
    // here is that the point lies one unit from the hit.
    const Vector3 turned = b.PushFrom(d, p, hit) - hit;
    EXPECT_NEAR(turned.magnitude(), 1, 1e-4f);
}

using Physical = Recording<BulletProjectileNetworkedRotationgBladePhysical>;

TEST_F(NetworkedTest, APhysicalBladeLeavesItsPieceOnAHitAndWearsTheLastWeaponsLook) {
    auto& p = FromTemplate<BulletProjectileNetworkedRotationgBladePhysical>("Projectile_ThrownBlade",
                                                                            {0, 20, 0}, Quaternion::identity);
    Launch(p, 99, 0, 10);
    // Refs are taken now because the projectile and its piece are destroyed later, and IsLive can
    // still be asked then. The plain reference p must not be used once the projectile has gone.
    engine::Ref<GameObject> piece(p.goToDetach.TryGet()), projectile(p.gameObject());
    auto* filter = p.meshFilter.TryGet();
    const auto templateMesh = filter->sharedMesh;

    // Looks: a non-weapon id changes nothing; of two weapons the second stays.
    p.OnWeaponIdSynced(999);
    EXPECT_EQ(filter->sharedMesh, templateMesh);
    p.OnWeaponIdSynced(13);
    const auto dagger = filter->sharedMesh;
    EXPECT_NE(dagger, templateMesh);
    p.OnWeaponIdSynced(1);
    EXPECT_NE(filter->sharedMesh, dagger);
    // Compared with the template's mesh as well, so falling back to the original look would not
    // pass for the second weapon's.
    EXPECT_NE(filter->sharedMesh, templateMesh);

    Frames(3);
    p.OnPoseHook(At(p), Quaternion::identity, true);
    p.OnPoseHook(At(p), Quaternion::identity, true);
    ASSERT_TRUE(piece.IsLive());
    EXPECT_EQ(piece->transform()->parent(), nullptr) << "a root of the scene";
    // Angles read back from 0 to 360, so a turn of -30 appears as 330; taking 360 off returns it
    // to the expected range of -45 to -15, with 0.01 of slack.
    const float yaw = p.blade->localEulerAngles().y - 360;
    EXPECT_GE(yaw, -45.01f);
    EXPECT_LE(yaw, -14.99f);
    const float h = p.bladeRenderer->bounds().extents.y;
    EXPECT_LT(Vector3::Distance(p.bladeRenderer->transform()->localPosition(), Vector3(0, 0, -1.1f * h)),
              1e-4f);
    EXPECT_EQ(p.detonationsRefused, 1) << "a repeated call detaches nothing more";
    Frames(60);
    EXPECT_FALSE(projectile.IsLive()) << "the projectile has gone";
    EXPECT_TRUE(piece.IsLive());
    // Together with the 60 steps above this makes 260 steps, or 5.2 s since the hit, just past the
    // piece's life.
    Frames(200);
    EXPECT_FALSE(piece.IsLive()) << "the piece about 5 s after the hit";

    auto& miss = FromTemplate<BulletProjectileNetworkedRotationgBladePhysical>(
        "Projectile_ThrownBlade", {0, 20, 0}, Quaternion::identity);
    Launch(miss, 99, 0, 10);
    miss.OnPoseHook(At(miss), Quaternion::identity, false);
    // With the contact flag false the detonation is a timeout, and the piece stays a child of the
    // blade.
    EXPECT_EQ(miss.goToDetach->transform()->parent(), miss.blade.TryGet()) << "out of time: nothing detached";
}

TEST_F(NetworkedTest, TheBladeRendererOfHalfHeightHalfAUnitEndsAtMinusPointFiveFive) {
    auto& p = FromTemplate<BulletProjectileNetworkedRotationgBladePhysical>("Projectile_ThrownBlade",
                                                                            {0, 20, 0}, Quaternion::identity);
    Launch(p, 99, 0, 10);
    // Asserted first, so a change of mesh or scale in the template fails here and not as a
    // puzzling offset. The expected position is then -1.1 * 0.5 = -0.55.
    ASSERT_NEAR(p.bladeRenderer->bounds().extents.y, 0.5f, 1e-4f);
    p.OnPoseHook(At(p), Quaternion::identity, true);
    EXPECT_LT(Vector3::Distance(p.bladeRenderer->transform()->localPosition(), Vector3(0, 0, -0.55f)), 1e-4f);
}

TEST_F(NetworkedTest, BrokenNetworkedTemplatesAreRefusedNamingFileAndField) {
    const bullettest::ContentCopy content("networked");
    // The baseline must have no problems, so that a refusal below can be put down to the broken
    // entry alone.
    EXPECT_TRUE(VDR::NetworkedBulletContent::Problems().empty()) << "the shipped templates hold";

    // Each case gives a template name, its JSON and the word the refusal must contain. Apart from
    // the first two, which are written out whole to lack a component, the cases start from an
    // existing template and spoil a single field.
    const std::vector<bullettest::BrokenCase> cases = {
        {"NoBody", R"({"components": {"BulletProjectileNetworked": {"speed": 5}, "BulletNetworkAgent": {}}})",
         "Rigidbody"},
        {"NoAgent", R"({"components": {"Rigidbody": {}, "BulletProjectileNetworked": {"speed": 5}}})",
         "BulletNetworkAgent"},
        {"NoPiece", R"({"template": "Projectile_ThrownBlade", "components":
            {"BulletProjectileNetworkedRotationgBladePhysical": {"goToDetach": null}}})",
         "goToDetach"},
        {"NoRenderer", R"({"template": "Projectile_ThrownBlade", "components":
            {"BulletProjectileNetworkedRotationgBladePhysical": {"bladeRenderer": null}}})",
         "bladeRenderer"},
        {"NoMesh", R"({"template": "Projectile_ThrownBlade", "components":
            {"BulletProjectileNetworkedRotationgBladePhysical": {"meshFilter": null}}})",
         "meshFilter"},
        {"BadTrigger",
         R"({"template": "Projectile_MagicBolt", "components": {"BulletProjectileNetworked": {"detonationTrigger": 4}}})",
         "detonationTrigger"},
        {"BadFacing",
         R"({"template": "Projectile_MagicBolt", "components": {"BulletProjectileNetworked": {"detonationFacing": -1}}})",
         "detonationFacing"},
        {"NegativeTime",
         R"({"template": "Projectile_MagicBolt", "components": {"BulletProjectileNetworked": {"maxFlightTime": -1}}})",
         "maxFlightTime"},
        {"NegativeCooldown", R"({"template": "Projectile_PlagueOrb", "components":
            {"BulletProjectileNetworkedDamageOverTime": {"hitCooldown": -0.5}}})",
         "hitCooldown"},
    };
    bullettest::ExpectEachRefused(content, "networkedBullets.json", "Projectile_MagicBolt", cases,
                                  VDR::NetworkedBulletContent::Problems);
}

}  // namespace
}  // namespace networkedtest
