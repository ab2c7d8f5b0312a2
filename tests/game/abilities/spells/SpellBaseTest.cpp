// The spell base on real characters: its spawn record, the target rules, the marker, damage with
// and without applyDamage, and the projectile spell's three ways to make its projectile.
#include <cmath>

#include "game/actor/ComponentFinder.h"
#include "game/combat/abilities/spells/AbilityMagicArealBullet.h"
#include "game/combat/abilities/spells/AbilityMagicProjectile.h"
#include "game/combat/bullets/Bullet.h"
#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/network/ActorNetworkAgent.h"
#include "platform/engine/physics/Physics.h"
#include "tests/game/abilities/spells/SpellTest.h"

namespace spelltest {
namespace {

// Adds nothing to SpellTest; it only gives the tests below their own suite name.
class SpellBase : public SpellTest {};

// Writes one spell's record for three sets of inputs and checks the slots by index, so a field
// that moves or changes width fails here. Fractions are cut, not rounded: damage 37.9 goes out as
// 37, and force 1.25 times ten as 12. Lifetime is scaled by a hundred, 2.5 becoming 250.
TEST_F(SpellBase, TheSpawnRecordSaturatesAndScalesItsFieldsAsTheBulletAgentReadsThem) {
    ActorData& caster = Caster({0, 0, 0});
    auto& spell = Cast<AbilityMagicProjectile>(caster, 24);
    struct Case {
        float gravity, range, damage, force, lifetime;
        std::int16_t range9, damage6, force8, lifetime13;
    };
    // Range 12 goes out as 120, but as 180 when gravity is -0.5; gravity 1 leaves it at 120.
    // Damage of 40000 and -40000 must stop at the 16-bit limits, since 40000 wrapped would come
    // out as -25536.
    for (const Case& c :
         {Case{-0.5f, 12, 37.9f, 1.25f, 2.5f, 180, 37, 12, 250}, Case{0, 12, 40000, 0, 0, 120, 32767, 0, 0},
          Case{1, 12, -40000, 3000, 1, 120, -32768, 30000, 100}}) {
        SCOPED_TRACE(c.damage);
        spell.maxRange = c.range;
        spell.power = c.damage;
        spell.force = c.force;
        const net::ValueArray a = spell.SpawnRecord(c.gravity, c.lifetime, 7).Write();
        ASSERT_EQ(a.size(), 14u);
        EXPECT_EQ(*a[0].TryGet<std::uint8_t>(), 14);
        EXPECT_EQ(*a[2].TryGet<std::int16_t>(), 24);
        EXPECT_EQ(*a[3].TryGet<std::int32_t>(), caster.actorId);
        EXPECT_EQ(*a[6].TryGet<std::int16_t>(), c.damage6) << "never a wrapped heal";
        EXPECT_EQ(*a[8].TryGet<std::int16_t>(), c.force8);
        EXPECT_EQ(*a[9].TryGet<std::int16_t>(), c.range9);
        EXPECT_EQ(*a[10].TryGet<std::int32_t>(), 7);
        EXPECT_EQ(*a[13].TryGet<std::int16_t>(), c.lifetime13);
        // The reader has to accept the clamped records too, not just the ordinary one.
        EXPECT_TRUE(ProjectileSpawnData::Read(a).has_value());
    }
}

// The enemy stands 8 units ahead and the wall goes up at 4, between the two. Always is tried with
// the wall standing, to show that it ignores what IfInReach respects.
TEST_F(SpellBase, TheTargetRuleGivesTheControllersTargetOnlyAsItsModeSays) {
    ActorData& caster = Caster({0, 0, 0});
    ActorData& enemy = Caster({0, 0, 8}, 6, 2);
    auto& spell = Cast<AbilityMagicProjectile>(caster, 24);
    ActorController& controller = *caster.actor->GetCurrentController();
    controller.SetTarget(enemy);
    ASSERT_EQ(controller.GetTargetActorId(), enemy.actorId);
    // Kept across the cases, which alternate between open and blocked, so each one builds or
    // removes the wall only when its state differs from the case before.
    engine::BoxCollider* wall = nullptr;
    struct Case {
        TargetActorIdMode mode;
        bool wall;
        int expected;
    };
    for (const Case& c :
         {Case{TargetActorIdMode::None, false, -1}, Case{TargetActorIdMode::Always, true, enemy.actorId},
          Case{TargetActorIdMode::IfInReach, false, enemy.actorId},
          Case{TargetActorIdMode::IfInReach, true, -1}}) {
        // The last digit tells the wall: a trace ending in 1 is a blocked case.
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.wall);
        if (c.wall && !wall) wall = Wall({0, 1.5f, 4}, {4, 3, 0.5f});
        if (!c.wall && wall) {
            engine::DestroyImmediate(wall->gameObject());
            wall = nullptr;
        }
        // The collider was just created or destroyed, so physics is brought up to date before the
        // spell checks its reach.
        engine::Physics::SyncTransforms();
        spell.assignTargetActorIdMode = c.mode;
        EXPECT_EQ(spell.GetTargetActorId(), c.expected);
    }
    // Always hands on the controller's answer unchanged, none included.
    controller.targetActorId = -1;
    // The last case left the wall standing and the mode at IfInReach, which would give -1 by
    // itself. Switching to Always makes the -1 come from the controller.
    spell.assignTargetActorIdMode = TargetActorIdMode::Always;
    EXPECT_EQ(spell.GetTargetActorId(), -1);
}

TEST_F(SpellBase, ASpellWithoutDamageHandsItsBulletsNoneAndOneWithDamageItsPower) {
    ActorData& caster = Caster({0, 0, 0});
    auto& spell = Cast<AbilityMagicProjectile>(caster, 21);  // the local fireball
    ASSERT_FALSE(spell.networkedProjectile);
    for (bool applyDamage : {true, false}) {
        SCOPED_TRACE(applyDamage);
        // Set before the use starts, so the whole cast runs under this value.
        spell.applyDamage = applyDamage;
        spell.Activate();
        spell.Fire();
        Bullet* bullet = spell.lastSpawnedBullet.TryGet();
        ASSERT_NE(bullet, nullptr);
        EXPECT_FLOAT_EQ(bullet->damage, applyDamage ? spell.ComputePower() : 0.0f);
        // A positive power proves that the zero damage in the second round comes from applyDamage
        // and not from a spell with no power.
        EXPECT_GT(spell.ComputePower(), 0);
        // Ends this use so that the next round can start a fresh one.
        spell.Reset();
    }
}

// The same show call is made before and after the caster becomes the local player, so only that
// change can explain the marker's appearance. Parent and size are taken when the marker is made;
// later shows merely switch it on again until it is destroyed.
TEST_F(SpellBase, TheMarkerShowsForTheLocalPlayerOnlyKeepsItsFirstSizeAndIsRemadeWhenItsParentDies) {
    ActorData& caster = Caster({0, 0, 0});
    auto& spell = Cast<AbilityMagicProjectile>(caster, 24);
    spell.aimingEffectTemplate = engine::Resources::LoadOrThrow("AbilityAimingMarker");
    GameObject* first = GameObject::Create("FirstParent");
    spell.HideAimingEffect();  // before any show: nothing
    spell.ShowAimingEffect(first->transform(), 2, 0.25f);
    EXPECT_EQ(spell.aimingEffect.TryGet(), nullptr) << "a bot shows no marker";

    PlayerSpawner::SetLocalPlayer(&caster);
    spell.ShowAimingEffect(first->transform(), 2, 0.25f);
    engine::Transform* marker = spell.aimingEffect.TryGet();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->parent(), first->transform());
    spell.HideAimingEffect();
    EXPECT_FALSE(marker->gameObject()->activeSelf());
    // Another parent and size 7 are passed on purpose; both must be ignored while the first marker
    // lives.
    spell.ShowAimingEffect(spell.transform(), 7, 1);
    EXPECT_TRUE(marker->gameObject()->activeSelf());
    EXPECT_EQ(marker->parent(), first->transform()) << "it stays under its first parent";
    EXPECT_EQ(marker->Find("Area")->localScale(), Vector3(2, 2, 2)) << "the first size stays";

    // The marker is a child of this object and dies with it. From here the raw marker pointer
    // dangles, so the checks below go through spell.aimingEffect.
    engine::DestroyImmediate(first);
    spell.ShowAimingEffect(spell.transform(), 3, 0.5f);
    ASSERT_NE(spell.aimingEffect.TryGet(), nullptr) << "made again";
    EXPECT_EQ(spell.aimingEffect->parent(), spell.transform());
    EXPECT_EQ(spell.aimingEffect->Find("Area")->localScale(), Vector3(3, 3, 3));
}

TEST_F(SpellBase, ABarrelPitchedDownTurnsALocalProjectileButNotANetworkedOneThatIgnoresIt) {
    ActorData& caster = Caster({0, 0, 0}, 5, 1, 90);
    auto& local = Cast<AbilityMagicProjectile>(caster, 21);
    auto& networked = Cast<AbilityMagicProjectile>(caster, 24);
    ASSERT_TRUE(networked.networkedProjectile);
    ASSERT_TRUE(networked.ignoreVerticalRotationOfBarrelEnd);
    for (AbilityMagicProjectile* s : {&local, &networked}) {
        // Set on both spells, so the different results below come from how each makes its
        // projectile and not from the flag.
        s->ignoreVerticalRotationOfBarrelEnd = true;
        s->barrelEndTransform->SetLocalRotation(Quaternion::Euler(30, 0, 0));
    }
    // The caster's facing comes first and the 30 degree pitch is applied within it; the reverse
    // order would tilt about a world axis.
    const Quaternion pitched = caster.transform()->rotation() * Quaternion::Euler(30, 0, 0);

    local.Activate();
    local.Fire();
    ASSERT_NE(local.lastSpawnedObject.TryGet(), nullptr);
    EXPECT_LT(Quaternion::Angle(local.lastSpawnedObject->transform()->rotation(), pitched), 0.01f);

    networked.Activate();
    networked.Fire();
    GameObject* orb = networked.lastSpawnedObject.TryGet();
    ASSERT_NE(orb, nullptr) << "offline, the networked projectile is this client's own copy";
    // The expected rotation is the caster's own, without the pitch; keeping it would miss by 30
    // degrees.
    EXPECT_LT(Quaternion::Angle(orb->transform()->rotation(), caster.transform()->rotation()), 0.01f);
    const BulletNetworkAgent* agent = orb->GetComponent<BulletNetworkAgent>();
    ASSERT_NE(agent, nullptr);
    ASSERT_TRUE(agent->spawnData.has_value());
    EXPECT_EQ(agent->spawnData->weaponId, 24);
    EXPECT_EQ(agent->spawnData->ownerActorId, caster.actorId);

    // A copy of the caster replays the local projectile at the pose it was sent, once, in a use.
    auto& copyRotation = pitched;
    // Closes the use opened above, so that the first replay below arrives outside any use.
    local.Reset();
    caster.isMine = false;
    const int before = local.acceptedReplays;
    local.OnRemoteSpawn(0.05f, copyRotation, local.barrelEndTransform->position(), -1);
    EXPECT_EQ(local.acceptedReplays, before) << "outside a use";
    local.Activate();
    local.OnRemoteSpawn(0.05f, copyRotation, local.barrelEndTransform->position(), -1);
    EXPECT_EQ(local.acceptedReplays, before + 1);
    EXPECT_LT(Quaternion::Angle(local.lastSpawnedObject->transform()->rotation(), pitched), 0.01f);
    GameObject* replayed = local.lastSpawnedObject.TryGet();
    local.OnRemoteSpawn(0.05f, copyRotation, local.barrelEndTransform->position(), -1);
    EXPECT_EQ(local.lastSpawnedObject.TryGet(), replayed) << "once per use";
    // The two dropped are the replay outside a use and the repeat within one.
    EXPECT_EQ(local.droppedReplays, 2);
}

// Each row is one replay in its own use. A lag of 3600 is cut to the field's stay, while NaN and
// -5 count as 0 and are still accepted. A position is refused when it lies one unit past maxRange
// plus the slack, or holds a NaN, which a plain "greater than" distance check would let through.
TEST_F(SpellBase, AReplayCountsItsLagUpToTheBulletsStayAndOnlyNearTheCaster) {
    ActorData& caster = Caster({0, 0, 0});
    auto& rain = Cast<AbilityMagicArealBullet>(caster, 26);  // a local field that stays 4 s
    ASSERT_FALSE(rain.projectileIsNetworked);
    caster.isMine = false;
    struct Case {
        float lag;
        Vector3 at;
        bool accepted;
        float elapsed;
    };
    const float stay = rain.spawnedObjectLifetime;
    for (const Case& c : {Case{0.1f, {3, 1, 3}, true, 0.1f}, Case{3600, {3, 1, 3}, true, stay},
                          Case{std::nanf(""), {3, 1, 3}, true, 0}, Case{-5, {3, 1, 3}, true, 0},
                          Case{0.1f, {0, 1, rain.maxRange + AbilityMagic::kReplaySlack + 1}, false, 0},
                          Case{0.1f, {std::nanf(""), 1, 0}, false, 0}}) {
        SCOPED_TRACE(c.lag);
        rain.Activate();
        // The counter runs on across rows, so each row looks at its own difference.
        const int accepted = rain.acceptedReplays;
        rain.OnRemoteSpawn(c.lag, Quaternion::identity, c.at, -1);
        EXPECT_EQ(rain.acceptedReplays - accepted, c.accepted ? 1 : 0);
        // For a refused row the elapsed value is not compared, so the 0 in those rows is a filler.
        if (c.accepted) EXPECT_FLOAT_EQ(rain.lastReplayElapsed, c.elapsed);
        // Without this the next row would be a second replay in the same use and be dropped for
        // that reason.
        rain.Reset();
    }
    // A spell the copy does not hold is not made by its replay.
    ActorAbilitiesManager& m = *caster.components->abilitiesManager;
    // Lag and position are ordinary values near the caster, which leaves the absent ability as the
    // reason nothing is made.
    m.RemoteSpawn(29, 0.1f, Quaternion::identity, {1, 1, 1}, -1);
    EXPECT_EQ(m.GetAbility(29, false), nullptr);
}

}  // namespace
}  // namespace spelltest
