/*
 * Fires one bullet at the point the area aim has settled. The base Fire must run first, because it
 * fills aimPoint and projectileRotation; the optional snap then corrects both, and only after that
 * is the height offset added. The template's network flag, read once in Initialize, picks the
 * route on both sides: the owner either spawns a networked bullet or spawns a local one and sends
 * its pose, and OnRemoteSpawn accepts only the second kind.
 */
#include "game/combat/abilities/spells/AbilityMagicArealBullet.h"

#include "game/combat/abilities/AbilityNetwork.h"
#include "game/combat/abilities/spells/SpellAim.h"
#include "game/combat/bullets/deferred/TemplateBullet.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/nav/NavMesh.h"

namespace VDR {

using engine::Vector3;

void AbilityMagicArealBullet::Initialize(int id, ComponentFinder& finder, const ItemDataAbility* item) {
    AbilityMagicAreal::Initialize(id, finder, item);
    projectileIsNetworked = TemplateBullet::Of(projectilePrefab).hasNetworkAgent;
}

void AbilityMagicArealBullet::SetWeaponAiming(bool on) {
    ActorWeaponsManager* weapons = weaponsManager.TryGet();
    if (!weapons) return;
    const TemplateBullet& b = TemplateBullet::Of(projectilePrefab);
    // Gravity is handed over as a downward vector: a factor of 2 gives (0, -19.62, 0).
    weapons->SetAiming(on, overrideActiveWeaponAimingSettings, maxRange, b.speed,
                       Vector3(0, -1, 0) * (b.gravityFactor * 9.81f));
}

bool AbilityMagicArealBullet::SnapToNavMesh() {
    engine::NavMeshHit hit;
    if (!engine::NavMesh::SamplePosition(aimPoint, hit, kNavMeshReach, engine::NavMesh::AllAreas))
        return false;
    // A mesh point 0.3 away leaves the aim alone, while one 3 away replaces it.
    if (!(Vector3::Distance(hit.position, aimPoint) > kNavMeshSnapBeyond)) return false;
    aimPoint = hit.position;
    // The slope at the new point can differ from the old one, so the tilt and the rotations built
    // on it are made again.
    const engine::Quaternion tilt = spellaim::TiltOnto(hit.normal);
    aimYawRotation = spellaim::Yaw(Heading());
    markerTargetRotation = tilt * aimYawRotation;
    SetProjectileRotation();
    return true;
}

void AbilityMagicArealBullet::Fire() {
    AbilityMagicAreal::Fire();
    if (!IsLocallyOwned()) return;
    if (spawnOnNavMeshOnly) SnapToNavMesh();
    const Vector3 at = aimPoint + Vector3::up * spawnHeightOffset;
    if (projectileIsNetworked) {
        lastSpawnedObject =
            SpawnNetworkBullet(projectilePrefab, at, projectileRotation, spawnedObjectLifetime, -1);
        // No spawn message follows, as it would only be dropped by the other clients.
        return;
    }
    SpawnLocalBullet(projectilePrefab, 0, at, projectileRotation, spawnedObjectLifetime, -1);
    // Always the full message: the short form carries no pose, so a spawn at the origin would
    // reach no copy.
    abilitynet::SendSpawn(*this, at, projectileRotation, -1);
}

void AbilityMagicArealBullet::OnRemoteSpawn(float lag, const engine::Quaternion& rotation,
                                            const Vector3& position, int targetActorId) {
    AbilityMagicAreal::OnRemoteSpawn(lag, rotation, position, targetActorId);
    if (projectileIsNetworked) {
        DropReplay("for a networked bullet, which its record brings");
        return;
    }
    // The pose comes from the message; this copy's own aimPoint plays no part.
    if (!AcceptReplay(position, lag, FlightTime(projectilePrefab, spawnedObjectLifetime))) return;
    // The bullet never takes a target from this spell.
    SpawnLocalBullet(projectilePrefab, lag, position, rotation, spawnedObjectLifetime, -1);
}

std::string AbilityMagicArealBullet::ConfigProblem() const {
    if (std::string p = AbilityMagicAreal::ConfigProblem(); !p.empty()) return p;
    return BulletTemplateProblem("projectilePrefab", projectilePrefab);
}

VDR_DERIVED_COMPONENT(AbilityMagicArealBullet, AbilityMagicAreal, projectilePrefab, spawnOnNavMeshOnly);

}  // namespace VDR
