// The spell forms on real characters over a floor, headless: where an area spell aims, the
// barrier's layers and what it stops, the hand-aimed marker and arc, the stream's switch and the
// stationary spell's hand-outs.
#include <cmath>
#include <vector>

#include "game/actor/ActorController.h"
#include "game/combat/abilities/spells/AbilityMagicArealBullet.h"
#include "game/combat/abilities/spells/AbilityMagicBarrier.h"
#include "game/combat/abilities/spells/AbilityMagicProjectileManualAim.h"
#include "game/combat/abilities/spells/AbilityMagicStationaryEffect.h"
#include "game/combat/abilities/spells/AbilityMagicStream.h"
#include "game/combat/bullets/Barrier.h"
#include "game/combat/bullets/Bullet.h"
#include "game/combat/bullets/stream/BulletStream.h"
#include "game/combat/effects/ActorEffectsManager.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/core/MatchCamera.h"
#include "platform/engine/nav/NavMesh.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/ParticleSystem.h"
#include "tests/game/abilities/spells/SpellTest.h"

namespace spelltest {
namespace {

// Casts spells with real actors and physics and checks the state they leave: aim points, layers,
// stream switches, health and effects. Caster places an actor, Cast gives it the spell of an item
// number, and the test then sets fields and walks the spell through Activate, sometimes
// BeginAction, then Fire and Reset, or calls an aim method directly. Physics queries see moved or
// new objects only once transforms are synced, so tests sync after placing things. Tests of player
// aiming also set the local player.
float Flat(const Vector3& a, const Vector3& b) {
    // Heights are zeroed on both sides, so (0, 5, 0) and (3, 0, 4) are 5 apart.
    return Vector3::Distance(Vector3(a.x, 0, a.z), Vector3(b.x, 0, b.z));
}

// ---- area spells -------------------------------------------------------------------------------

class AreaSpell : public SpellTest {};

// With a range of 10, a target 25 away is pulled in to z = 10, while one 6 away is aimed at where
// it stands.
TEST_F(AreaSpell, AnAiCasterAimsAtItsTargetPulledInToTheRangeThenAtTheGroundUnderIt) {
    ActorData& caster = Caster({0, 0, 0});
    auto& spell = Cast<AbilityMagicArealBullet>(caster, 26);
    spell.maxRange = 10;
    ActorController& controller = *caster.actor->GetCurrentController();
    struct Case {
        float targetAt, expected;
    };
    for (const Case& c : {Case{25, 10}, Case{6, 6}}) {
        SCOPED_TRACE(c.targetAt);
        // The number is built from the distance, giving 31 and 12, and team 2 makes it an enemy.
        ActorData& enemy = Caster({0, 0, c.targetAt}, 6 + int(c.targetAt), 2);
        controller.SetTarget(enemy);
        engine::Physics::SyncTransforms();
        spell.AimAsNpc();
        EXPECT_NEAR(spell.aimPoint.z, c.expected, 0.05f);
        EXPECT_NEAR(spell.aimPoint.x, 0, 0.05f);
        EXPECT_NEAR(spell.aimPoint.y, 0, 0.05f) << "on the ground";
        // Removed at once, so the first enemy is not still standing there when the second case
        // aims.
        engine::DestroyImmediate(enemy.actor->gameObject());
    }
    // Self-centred ability types aim under the caster, whatever the target.
    ActorData& far = Caster({0, 0, 25}, 9, 2);
    controller.SetTarget(far);
    // Covers the values 4 to 10 inclusive. The target stays 25 away throughout, so a type that
    // still followed it would aim about 10 from the caster and fail.
    for (int type = 4; type <= 10; ++type) {
        SCOPED_TRACE(type);
        spell.abilityType = static_cast<AbilityType>(type);
        spell.AimAsNpc();
        EXPECT_LT(Flat(spell.aimPoint, caster.transform()->position()), 0.05f);
    }
}

TEST_F(AreaSpell, HeadlessThePlayerAimsAlongTheCastersOwnSightAndAWallBehindIsIgnored) {
    ActorData& caster = Caster({0, 0, 0}, 5, 1, 90);
    PlayerSpawner::SetLocalPlayer(&caster);
    auto& spell = Cast<AbilityMagicArealBullet>(caster, 26);
    spell.maxRange = 10;
    // Guards the premise: with a camera present, the aim below would not exercise the fallback to
    // the caster's own sight.
    ASSERT_EQ(MatchCamera::GetCameraTransform(), nullptr);
    // The caster's eyes look level: the drop ray from the far end finds the floor ahead (+x).
    spell.UpdatePlayerAim();
    // The caster is turned 90 degrees, which faces +x, so the far end of a range of 10 lies near x
    // = 10.
    EXPECT_GT(spell.aimPoint.x, 9);
    EXPECT_NEAR(spell.aimPoint.y, 0, 0.05f);
    EXPECT_LT(Quaternion::Angle(spell.aimYawRotation, Quaternion::Euler(0, 90, 0)), 0.5f)
        << "the caster's heading stands in for the rig's";

    // A camera behind the caster whose only hit is a wall between it and the caster.
    GameCamera& camera = Camera({-6, 1, 0}, 90, 0);
    // The wall spans x = -3.25 to -2.75, between the camera at -6 and the caster at 0. Taking that
    // hit as the aim would put the point at a negative x, behind the caster.
    Wall({-3, 1, 0}, {0.5f, 4, 4});
    engine::Physics::SyncTransforms();
    spell.UpdatePlayerAim();
    EXPECT_GT(spell.aimPoint.x, 0) << "the drop ray past the caster gives the point";
    (void)camera;
}

TEST_F(AreaSpell, AimingAtTheCasterItselfIgnoresTheMinimumRange) {
    ActorData& caster = Caster({2, 0, 3});
    auto& spell = Cast<AbilityMagicArealBullet>(caster, 26);
    // The distance from the caster to its own position is zero, well under the minimum range of 2,
    // so a spell that applied the minimum here could not aim at (2, 0, 3).
    spell.spawnProjectileAtOwnerPosition = true;
    spell.minRange = 2;
    spell.Activate();
    spell.Fire();
    EXPECT_LT(Vector3::Distance(spell.aimPoint, Vector3(2, 0, 3)), 0.05f);
    Bullet* bullet = spell.lastSpawnedBullet.TryGet();
    ASSERT_NE(bullet, nullptr);
    EXPECT_NEAR(bullet->transform()->position().y, 1, 0.05f) << "one above the ground";
}

TEST_F(AreaSpell, ANavMeshOnlySpellSnapsOnlyWhenTheMeshLiesBetweenHalfAUnitAndItsReach) {
    ActorData& caster = Caster({0, 0, 0});
    auto& spell = Cast<AbilityMagicArealBullet>(caster, 27);
    ASSERT_TRUE(spell.spawnOnNavMeshOnly);
    // The walkable floor ends at x = 10; beyond it lies a raised block the mesh does not cover.
    engine::NavMesh::Clear();
    RemoveFloor();
    // The box is 100 long around x = -40, so it ends at x = 10, and its top is at y = 0.
    Ground({-40, -0.5f, 0}, {100, 1, 60});
    Ground({30, 20, 0}, {40, 1, 60}, Quaternion::identity);
    engine::Physics::SyncTransforms();
    ASSERT_TRUE(engine::NavMesh::BuildFromPhysics({}));
    engine::NavMeshHit edge;
    ASSERT_TRUE(engine::NavMesh::SamplePosition({10, 0, 0}, edge, 5, engine::NavMesh::AllAreas));
    // The rim is measured from the built mesh, as a baked edge can stop short of the geometry's
    // edge at x = 10. The cases below are offsets from this value.
    const float rim = edge.position.x;
    struct Case {
        float beyond;
        bool snaps;
    };
    // 0.4 is under the half unit and counts as already on the mesh, 3 is pulled back to the rim,
    // and 6 is out of reach. In both refusals the aim point must stay where it was.
    for (const Case& c : {Case{0.4f, false}, Case{3, true}, Case{6, false}}) {
        SCOPED_TRACE(c.beyond);
        spell.aimPoint = Vector3(rim + c.beyond, 0, 0);
        EXPECT_EQ(spell.SnapToNavMesh(), c.snaps);
        EXPECT_NEAR(spell.aimPoint.x, c.snaps ? rim : rim + c.beyond, 0.1f);
    }
}

// ---- the barrier -------------------------------------------------------------------------------

class BarrierSpell : public SpellTest {};

TEST_F(BarrierSpell, ItIsDownAfterSetUpUpFromFireToResetAndAResetInPreparationKeepsItDown) {
    ActorData& caster = Caster({0, 0, 0});
    auto& spell = Cast<AbilityMagicBarrier>(caster, 28);
    engine::Collider& ward = *spell.barrierCollider;
    // The spell remembers the template's layer here, because the collider's own layer is
    // overwritten while the barrier is down.
    EXPECT_EQ(spell.barrierLayer, 17);
    EXPECT_EQ(ward.gameObject()->layer(), GameConstants::DISABLED_LAYER);
    EXPECT_FALSE(spell.barrierParticleSystem->isPlaying());

    spell.Activate();
    // Reset without a Fire before it: there is nothing to lower, and it must not put the collider
    // on its raised layer.
    spell.Reset();
    EXPECT_EQ(ward.gameObject()->layer(), GameConstants::DISABLED_LAYER) << "reset in preparation";
    // The second use shows that lowering the barrier did not replace the remembered layer 17 with
    // the disabled one.
    for (int use = 0; use < 2; ++use) {
        SCOPED_TRACE(use);
        spell.Activate();
        spell.BeginAction();
        // Activate and BeginAction leave it down; Fire is the step that raises it.
        EXPECT_FALSE(spell.BarrierUp());
        spell.Fire();
        EXPECT_EQ(ward.gameObject()->layer(), 17);
        EXPECT_TRUE(spell.barrierParticleSystem->isPlaying());
        spell.Reset();
        EXPECT_EQ(ward.gameObject()->layer(), GameConstants::DISABLED_LAYER);
        EXPECT_FALSE(spell.barrierParticleSystem->isPlaying());
    }
}

TEST_F(BarrierSpell, RaisedItStopsAnEnemysRayAndPassesItsTeams) {
    ActorData& caster = Caster({0, 0, 0}, 5, 1);
    auto& spell = Cast<AbilityMagicBarrier>(caster, 28);
    Frames(2);  // the barrier registers its team a frame after it wakes
    const Vector3 from(-6, 1, 0);
    engine::RaycastHit hit;
    // The ray runs 6 units from x = -6 to the caster's position at x = 0. Transforms are synced on
    // each call so the query sees the latest state, and hit is shared with the checks that follow.
    auto blocked = [&] {
        engine::Physics::SyncTransforms();
        return engine::Physics::Raycast(from, Vector3::right, hit, 6, GameConstants::WALLS_BARRIERS_LAYERS);
    };
    EXPECT_FALSE(blocked()) << "down, no query sees it";
    spell.Activate();
    spell.Fire();
    Frames(2);
    ASSERT_TRUE(blocked()) << "raised, an enemy's ray stops on it";
    EXPECT_EQ(hit.collider.TryGet(), spell.barrierCollider.TryGet());
    EXPECT_TRUE(Barrier::IsTeamBarrier(hit.collider.TryGet(), caster.teamId));
    {
        // The scope object makes the queries inside these braces count as shots of that team, and
        // the effect ends with the block. That is why each team has a block of its own.
        BarrierScope own(caster.teamId);
        EXPECT_FALSE(blocked()) << "its team's shots pass";
    }
    {
        BarrierScope enemy(caster.teamId + 1);
        EXPECT_TRUE(blocked());
    }
    spell.Reset();
    EXPECT_FALSE(blocked());
}

// ---- hand-aimed projectiles ------------------------------------------------------------------

class HandAimed : public SpellTest {};

TEST_F(HandAimed, TheDirectionMarkerStandsFiveOutOnFlatGroundAtAnyPitchAndAWallMovesTheSpawn) {
    ActorData& caster = Caster({0, 0, 0});
    PlayerSpawner::SetLocalPlayer(&caster);
    auto& spell = Cast<AbilityMagicProjectileManualAimDirection>(caster, 29);
    ASSERT_FLOAT_EQ(spell.aimEffectDistance, 5);
    GameCamera& camera = Camera({0, 2, -1}, 0, 0);
    // Looking up, level or down must not change the distance: the marker stays 5 out along the
    // ground, unlike a point found by following the camera's ray.
    for (float pitch : {-40.0f, 0.0f, 15.0f, 30.0f}) {
        SCOPED_TRACE(pitch);
        Pose(camera, {0, 2, -1}, 0, pitch);
        spell.UpdateAim();
        EXPECT_NEAR(Flat(spell.aimPoint, caster.transform()->position()), 5, 0.05f);
        EXPECT_NEAR(spell.aimPoint.y, 0, 0.05f);
        EXPECT_GT(spell.aimPoint.z, 4.9f);
    }

    // A wall between the body's centre and the spawn point: the spawn moves to it and tilts.
    Wall({0, 1.5f, 3}, {4, 3, 0.5f});
    engine::Physics::SyncTransforms();
    // The tilt is optional, so it is switched on before Fire for the rotation check below.
    spell.applyTerrainNormalToProjectile = true;
    spell.Activate();
    spell.Fire();
    EXPECT_NEAR(spell.aimPoint.z, 2.75f, 0.05f);
    const Vector3 up = spell.projectileRotation * Vector3::up;
    EXPECT_LT(Vector3::Angle(up, Vector3::back), 1.0f) << "its up axis along the wall's normal";
}

TEST_F(HandAimed, AProbeThatMissesLeavesTheMarkerAtTheProbePointUpright) {
    ActorData& caster = Caster({0, 0, 0});
    PlayerSpawner::SetLocalPlayer(&caster);
    auto& spell = Cast<AbilityMagicProjectileManualAimDirection>(caster, 29);
    // No floor ahead of the caster: only a pad under it.
    RemoveFloor();
    // The pad reaches only one unit from the caster, so the probe 5 ahead finds no ground. The
    // marker then keeps the caster's height and has no surface to tilt to.
    Ground({0, -0.5f, 0}, {2, 1, 2});
    engine::Physics::SyncTransforms();
    spell.UpdateAim();
    EXPECT_NEAR(spell.aimPoint.z, 5, 0.05f);
    EXPECT_NEAR(spell.aimPoint.y, caster.transform()->position().y, 0.05f);
    EXPECT_LT(Quaternion::Angle(spell.surfaceTiltRotation, Quaternion::identity), 0.01f);
}

TEST_F(HandAimed, TheArcEndsJustPastTheFirstSurfaceOrRunsItsFullCount) {
    ActorData& caster = Caster({0, 0, 0});
    PlayerSpawner::SetLocalPlayer(&caster);
    auto& spell = Cast<AbilityMagicProjectileManualAimLine>(caster, 30);
    spell.SetWeaponAiming(true);
    spell.projectileSpeed = 10;
    spell.projectileGravity = Vector3(0, -9.81f, 0);
    // Fixing the spawn point at 1.5 above the floor makes the arc independent of the character's
    // pose.
    spell.projectileSpawnPoint->SetPositionAndRotation({0, 1.5f, 0}, Quaternion::identity);
    spell.UpdateAim();
    ASSERT_GT(spell.pointCount, 1);
    // Fewer points than the maximum shows that the floor cut the arc short, not that the points
    // ran out.
    ASSERT_LT(spell.pointCount, spell.maxPointCount);
    // Only the first pointCount entries belong to the current arc, so the last one is at
    // pointCount - 1 and not at the end of the buffer.
    const Vector3 last = spell.linePoints[size_t(spell.pointCount - 1)];
    EXPECT_NEAR(spell.aimPoint.y, 0, 0.01f) << "the marker on the floor";
    // The marker sits on the surface while the line's last point lies 0.6 further on, which puts
    // it below the floor.
    EXPECT_NEAR(Vector3::Distance(last, spell.aimPoint), 0.6f, 0.01f);
    EXPECT_LT(last.y, 0);

    // Nothing under the arc: the full count, the marker at its end, upright.
    RemoveFloor();
    spell.UpdateAim();
    EXPECT_EQ(spell.pointCount, spell.maxPointCount);
    // Compared exactly, since without a hit the marker takes the last point itself and not a
    // computed neighbour of it.
    EXPECT_EQ(spell.aimPoint, spell.linePoints[size_t(spell.maxPointCount - 1)]);
    EXPECT_LT(Quaternion::Angle(spell.markerTargetRotation, Quaternion::Euler(0, 0, 0)), 0.01f);
}

TEST_F(HandAimed, APointCountBelowOneIsRaisedToOneAndRefusedAtLoad) {
    ActorData& caster = Caster({0, 0, 0});
    PlayerSpawner::SetLocalPlayer(&caster);
    auto& spell = Cast<AbilityMagicProjectileManualAimLine>(caster, 30);
    for (int count : {0, -3}) {
        SCOPED_TRACE(count);
        spell.maxPointCount = count;
        // Asked before Initialize, which raises the field to 1 and so removes the very problem
        // being checked.
        EXPECT_NE(spell.ConfigProblem().find("maxPointCount"), std::string::npos);
        ComponentFinder& finder = *caster.components;
        spell.Initialize(30, finder, &ItemOf(30));
        EXPECT_EQ(spell.maxPointCount, 1);
        // The buffer is sized from the corrected count; sizing it from 0 or -3 would leave no
        // valid entry.
        EXPECT_EQ(spell.linePoints.size(), 1u);
        spell.UpdateAim();  // writes nothing past its one point
        // One point makes no segment, so the aim reports no points even though the buffer holds
        // one.
        EXPECT_EQ(spell.pointCount, 0);
    }
}

// ---- the stream --------------------------------------------------------------------------------

class StreamSpell : public SpellTest {};

TEST_F(StreamSpell, OffAfterSetUpOnWithThisUsesDamageAndNoTargetAndResetEndsAimThenStream) {
    ActorData& caster = Caster({0, 0, 0});
    auto& spell = Cast<AbilityMagicStream>(caster, 32);
    BulletStream& stream = *spell.stream;
    EXPECT_FALSE(stream.streamActive);
    // Even the mode that always assigns a target must leave the stream's target at -1.
    spell.assignTargetActorIdMode = TargetActorIdMode::Always;
    // The damaging use comes first, so the second also shows that its damage is not left over: the
    // stream must go back to 0.
    for (bool applyDamage : {true, false}) {
        SCOPED_TRACE(applyDamage);
        spell.applyDamage = applyDamage;
        spell.Activate();
        spell.BeginAction();
        spell.Fire();
        EXPECT_TRUE(stream.streamActive);
        EXPECT_FLOAT_EQ(stream.damage, applyDamage ? spell.ComputePower() : 0.0f) << "this use's damage";
        EXPECT_EQ(stream.targetActorId, -1);
        spell.Reset();
        EXPECT_FALSE(stream.streamActive);
        EXPECT_FALSE(caster.components->weaponsManager->IsAimOverride());
    }
    // Without this the two uses could both expect 0 and the damage check would prove nothing.
    EXPECT_GT(spell.ComputePower(), 0);
}

// The beam leaves beside the caster's hand: held along the caster's heading it ran past a target
// straight ahead and over one on a ledge. It turns to the aim only within a cone of the heading.
TEST_F(StreamSpell, TheFrostRayPointsAtWhatTheCasterAimsAtWithinItsConeAndChillsIt) {
    struct Case {
        const char* what;
        Vector3 at;
        bool aimed;
    };
    // Seen from the caster, the third target is about 20 degrees to the side (2.5 over 7) and the
    // last about 63 (8 over 4). The cone's edge lies somewhere between them.
    const Case cases[] = {{"straight ahead", {0, 0, 8}, true},
                          {"on a ledge", {0, 1.5f, 8}, true},
                          {"below, off to the side", {-2.5f, -1.2f, 7}, true},
                          {"far off to the side", {-8, 0, 4}, false}};
    int player = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The box is centred at half its height, so for 1.5 it stands on the floor with its top at
        // 1.5, under the enemy's feet.
        if (c.at.y > 0) Ground({c.at.x, c.at.y / 2, c.at.z}, {2, c.at.y, 2});
        // A target below is made by raising the caster: for -1.2 the caster stands on a block 1.2
        // high and the enemy on the floor at 0.
        if (c.at.y < 0) Ground({0, -c.at.y / 2, 0}, {2, -c.at.y, 2});
        ActorData& caster = Caster({0, std::max(-c.at.y, 0.0f), 0}, player++, 1);
        ActorData& enemy = Caster({c.at.x, std::max(c.at.y, 0.0f), c.at.z}, player++, 2);
        engine::Physics::SyncTransforms();
        caster.actor->GetCurrentController()->SetTarget(enemy);
        auto& spell = Cast<AbilityMagicStream>(caster, 37);
        const engine::Transform& beam = *spell.stream->transform();
        spell.Activate();
        spell.BeginAction();
        spell.Fire();
        const Vector3 heading = spell.transform()->forward();
        if (c.aimed) {
            // Measured from the beam's own origin, not the caster's, to a point one unit above the
            // enemy's feet. The beam starts to one side, so the two directions differ.
            const Vector3 toEnemy = enemy.transform()->position() + Vector3(0, 1, 0) - beam.position();
            EXPECT_LT(Vector3::Angle(beam.forward(), toEnemy), 8);
            // Damage and chill come from the running stream, so the world is stepped 30 times
            // before they are checked.
            for (int i = 0; i < 30; ++i) engine::Runtime::Step(kDt);
            EXPECT_LT(enemy.GetHealth(), enemy.GetHealthMax());
            EXPECT_NE(enemy.effectsManager->FindEffect(21), nullptr) << "chilled";
        } else {
            EXPECT_LT(Vector3::Angle(beam.forward(), heading), 0.5f);
        }
        spell.Reset();
        engine::DestroyImmediate(caster.actor->gameObject());
        engine::DestroyImmediate(enemy.actor->gameObject());
    }
}

// ---- stationary effects -------------------------------------------------------------------------

class StationarySpell : public SpellTest {
protected:
    static bool Has(ActorData& a, int effect) { return a.effectsManager->FindEffect(effect) != nullptr; }
};

// Each switch is tried alone and then all together, so a switch that also served another group
// would fail one of the first three cases.
TEST_F(StationarySpell, TheThreeSwitchesChooseWhoIsServed) {
    struct Case {
        bool me, allies, enemies;
    };
    int group = 0;
    for (const Case& c : {Case{true, false, false}, Case{false, true, false}, Case{false, false, true},
                          Case{true, true, true}}) {
        // Reads as three digits in a failure: 100 is the caster alone, 111 is everyone.
        SCOPED_TRACE(c.me * 100 + c.allies * 10 + c.enemies);
        // Each case its own three actors, far from the others.
        const float x = 30.0f * group++;
        ActorData& caster = Caster({x, 0, 0}, 5 + 10 * group, 1);
        ActorData& ally = Caster({x + 2, 0, 0}, 6 + 10 * group, 1);
        ActorData& enemy = Caster({x - 2, 0, 0}, 7 + 10 * group, 2);
        auto& spell = Cast<AbilityMagicStationaryEffect>(caster, 33);  // mana over time, not synced
        spell.maxRange = 4;
        spell.applyEffectToMe = c.me;
        spell.applyEffectToAllies = c.allies;
        spell.applyEffectToEnemies = c.enemies;
        engine::Physics::SyncTransforms();
        spell.Activate();
        spell.Fire();
        ASSERT_FALSE(spell.targetEffects.empty());
        // The effect number comes from the spell's own list, so the test follows the item data.
        // The list must be checked first, as front() on an empty vector is undefined.
        const int effect = spell.targetEffects.front().actorEffectData;
        EXPECT_EQ(Has(caster, effect), c.me);
        EXPECT_EQ(Has(ally, effect), c.allies);
        EXPECT_EQ(Has(enemy, effect), c.enemies);
        spell.Reset();
    }
}

TEST_F(StationarySpell, ExactlyTheMinimumRangeIsServedNearerIsNot) {
    for (float slack : {0.0f, 0.01f}) {
        SCOPED_TRACE(slack);
        const float x = slack > 0 ? 30 : 0;
        ActorData& caster = Caster({x, 0, 0}, 5 + int(x), 1);
        ActorData& ally = Caster({x, 0, 3}, 6 + int(x), 1);
        auto& spell = Cast<AbilityMagicStationaryEffect>(caster, 33);
        spell.maxRange = 4;
        spell.applyEffectToAllies = true;
        // The range is measured to the ally's edge, not its centre, so its radius is taken off.
        // The value is computed from live positions because the first case needs exact equality.
        const float at = Vector3::Distance(ally.transform()->position(), caster.transform()->position()) -
                         ally.colliderRadius;
        // With a slack of 0 the ally is exactly at the minimum and is served; 0.01 more puts it
        // just inside the minimum and it is left out.
        spell.minRange = at + slack;
        engine::Physics::SyncTransforms();
        spell.Activate();
        spell.Fire();
        EXPECT_EQ(Has(ally, spell.targetEffects.front().actorEffectData), slack == 0);
        spell.Reset();
    }
}

// Handing out an effect may query the shared collider buffer again (an instant damage that knocks a
// bot down sets it looking for a reviver): every enemy the cast found is served, none it did not.
TEST_F(StationarySpell, EveryActorFoundIsServedWhateverAHandOffQueriesMeanwhile) {
    struct Refill {
        void On(int, int, int, float) {
            // Overwrites the shared buffer with the actors around x = 40 in the middle of the
            // spell's hand-out. A spell still reading that buffer would go on to serve them and
            // miss the ones near the caster.
            engine::Physics::OverlapSphereNonAlloc({40, 1, 0}, 3, GameUtils::colliderBuffer,
                                                   GameConstants::ACTORS_LAYERS);
        }
    } refill;
    ActorData& caster = Caster({0, 0, 0}, 5, 1);
    std::vector<ActorData*> inside, outside;
    for (int i = 0; i < 4; ++i) {
        // Angles of 0, 1.5, 3 and 4.5 radians spread four enemies on a circle of radius 2.5,
        // inside the range of 4.
        const float turn = 1.5f * static_cast<float>(i);
        inside.push_back(&Caster({2.5f * std::cos(turn), 0, 2.5f * std::sin(turn)}, 10 + i, 2));
        outside.push_back(&Caster({40 + static_cast<float>(i), 0, 0}, 20 + i, 2));
    }
    auto& spell = Cast<AbilityMagicStationaryEffect>(caster, 22);
    spell.maxRange = 4;
    spell.applyEffectToEnemies = true;
    // The frost nova's freeze made an instant damage (effect 10) for this test, put back after.
    struct DamagingNova {
        // The item data is shared beyond this test, hence the copy and the restore. The copy is a
        // member initialised before the constructor body replaces the list, and the destructor
        // puts it back on any return from the test.
        std::vector<ActorEffectActivator>& activators =
            const_cast<ItemDataAbility&>(ItemOf(22)).actorEffectActivators;
        const std::vector<ActorEffectActivator> kept = activators;
        DamagingNova() { activators = {ActorEffectActivator{10, 0, 5, 0, 0, 0}}; }
        ~DamagingNova() { activators = kept; }
    } nova;
    engine::Physics::SyncTransforms();
    spell.Activate();
    std::vector<float> before;
    // Inside actors are stored first, then outside ones, so outside actor 0 is at index 4. The
    // checks below rely on this order.
    for (ActorData* a : inside) before.push_back(a->GetHealth());
    for (ActorData* a : outside) before.push_back(a->GetHealth());
    EventsManager::AddActorDamagedListener({&refill, &Refill::On});
    spell.Fire();
    Frames(2);
    // The listener points at a local object, so it has to be removed before the test returns, with
    // the same pair it was added with.
    EventsManager::RemoveActorDamagedListener({&refill, &Refill::On});
    for (std::size_t i = 0; i < inside.size(); ++i)
        EXPECT_LT(inside[i]->GetHealth(), before[i]) << "inside " << i;
    for (std::size_t i = 0; i < outside.size(); ++i)
        EXPECT_EQ(outside[i]->GetHealth(), before[inside.size() + i]) << "outside " << i;
}

TEST_F(StationarySpell, ThirteenActorsInTheSphereGiveTwelveExamined) {
    ActorData& caster = Caster({0, 0, 0}, 5, 1);
    // Twelve allies and the caster make thirteen. Steps of 0.52 radians end at 5.72, short of a
    // full turn of about 6.28, so the last does not land on the first.
    for (int i = 0; i < 12; ++i)
        Caster({2.5f * std::cos(float(i) * 0.52f), 0, 2.5f * std::sin(float(i) * 0.52f)}, 10 + i, 1);
    auto& spell = Cast<AbilityMagicStationaryEffect>(caster, 33);
    spell.maxRange = 4;
    spell.applyEffectToAllies = true;
    engine::Physics::SyncTransforms();
    spell.Activate();
    spell.Fire();
    // The count stops at twelve, so one actor goes unexamined. Which one is not checked, since an
    // overlap query promises no order.
    EXPECT_EQ(spell.examinedColliders, 12);
}

TEST_F(StationarySpell, ASyncedEffectGoesOnlyWhereItsReceiverIsSimulated) {
    struct Case {
        bool casterMine, allyMine;
    };
    int group = 0;
    // The mixed cases matter most: they show that each receiver's own isMine decides. With the
    // caster simulated here and the ally not, the caster gets the effect and the ally does not,
    // and the reverse holds when they swap.
    for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(c.casterMine * 10 + c.allyMine);
        const float x = 30.0f * group++;
        ActorData& caster = Caster({x, 0, 0}, 5 + 10 * group, 1);
        ActorData& ally = Caster({x + 2, 0, 0}, 6 + 10 * group, 1);
        auto& spell = Cast<AbilityMagicStationaryEffect>(caster, 23);  // healing over time, synced
        spell.applyEffectToMe = true;
        spell.applyEffectToAllies = true;
        // Set before Activate and Fire, so the flags are in place when the effect is handed out.
        caster.isMine = c.casterMine;
        ally.isMine = c.allyMine;
        engine::Physics::SyncTransforms();
        spell.Activate();
        spell.Fire();
        ASSERT_FALSE(spell.targetEffects.empty());
        const int effect = spell.targetEffects.front().actorEffectData;
        EXPECT_EQ(Has(caster, effect), c.casterMine);
        EXPECT_EQ(Has(ally, effect), c.allyMine);
        spell.Reset();
    }
}

TEST_F(StationarySpell, AResetInPreparationHidesTheMarker) {
    ActorData& caster = Caster({0, 0, 0});
    PlayerSpawner::SetLocalPlayer(&caster);
    auto& spell = Cast<AbilityMagicStationaryEffect>(caster, 33);
    // The template is given before Activate, which is the step that creates the marker.
    spell.aimingEffectTemplate = engine::Resources::LoadOrThrow("AbilityAimingMarker");
    spell.Activate();
    engine::Transform* marker = spell.aimingEffect.TryGet();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->gameObject()->activeSelf());
    spell.Reset();
    // Reset deactivates the marker and does not destroy it, so the pointer taken above is still
    // usable here.
    EXPECT_FALSE(marker->gameObject()->activeSelf());
}

}  // namespace
}  // namespace spelltest
