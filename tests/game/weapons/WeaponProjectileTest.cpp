// Projectile weapons on a real character: volleys fanned and shared out, the ability form, the
// networked projectile, what a remote copy spawns, and the agent's remote calls with their
// sender checks.
#include "tests/game/actor/ActorTest.h"

#include <algorithm>

#include "game/actor/ActorControllerAi.h"
#include "game/actor/EquipmentSet.h"
#include "game/combat/bullets/Bullet.h"
#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/bullets/melee/BulletMelee.h"
#include "game/combat/bullets/projectiles/BulletProjectile.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/WeaponEffectsManager.h"
#include "game/combat/weapons/WeaponProjectile.h"
#include "game/data/ItemDataWeapon.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/scene/VisualEffectItem.h"
#include "platform/engine/render/ParticleSystem.h"

namespace weapontest {
namespace {

using namespace actortest;

// Three different client numbers, so a sender check cannot pass because two roles happen to share
// one.
constexpr int kOwner = 5, kStranger = 9, kMaster = 1;

// Each test arms one NPC through Armed, changes the weapon where needed, fires, and looks at the
// bullets that exist afterwards. The agent fields stand in for the network view, so one process
// can play the owner or a remote copy.
class Projectiles : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        Floor();
    }
    // An NPC drawing a copy of `templateName` made from `item`.
    WeaponProjectile& Armed(const std::string& templateName, int damage, bool mine = true) {
        // Builds the weapon from the fixture's item, puts it into slot 1 and draws it. With mine
        // false the character acts as a copy owned by client kOwner.
        data = Spawn("ActorNpcEnemy", {0, 0, 0}, -2000000, 1);
        agent = data->GetComponent<ActorNetworkAgent>();
        agent->viewIsMine = mine;
        agent->viewOwnerActor = kOwner;
        agent->masterClientActor = kMaster;
        Frames(1);
        manager = data->components->weaponsManager.Get();
        item.itemId = 11;  // the bow's id, so remote calls find the slot that holds it
        item.itemName = "Test Launcher";
        item.template_ = templateName;
        item.damage = damage;
        // Below 120 shots a minute, so the weapon synchronises its shots unless a test raises the
        // speed.
        item.attackSpeed = 60;
        WeaponSlot& slot = *manager->weaponSlots()[1];
        slot.SetWeaponPrimary(manager->CreateWeapon(&item, WeaponHand::Primary));
        manager->SelectWeaponSlot(1);
        auto* w = dynamic_cast<WeaponProjectile*>(manager->primaryWeapon());
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // Collects the active shots in no particular order. The pointers are good only until the
    // bullets are destroyed, so tests call it again after each clean-up.
    static std::vector<Bullet*> Bullets() {
        auto all = engine::FindObjectsOfType<Bullet>();
        // Melee hit volumes of the characters' close-combat weapons are not shots.
        all.erase(std::remove_if(all.begin(), all.end(),
                                 [](Bullet* b) {
                                     return !b->gameObject()->activeInHierarchy() ||
                                            dynamic_cast<BulletMelee*>(b);
                                 }),
                  all.end());
        return all;
    }
    ActorData* data = nullptr;
    ActorNetworkAgent* agent = nullptr;
    ActorWeaponsManager* manager = nullptr;
    // The weapon is created from a pointer to this item, so it is kept in the fixture, where it
    // lasts as long as the test and can be changed after arming.
    ItemDataWeapon item;
};

TEST_F(Projectiles, AVolleyFansAroundTheSpawnDirectionAndSharesDamageAndForce) {
    WeaponProjectile& bow = Armed("Weapon_HuntingBow", 30);
    bow.stopForce = 12;
    bow.projectilesAmountToSpawn = 3;
    bow.projectilesArkAngle = 30;
    // The character's multiplier applies to damage only. Force is compared without it.
    const float multiplier = data->GetAttackMultiplier(DamageStat::Dexterity);
    // Aiming 40 degrees off the world's forward axis shows that the fan is built around the given
    // rotation.
    const engine::Quaternion aim = engine::Quaternion::Euler(0, 40, 0);
    // A count, arc or coefficient of 0 falls back to the weapon's own count, its own arc, or a
    // factor of 1.
    struct Case {
        const char* what;
        int count;
        float arc, coefficient;
        std::vector<float> angles;
        float damage, force;
    };
    // The damage of 30 and force of 12 are multiplied by the coefficient and divided by the count:
    // 30 / 3 = 10, 30 * 2 / 4 = 15, 30 / 2 = 15. The angles split the arc into count - 1 steps, so
    // four arrows over 30 degrees stand 10 apart.
    for (const Case& c : {Case{"weapon volley", 0, 0, 1, {-15, 0, 15}, 10, 4},
                          Case{"ability form", 4, 0, 2, {-15, -5, 5, 15}, 15, 6},
                          Case{"two at 30", 2, 0, 0, {-15, 15}, 15, 6}}) {
        SCOPED_TRACE(c.what);
        // Bullets of the previous case must be gone at once, or they would be counted and measured
        // with this one.
        for (Bullet* b : Bullets()) engine::DestroyImmediate(b->gameObject());
        bow.SpawnProjectiles(0, {1, 1.5f, 0}, aim, -1, c.count, c.arc, c.coefficient);
        std::vector<float> angles;
        for (Bullet* b : Bullets()) {
            angles.push_back(
                Vector3::SignedAngle(aim * Vector3::forward, b->transform()->forward(), Vector3::up));
            EXPECT_NEAR(b->damage, c.damage * multiplier, 1e-4);
            EXPECT_NEAR(b->force, c.force, 1e-4);
            EXPECT_EQ(b->range, bow.fireRange) << "each keeps the full range";
            EXPECT_EQ(b->sourceKind, 13);
            EXPECT_EQ(b->weaponId, 11);
            EXPECT_EQ(b->ownerActorId, data->actorId);
        }
        // The search for bullets promises no order, so the angles are sorted before being compared
        // one by one.
        std::sort(angles.begin(), angles.end());
        ASSERT_EQ(angles.size(), c.angles.size());
        for (size_t i = 0; i < angles.size(); ++i) EXPECT_NEAR(angles[i], c.angles[i], 1e-3);
    }
    // A volley of one with an arc flies straight along the spawn direction.
    for (Bullet* b : Bullets()) engine::DestroyImmediate(b->gameObject());
    // With a single arrow there is no step to divide the arc into, as count - 1 is 0, so this case
    // must not go through the division.
    bow.SpawnProjectiles(0, {0, 1, 0}, aim, -1, 1, 30, 1);
    ASSERT_EQ(Bullets().size(), 1u);
    EXPECT_NEAR(Vector3::Angle(Bullets()[0]->transform()->forward(), aim * Vector3::forward), 0, 1e-3);
}

// An AI controller that counts the shots it is warned of.
class WarnedAi : public ActorControllerAi {
public:
    int warnings = 0;
    // Returning false declines to evade, so the bot stays in the path and is warned again by the
    // next arrow.
    bool TryEvadeIncomingAttack(bool, int, const Vector3&, const Vector3&, float, float, float) override {
        ++warnings;
        return false;
    }
};

TEST_F(Projectiles, EveryArrowOfAVolleyWarnsABotInItsPath) {
    WeaponProjectile& bow = Armed("Weapon_HuntingBow", 30);
    // Placed 10 m ahead on another team, facing the shooter.
    ActorData* enemy = Spawn("ActorNpcEnemy", {0, 0, 10}, -2000001, 2, engine::Quaternion::Euler(0, 180, 0));
    Frames(1);
    auto* ai = enemy->gameObject()->AddComponent<WarnedAi>();
    ai->aiEnabled = true;
    enemy->components->controllerAi = ai;
    // The warnings of a volley wait until all its arrows are out; none may be lost or kept back.
    bow.SpawnProjectiles(0, {0, 1.5f, 0}, engine::Quaternion::identity, -1, 1, 0, 1);
    // One arrow may warn more than once, so its own count serves as the unit for the volley.
    const int single = ai->warnings;
    ASSERT_GE(single, 1);
    // An arc of 2 degrees puts the outer arrows 1 degree off, about 0.17 m at the bot's distance,
    // so all three still head for it.
    bow.SpawnProjectiles(0, {0, 1.5f, 0}, engine::Quaternion::identity, -1, 3, 2, 1);
    // One single arrow and three from the volley make four times the unit.
    EXPECT_EQ(ai->warnings, 4 * single);
    for (Bullet* b : Bullets()) EXPECT_FALSE(b->holdLaunchWarning);
    // A shot of the bot's own team warns nobody.
    enemy->teamId = data->teamId;
    bow.SpawnProjectiles(0, {0, 1.5f, 0}, engine::Quaternion::identity, -1, 3, 2, 1);
    // The total is unchanged, so the three arrows fired after the team change added no warning.
    EXPECT_EQ(ai->warnings, 4 * single);
}

TEST_F(Projectiles, PooledProjectilesAreReusedAndFlyUnderTheirGravity) {
    WeaponProjectile& bow = Armed("Weapon_HuntingBow", 12);
    EXPECT_FLOAT_EQ(bow.ProjectileSpeed(), 45);
    // The arrow falls with 0.3 of normal gravity, about 2.94 m/s².
    EXPECT_NEAR(bow.ProjectileGravity().y, -0.3f * 9.81f, 1e-4);
    bow.ConsumeShot();
    Bullet* first = bow.spawnedBullet();
    ASSERT_NE(first, nullptr);
    const Vector3 start = first->transform()->position();
    Frames(10);
    const Vector3 flown = first->transform()->position() - start;
    // Ten frames are 0.2 s, so the arrow covers about 9 m. The drop is taken out first, because
    // only the level part of the flight keeps the launch speed.
    EXPECT_NEAR((flown - Vector3(0, flown.y, 0)).magnitude(), 45 * 0.2f, 0.5f);
    EXPECT_LT(flown.y, 0);
}

TEST_F(Projectiles, ANetworkedWeaponCreatesOneWholeProjectilePerShotOnlyOnItsOwner) {
    WeaponProjectile& staff = Armed("Weapon_ApprenticeStaff", 30);
    ASSERT_TRUE(staff.isNetworked());
    // For a networked weapon this count must have no effect: one shot stays one projectile and its
    // damage is not divided.
    staff.projectilesAmountToSpawn = 5;
    staff.stopForce = 2.55f;
    staff.UpdateDamage();
    staff.ConsumeShot();
    EXPECT_EQ(agent->networkInstantiations, 1);
    ASSERT_EQ(Bullets().size(), 1u);
    const Bullet& b = *Bullets()[0];
    // Even the owner's bullet uses the values as they read back from the spawn data, with damage
    // cut to whole points and 2.55 of force cut to 2.5. That way every client works with the same
    // numbers.
    EXPECT_EQ(b.damage, std::trunc(staff.EffectiveDamage())) << "the whole shot, whole points";
    EXPECT_FLOAT_EQ(b.force, 2.5f);
    const auto* net = b.gameObject()->GetComponent<BulletNetworkAgent>();
    ASSERT_TRUE(net && net->spawnData);
    EXPECT_EQ(net->spawnData->targetActorId, -1);
    EXPECT_EQ(staff.volleysSpawned(), 0) << "no local volley, sound or muzzle effect";
}

TEST_F(Projectiles, ARemoteCopySpawnsOnlyWhatItsOwnerSends) {
    // fromOwnShot is the number of bullets the copy makes by itself when its own fire cycle fires.
    struct Case {
        const char* templateName;
        bool sync;
        size_t fromOwnShot;
    };
    // Only the fast bow makes its own bullet. A synchronised bow waits for the owner's call, and a
    // staff waits for the networked projectile at either speed.
    for (const Case& c : {Case{"Weapon_ApprenticeStaff", false, 0}, Case{"Weapon_ApprenticeStaff", true, 0},
                          Case{"Weapon_HuntingBow", true, 0}, Case{"Weapon_HuntingBow", false, 1}}) {
        SCOPED_TRACE(std::string(c.templateName) + (c.sync ? " synced" : " simulated"));
        engine::Runtime::Reset();
        Floor();
        WeaponProjectile& w = Armed(c.templateName, 10, false);
        if (!c.sync) item.attackSpeed = 150;  // fast weapons are simulated everywhere
        // The speed was changed after arming, so the weapon is initialised again before syncsShots
        // is read.
        w.InitTransform();
        EXPECT_EQ(w.syncsShots(), c.sync);
        w.ConsumeShot();
        EXPECT_EQ(Bullets().size(), c.fromOwnShot);
        EXPECT_EQ(agent->networkInstantiations, 0);
    }
}

TEST_F(Projectiles, RemoteCallsActOnlyFromTheOwnerAndClampTheirElapsedTime) {
    WeaponProjectile& bow = Armed("Weapon_HuntingBow", 10, false);
    // Server time 100 against a send time of 99.9 gives the 0.1 s of elapsed time used below.
    agent->serverTime = 100;
    const net::MessageInfo owner{kOwner, 99.9}, stranger{kStranger, 99.9};
    // A forged call from another client changes nothing.
    agent->ProjSpawnRPC(false, 11, -1, 50, 75, 100, 0, 4500, 0, stranger);
    agent->WeaponsSetRPC({{net::Value(std::uint8_t{10}), net::Value(std::uint8_t{3})}}, stranger);
    // From a permitted sender this call would draw weapon 1, so the primary staying at 11 shows
    // that it was refused.
    agent->ShootAnimRPC(1, stranger);
    EXPECT_TRUE(Bullets().empty());
    EXPECT_EQ(manager->currentPrimaryId(), 11);
    // One drop for each of the three calls, so none of them was merely without effect.
    EXPECT_EQ(agent->droppedCalls, 3);
    // The owner's pose arrives in fiftieths, caught up by the 0.1 s the call took.
    agent->ProjSpawnRPC(false, 11, -1, 50, 75, 100, 0, 4500, 0, owner);
    ASSERT_EQ(Bullets().size(), 1u);
    auto& b = dynamic_cast<BulletProjectile&>(*Bullets()[0]);
    EXPECT_NEAR(b.travelledDistance, 5 * 0.02f * b.speed, 1e-3) << "five whole steps of the 0.1 s";
    // One degree of tolerance covers the bend from gravity, about 0.4 degrees after 0.1 s at 45
    // m/s.
    EXPECT_NEAR(Vector3::Angle(b.velocity, engine::Quaternion::Euler(0, 90, 0) * Vector3::forward), 0, 1);
    // A send time far in the past (or future) is held to the flight over the range.
    engine::DestroyImmediate(b.gameObject());
    // The elapsed time would come out at over a billion seconds. Without a limit the catch-up
    // would step through all of it.
    agent->ProjSpawnLightRPC(false, 11, net::MessageInfo{kOwner, -1e9});
    ASSERT_EQ(Bullets().size(), 1u);
    auto* old = dynamic_cast<BulletProjectile*>(Bullets()[0]);
    // Catching up runs in whole steps, so the distance may differ from the exact flight by one
    // step.
    EXPECT_NEAR(old->travelledDistance, bow.MaxFlightTime() * old->speed, 0.02f * old->speed);
    EXPECT_LE(old->travelledDistance, old->range);
    engine::DestroyImmediate(Bullets()[0]->gameObject());
    // A send time after the server's clock gives a negative elapsed time, which counts as 0: the
    // arrow starts at the spawn point.
    agent->ProjSpawnLightRPC(false, 11, net::MessageInfo{kOwner, 1e9});
    EXPECT_FLOAT_EQ(dynamic_cast<BulletProjectile*>(Bullets()[0])->travelledDistance, 0);
    // The owner's own client ignores calls about its actor.
    agent->viewIsMine = true;
    // The sender is right this time, but the actor belongs to this client, so weapon 11 stays
    // drawn.
    agent->ShootAnimRPC(1, owner);
    EXPECT_EQ(manager->currentPrimaryId(), 11);
}

TEST_F(Projectiles, ARoomOwnedActorTakesCallsFromTheMasterClient) {
    Armed("Weapon_HuntingBow", 10, false);
    // For an object owned by the room, the right to send moves from kOwner to the master client,
    // so the same call is first refused and then obeyed.
    agent->viewIsSceneObject = true;
    agent->ShootAnimRPC(1, net::MessageInfo{kOwner, 0});
    EXPECT_EQ(manager->currentPrimaryId(), 11);
    agent->ShootAnimRPC(1, net::MessageInfo{kMaster, 0});
    EXPECT_EQ(manager->currentPrimaryId(), 1) << "the shot drew the slot holding weapon 1";
}

TEST_F(Projectiles, AmmunitionAgreesWhicheverComesFirstTheStatesOrTheStart) {
    // A copy of a player whose first set is a crossbow (10 bolts); the owner reports 7.
    const net::ValueMap states{{net::Value(std::uint8_t{0}), net::Value(std::uint8_t{7})}};
    for (const bool statesFirst : {true, false}) {
        SCOPED_TRACE(statesFirst ? "states first" : "start first");
        engine::Runtime::Reset();
        Floor();
        ActorData* copy = Spawn("ActorBot", {2, 0, 0}, 3, 1);
        auto set = std::make_shared<EquipmentSet>();
        set->wp0 = 12;
        copy->SetEquipmentSet(set);
        auto* a = copy->GetComponent<ActorNetworkAgent>();
        a->viewIsMine = false;
        a->viewOwnerActor = kOwner;
        // No frame has run yet, so the weapons are not set up and the state must be held until
        // they are.
        if (statesFirst) a->WeaponsSetRPC(states, net::MessageInfo{kOwner, 0});
        Frames(1);
        if (!statesFirst) a->WeaponsSetRPC(states, net::MessageInfo{kOwner, 0});
        ActorWeaponsManager& m = *copy->components->weaponsManager;
        ASSERT_NE(m.primaryWeapon(), nullptr);
        EXPECT_EQ(m.primaryWeapon()->GetAmmo(), 7);
        // Held states must be cleared once applied, or an old count could be applied again later.
        EXPECT_TRUE(m.PendingWeaponStates().empty());
        // The slot number is the right one, but as a 32-bit value. The call must be dropped whole,
        // so the ammunition stays at 7 and does not become 1.
        a->WeaponsSetRPC({{net::Value(std::int32_t{0}), net::Value(std::uint8_t{1})}},
                         net::MessageInfo{kOwner, 0});
        // A count of exactly 1 also shows that the earlier, valid call was not dropped in either
        // order.
        EXPECT_EQ(a->droppedCalls, 1) << "a key that is not a byte";
        EXPECT_EQ(m.primaryWeapon()->GetAmmo(), 7);
    }
}

TEST_F(Projectiles, TheSpawnPosePacksInFiftiethsAndSaturates) {
    WeaponProjectile& bow = Armed("Weapon_HuntingBow", 10);
    agent->inRoom = true;
    agent->SendProjectileSpawn(false, 11, {1, 2000, -3}, engine::Quaternion::Euler(0, 90, 0), -1);
    agent->SendProjectileSpawn(false, 11, Vector3::zero, engine::Quaternion::identity, -1);
    ASSERT_EQ(agent->sentProjectileSpawns.size(), 2u);
    const auto& s = agent->sentProjectileSpawns[0];
    EXPECT_FALSE(s.light);
    // Metres times 50: 1 becomes 50, -3 becomes -150, and 2000 would be 100000, which is more than
    // 16 bits hold. Angles use the same scale, so 90 degrees is 4500.
    EXPECT_EQ(s.packed[0], 50);
    EXPECT_EQ(s.packed[1], 32767) << "2000 m saturates, never wraps";
    EXPECT_EQ(s.packed[2], -150);
    EXPECT_EQ(s.packed[4], 4500);
    // A zero position with no rotation goes out in the light form, whose receiving call takes no
    // pose at all.
    EXPECT_TRUE(agent->sentProjectileSpawns[1].light);
    (void)bow;
}

TEST_F(Projectiles, TheWandsFittedGlowCoversItsCapsuleAndFollowsTheDraw) {
    WeaponProjectile& wand = Armed("Weapon_EmberWand", 10);
    WeaponEffectsManager* m = wand.weaponEffectsManager.Get();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->itemEffectsPreInstalled.size(), 1u) << "read from the template";
    EXPECT_FALSE(m->itemEffectsPreInstalled[0].actorEffectActivator) << "a visual only";
    ASSERT_EQ(m->itemEffects().size(), 1u);
    const ItemEffect& glow = m->itemEffects().front();
    ASSERT_TRUE(glow.vfx.IsLive());
    ASSERT_NE(glow.visualEffectItem, nullptr) << "the item effect component answers";
    EXPECT_EQ(glow.vfx->transform()->parent(), m->vfxParent.Get());
    auto* item = glow.vfx->GetComponent<VisualEffectItem>();
    // Both elements are read by index below, so the test stops here if either is missing.
    ASSERT_EQ(item->weaponVfxElements.size(), 2u);
    // The wand's capsule: height 0.8, radius 0.05.
    const engine::ParticleSystem& body = *item->weaponVfxElements[0].vfxParticleSystem;
    // The body covers the whole capsule, 0.8 + 2 * 0.05 = 0.9, while the sparks further down use
    // the height of 0.8 alone.
    EXPECT_FLOAT_EQ(body.shape.length, 0.9f) << "radii added";
    EXPECT_FLOAT_EQ(body.emission.rateOverTime.constant(), 14);
    const engine::ParticleSystem& sparks = *item->weaponVfxElements[1].vfxParticleSystem;
    EXPECT_FLOAT_EQ(sparks.shape.length, 0.8f);
    EXPECT_FLOAT_EQ(sparks.main.startSize.constant(), 0.15f);
    // Emission is switched by the draw state, so both changes are checked on the same particle
    // system.
    m->SetDrawn(true);
    EXPECT_TRUE(body.isEmitting());
    m->SetDrawn(false);
    EXPECT_FALSE(body.isEmitting());
}

}  // namespace
}  // namespace weapontest
