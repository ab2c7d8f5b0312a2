// The network agent outside a room (the bullet is this client's own) and the contact relays.
#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/bullets/CollisionChecker.h"
#include "game/combat/bullets/networked/BulletProjectileNetworked.h"
#include "game/combat/weapons/ProjectileSpawnData.h"
#include "game/ui/camera/GameCamera.h"
#include "platform/engine/Resources.h"
#include "tests/game/bullets/BulletRig.h"

namespace bullettest {
namespace {

using VDR::BulletNetworkAgent;

// Drives bullets, their network agent and a contact checker directly, then reads back public
// fields, hook counters and pool counts. An agent with no view owns its bullet, so detonation and
// destruction take effect locally, and the probe's counters show that a repeated call adds
// nothing. Spawn data goes through Write and OnNetworkInstantiate, first well formed and then with
// one field spoiled. Effects are judged by the pool: a refused one leaves the spawned count alone,
// and a finished one goes back.
class PoseProbe : public ProbeBullet {
public:
    int poses = 0, preDestroys = 0;
    void OnPoseHook(const Vector3&, const Quaternion&, bool) override { ++poses; }
    void OnPreDestroyHook() override { ++preDestroys; }
};

TEST_F(BulletTest, OutsideARoomTheAgentActsHereAndOnce) {
    GameObject* go = GameObject::Create("Networked");
    auto* probe = go->AddComponent<PoseProbe>();
    auto* agent = go->AddComponent<BulletNetworkAgent>();
    ASSERT_TRUE(agent->IsOwner()) << "no view: this client's own";
    agent->NetworkDetonate(Quaternion::identity, true);
    agent->NetworkDetonate(Quaternion::identity, true);
    EXPECT_EQ(probe->poses, 1);
    // Taken before the object goes: after the frame below the raw pointer may no longer be used,
    // while IsLive can still be asked.
    engine::Ref<GameObject> alive(go);
    agent->NetworkDestroy();
    agent->NetworkDestroy();
    EXPECT_EQ(probe->preDestroys, 1);
    Frames(1);
    EXPECT_FALSE(alive.IsLive());
}

TEST_F(BulletTest, TheAgentSetsItsBulletUpFromTheDataAndKeepsTheWeaponId) {
    auto t = engine::Resources::LoadOrThrow("Projectile_MagicBolt");
    GameObject* go = engine::Instantiate(*t, Vector3(0, 10, 0), Quaternion::Euler(-90, 0, 0));
    auto* agent = go->GetComponent<BulletNetworkAgent>();
    auto* bolt = go->GetComponent<VDR::BulletProjectileNetworked>();
    VDR::ProjectileSpawnData d;
    d.weaponId = 21;
    d.ownerActorId = 4;
    d.ownerPlayerId = 5;
    d.ownerTeamId = 1;
    d.damage = 17.9f;
    d.stopForce = 2.57f;
    d.range = 12.5f;
    d.damageType = 3;
    d.ownerLevel = 7;
    d.launchParameter = 1.5f;
    // Write packs fractions into small integers: the launch parameter 1.5 travels as 150
    // hundredths.
    const net::ValueArray data = d.Write();
    EXPECT_EQ(data[13].Get<std::int16_t>(), 150);
    ASSERT_TRUE(agent->OnNetworkInstantiate(data, 0));
    // Force travels in tenths with the rest cut off, 2.57 to 25 to 2.5, and damage in whole
    // points, 17.9 to 17, so the receiver may hold slightly less than the sender wrote.
    EXPECT_FLOAT_EQ(bolt->force, 2.5f);
    EXPECT_FLOAT_EQ(bolt->range, 12.5f);
    EXPECT_FLOAT_EQ(bolt->damage, 17);
    EXPECT_FLOAT_EQ(bolt->hitParameter, 1);
    EXPECT_EQ(bolt->damageType, DamageType::Frost);
    // The launch parameter becomes this agent's lifetime, 150 / 100 = 1.5.
    EXPECT_FLOAT_EQ(agent->lifetime, 1.5f);
    EXPECT_EQ(agent->ownerLevel, 7);
    EXPECT_TRUE(bolt->isFlying);

    agent->SyncWeaponId(-1);
    EXPECT_EQ(bolt->syncedWeaponId, -1);
    agent->SyncWeaponId(12);
    EXPECT_EQ(bolt->syncedWeaponId, 12);

    // Values beyond the table or the firing weapon leave the copy as it was.
    bolt->damage = 3;
    struct Case {
        const char* what;
        int index;
        net::Value value;
    };
    for (const Case& c : {Case{"damage type 9", 11, net::Value(std::uint8_t{9})},
                          Case{"force 50 from a staff of 10", 8, net::Value(std::int16_t{500})},
                          Case{"range 90 from a staff of 30", 9, net::Value(std::int16_t{900})},
                          Case{"damage 32767 from a staff of 11", 6, net::Value(std::int16_t{32767})}}) {
        SCOPED_TRACE(c.what);
        // Each case spoils one field of a fresh copy, so the cases cannot affect each other
        // through the data.
        net::ValueArray bad = data;
        bad[static_cast<size_t>(c.index)] = c.value;
        EXPECT_FALSE(agent->OnNetworkInstantiate(bad, 0));
        EXPECT_TRUE(agent->inert);
        // 3 differs from the 17 in the good data, so a set-up that wrote some fields before
        // refusing would show here.
        EXPECT_FLOAT_EQ(bolt->damage, 3);
    }
}

TEST_F(BulletTest, HitEffectsShowWhereTheGameCameraSeesAndComeBackToTheirPool) {
    GameObject* cam = GameObject::Create("Camera");
    cam->AddComponent<VDR::GameCamera>();
    ProbeBullet& b = Shot({0, 1, 0}, 1, 1, 0);
    b.hitEffect = engine::Resources::LoadOrThrow("HitEffect_Spark");
    b.PrewarmHitEffects();  // as a template's bullet does when it wakes
    EXPECT_FALSE(b.SpawnHitEffect({0, 1, -5}, Vector3::forward, HitResult::Damaged)) << "behind the camera";
    EXPECT_FALSE(b.SpawnHitEffect({0, 1, 50}, Vector3::forward, HitResult::Damaged)) << "beyond 40 units";
    EXPECT_TRUE(b.SpawnHitEffect({0, 1, 5}, Vector3::forward, HitResult::Blocked))
        << "no blocked effect: the plain one";
    EXPECT_EQ(b.currentHitEffect, b.hitEffect);
    const VDR::PoolTemplate spark(b.hitEffect);
    // Of the three tries only the visible one took a copy, so a refused effect costs the pool
    // nothing.
    EXPECT_EQ(VDR::ObjectPool::CountSpawned(spark), 1);
    EXPECT_FALSE(b.SpawnEffectImpactVfx({0, 1, 5}, Vector3::forward, HitResult::Blocked));
    // A damaging hit shows the first on-hit effect's impact visual, facing back along the shot.
    const VDR::PoolTemplate burst(engine::Resources::LoadOrThrow("Vfx_EffectBurst"));
    VDR::ObjectPool::CreatePool(burst, 1);
    b.effects = {VDR::ActorEffectActivator{1}};  // no impact visual
    EXPECT_FALSE(b.SpawnEffectImpactVfx({0, 1, 5}, Vector3::forward, HitResult::Damaged));
    // The list is now 1, then 11: the entry without a visual is passed over and does not end the
    // search.
    b.effects.push_back(VDR::ActorEffectActivator{11});
    EXPECT_FALSE(b.SpawnEffectImpactVfx({0, 1, 5}, Vector3::forward, HitResult::Blocked));
    EXPECT_FALSE(b.SpawnEffectImpactVfx({0, 1, -5}, Vector3::forward, HitResult::Damaged)) << "unseen";
    EXPECT_EQ(VDR::ObjectPool::CountSpawned(burst), 0);
    ASSERT_TRUE(b.SpawnEffectImpactVfx({0, 1, 5}, Vector3::forward, HitResult::Damaged));
    const std::vector<GameObject*> shown = VDR::ObjectPool::GetSpawned(burst);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->transform()->position(), Vector3(0, 1, 5));
    EXPECT_LT(Vector3::Distance(shown[0]->transform()->forward(), Vector3::back), 1e-4f);
    Frames(20);
    EXPECT_EQ(VDR::ObjectPool::CountSpawned(spark), 0) << "it recycles itself";
    // A second recycle of a copy already in the pool leaves it there.
    std::vector<GameObject*> idle = VDR::ObjectPool::GetPooled(spark);
    ASSERT_FALSE(idle.empty());
    engine::Ref<GameObject> kept(idle[0]);
    VDR::ObjectPoolExtensions::Recycle(idle[0]);
    Frames(1);
    EXPECT_TRUE(kept.IsLive());
    // An equal count shows the copy was neither filed twice nor dropped; a second entry could hand
    // one object to two users.
    EXPECT_EQ(VDR::ObjectPool::CountPooled(spark), static_cast<int>(idle.size()));
}

TEST_F(BulletTest, TheContactMarkIsAFlagNotACount) {
    ActorData& a = Character({0, 0, 0}, 1, 0);
    GameObject* go = GameObject::Create("Contact");
    // Parented before the checker is added, so its search up the hierarchy has a character to
    // find.
    go->transform()->SetParent(a.transform());
    auto* checker = go->AddComponent<VDR::CollisionChecker>();
    ASSERT_EQ(checker->actorData.TryGet(), &a) << "found above when the template names none";
    checker->OnTriggerEnter(nullptr);
    // After two enters and one exit a count would stand at 1, but the flag is simply cleared. The
    // null colliders show that the mark does not depend on what was touched.
    checker->OnTriggerEnter(nullptr);
    EXPECT_TRUE(a.inContact);
    checker->OnTriggerExit(nullptr);
    EXPECT_FALSE(a.inContact);
    EXPECT_FALSE(checker->isInContact);
}

}  // namespace
}  // namespace bullettest
