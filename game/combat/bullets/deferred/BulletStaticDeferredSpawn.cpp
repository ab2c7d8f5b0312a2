/*
 * Creates one object when the warm-up ends. CacheComponents fixes the spawn mode from the template
 * and the agent, ApplySpawnTimeOffset saves the active time for the child, and DeferredAction
 * creates the object by mode. A local child is made on each client that runs the action, a
 * networked one only by the owner's client.
 */
#include "game/combat/bullets/deferred/BulletStaticDeferredSpawn.h"

#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/bullets/deferred/TemplateBullet.h"
#include "game/combat/weapons/ProjectileSpawnData.h"
#include "platform/engine/Fields.h"
#include "platform/engine/nav/NavMesh.h"

namespace VDR {

namespace {
constexpr float kNavMeshSearch = 5;
constexpr float kNavMeshSnap = 1;
}  // namespace

std::string BulletStaticDeferredSpawn::ConfigProblem() const {
    if (std::string problem = BulletStaticDeferred::ConfigProblem(); !problem.empty()) return problem;
    // DeferredAction uses spawnPoint without a check, so it is required as soon as there is
    // something to spawn.
    if (objectToSpawn && !spawnPoint) return "BulletStaticDeferredSpawn.spawnPoint is not set";
    return {};
}

void BulletStaticDeferredSpawn::CacheComponents() {
    BulletStaticDeferred::CacheComponents();
    spawnMode = ChooseSpawnMode();
}

// A networked bullet needs an agent on both sides: if the spawner has none, a bullet template
// falls back to LocalBullet even when it carries its own agent. A template with no bullet and no
// agent becomes a NetworkObject.
BulletStaticDeferredSpawn::SpawnMode BulletStaticDeferredSpawn::ChooseSpawnMode() const {
    if (!objectToSpawn) return SpawnMode::Nothing;
    const TemplateBullet& t = TemplateBullet::Of(objectToSpawn);
    if (networkAgent && t.hasNetworkAgent) return SpawnMode::NetworkBullet;
    return t.hasBullet ? SpawnMode::LocalBullet : SpawnMode::NetworkObject;
}

void BulletStaticDeferredSpawn::ApplySpawnTimeOffset(float elapsed, float activeTime) {
    BulletStaticDeferred::ApplySpawnTimeOffset(elapsed, activeTime);
    // The child gets the time it was launched with; the spawner acts as its warm-up ends.
    childActiveTime = activeTime;
    // Comes after the base call so that the zero stands. A launch with activeTime 8 gives the
    // child 8 and leaves the spawner 0.
    activeTimeLeft = 0;
}

std::int32_t BulletStaticDeferredSpawn::OwnerLevel() const {
    const BulletNetworkAgent* agent = networkAgent.TryGet();
    return agent ? agent->ownerLevel : 0;
}

engine::Vector3 BulletStaticDeferredSpawn::BotPosition() const {
    const Vector3 at = spawnPoint->position();
    if (!spawnOnNavMeshOnly) return at;
    engine::NavMeshHit hit;
    // A mesh point 3 away replaces the spawn point; one 0.6 away does not, and with none within 5
    // the spawn point is kept.
    if (engine::NavMesh::SamplePosition(at, hit, kNavMeshSearch, engine::NavMesh::AllAreas) &&
        Vector3::Distance(hit.position, at) > kNavMeshSnap)
        return hit.position;
    return at;
}

net::ValueArray BulletStaticDeferredSpawn::BotSpawnData() const {
    // No name: the actor record reads it as text, so empty text.
    return {net::Value(true),
            net::Value(std::string()),
            net::Value(ProjectileSpawnData::SaturateByte(OwnerLevel())),
            net::Value(std::uint8_t(0)),
            net::Value(std::int32_t(ownerPlayerId)),
            net::Value(std::int32_t(teamId)),
            net::Value(kSummonedBotRole)};
}

net::ValueArray BulletStaticDeferredSpawn::BulletSpawnData() const {
    return ShotSpawnData(OwnerLevel(), childActiveTime).Write();
}

void BulletStaticDeferredSpawn::DeferredAction() {
    BulletStaticDeferred::DeferredAction();
    if (spawnMode == SpawnMode::Nothing) return;
    // Handled before the ownership test, because a local child is not sent to other clients and
    // each has to make its own.
    if (spawnMode == SpawnMode::LocalBullet) {
        SpawnChildBullet(objectToSpawn, spawnPoint->position(), spawnPoint->rotation(), effectiveDamage,
                         force);
        return;
    }
    // The networked modes create through the spawner's own agent, on its owner's client only; a
    // spawner without one creates nothing.
    BulletNetworkAgent* agent = networkAgent.TryGet();
    if (!agent || !agent->IsOwner()) return;
    // Only the bot's position may move to the navigation mesh; a networked bullet starts exactly
    // at spawnPoint.
    if (spawnMode == SpawnMode::NetworkObject)
        agent->NetworkInstantiate(objectToSpawn->name(), BotPosition(), spawnPoint->rotation(),
                                  BotSpawnData());
    else
        agent->NetworkInstantiate(objectToSpawn->name(), spawnPoint->position(), spawnPoint->rotation(),
                                  BulletSpawnData());
}

VDR_DERIVED_COMPONENT(BulletStaticDeferredSpawn, BulletStaticDeferred, objectToSpawn, spawnPoint,
                      spawnOnNavMeshOnly);

}  // namespace VDR
