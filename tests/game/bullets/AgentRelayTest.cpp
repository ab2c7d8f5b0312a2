// The network agent outside a room (the bullet is this client's own) and the contact relays.
#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/bullets/CollisionChecker.h"
#include "game/combat/bullets/networked/BulletProjectileNetworked.h"
#include "game/combat/weapons/ProjectileSpawnData.h"
#include "platform/engine/Resources.h"
#include "tests/game/bullets/BulletRig.h"

namespace bullettest {
namespace {

using VDR::BulletNetworkAgent;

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
    const net::ValueArray data = d.Write();
    EXPECT_EQ(data[13].Get<std::int16_t>(), 150);
    ASSERT_TRUE(agent->OnNetworkInstantiate(data, 0));
    EXPECT_FLOAT_EQ(bolt->force, 2.5f);
    EXPECT_FLOAT_EQ(bolt->range, 12.5f);
    EXPECT_FLOAT_EQ(bolt->damage, 17);
    EXPECT_FLOAT_EQ(bolt->hitParameter, 1);
    EXPECT_EQ(bolt->damageType, DamageType::Frost);
    EXPECT_FLOAT_EQ(agent->lifetime, 1.5f);
    EXPECT_EQ(agent->ownerLevel, 7);
    EXPECT_TRUE(bolt->isFlying);

    agent->SyncWeaponId(-1);
    EXPECT_EQ(bolt->syncedWeaponId, -1);
    agent->SyncWeaponId(12);
    EXPECT_EQ(bolt->syncedWeaponId, 12);

    // A damage type beyond the table leaves the copy as it was.
    net::ValueArray bad = data;
    bad[11] = net::Value(std::uint8_t{9});
    bolt->damage = 3;
    EXPECT_FALSE(agent->OnNetworkInstantiate(bad, 0));
    EXPECT_TRUE(agent->inert);
    EXPECT_FLOAT_EQ(bolt->damage, 3);
}

TEST_F(BulletTest, TheContactMarkIsAFlagNotACount) {
    ActorData& a = Character({0, 0, 0}, 1, 0);
    GameObject* go = GameObject::Create("Contact");
    go->transform()->SetParent(a.transform());
    auto* checker = go->AddComponent<VDR::CollisionChecker>();
    ASSERT_EQ(checker->actorData.TryGet(), &a) << "found above when the template names none";
    checker->OnTriggerEnter(nullptr);
    checker->OnTriggerEnter(nullptr);
    EXPECT_TRUE(a.inContact);
    checker->OnTriggerExit(nullptr);
    EXPECT_FALSE(a.inContact);
    EXPECT_FALSE(checker->isInContact);
}

}  // namespace
}  // namespace bullettest
