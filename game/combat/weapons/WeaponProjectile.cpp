/*
 * Turns a consumed shot into projectiles in one of three ways: a networked projectile created by
 * the owner, a volley the owner spawns and announces, or a volley each client spawns for itself.
 * InitTransform settles which one applies by looking into the projectile template, so it has to
 * run before the first shot. Both kinds of volley, and those arriving through
 * SpawnNetworkProjectile, are built in SpawnProjectiles, which finishes with camera shake, sound
 * and muzzle particles.
 */
#include "game/combat/weapons/WeaponProjectile.h"

#include <algorithm>
#include <cmath>

#include "game/actor/Actor.h"
#include "game/actor/ActorControllerAi.h"
#include "game/actor/ActorData.h"
#include "game/actor/ActorNetworkLink.h"
#include "game/combat/bullets/Bullet.h"
#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/weapons/WeaponEffectsManager.h"
#include "game/combat/weapons/WeaponTypesContainer.h"
#include "game/core/MatchCamera.h"
#include "game/core/ObjectPoolExtensions.h"
#include "game/data/ItemDataWeapon.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

namespace {
constexpr float kGravity = 9.81f;
constexpr std::uint8_t kWeaponSource = 13;
}  // namespace

engine::Vector3 WeaponProjectile::SpawnPosition() const {
    const engine::Transform* p = projectileSpawnPoint.TryGet();
    return p ? p->position() : transform()->position();
}

engine::Quaternion WeaponProjectile::SpawnRotation() const {
    const engine::Transform* p = projectileSpawnPoint.TryGet();
    return p ? p->rotation() : transform()->rotation();
}

// Only an owner steered by an ActorControllerAi with an aim point has its shot turned; others fire
// along the spawn point. Keeping the spawn point's up vector also keeps the volley's fan from
// rolling.
engine::Quaternion WeaponProjectile::ShotRotation() const {
    const engine::Quaternion rest = SpawnRotation();
    const ActorData* d = actorData.TryGet();
    const Actor* a = d ? d->actor.TryGet() : nullptr;
    const auto* ai = a ? dynamic_cast<const ActorControllerAi*>(a->GetCurrentController()) : nullptr;
    engine::Vector3 aim;
    if (!ai || !ai->GetShotAimPoint(aim)) return rest;
    const engine::Vector3 direction = TurnedToAim(rest * engine::Vector3::forward, SpawnPosition(), aim);
    return engine::Quaternion::LookRotation(direction, rest * engine::Vector3::up);
}

void WeaponProjectile::PreparePools() {
    Weapon::PreparePools();
    if (projectilePrefab) ObjectPoolExtensions::CreatePool(PoolTemplate(projectilePrefab), 0);
    // A volley's list is kept across shots; an ability may ask a larger volley than the weapon's.
    volleyBullets_.reserve(static_cast<size_t>(std::max(projectilesAmountToSpawn, kVolleyReserved)));
    // The shot's copy of the on-hit effects has the bullets' room.
    shotEffects_.reserve(Bullet::kEffectsReserved);
}

void WeaponProjectile::InitTransform() {
    Weapon::InitTransform();
    // Relies on the base call having set syncShots. Unsynced shots are run by each client, so an
    // announced volley would come on top of the local one.
    if (!syncShots) sendProjectileSpawn = false;
    networkedProjectile_ = false;
    if (projectilePrefab) {
        // Read the template's flight settings from a throwaway copy: the template is data only.
        engine::GameObject* probe = engine::Instantiate(*projectilePrefab);
        if (const Bullet* b = probe->GetComponent<Bullet>()) {
            projectileSpeed = b->speed;
            // A gravity factor of 0.5 gives a downward pull of 4.905.
            projectileGravity = engine::Vector3::down * (b->gravityFactor * kGravity);
        } else {
            WeaponTypesContainer::ReportBadInput("weapon " + std::to_string(weaponId) +
                                                 ": projectile template has no Bullet");
        }
        networkedProjectile_ = probe->GetComponent<BulletNetworkAgent>() != nullptr;
        engine::DestroyImmediate(probe);
    }
    // The field may be 0, but SpawnProjectiles divides by this number, so it is raised to at least
    // 1.
    projectilesAmountToSpawn = std::max(projectilesAmountToSpawn, 1);
    if (muzzleEffectPrefab) {
        engine::Transform* at = projectileSpawnPoint.TryGet();
        if (!at) at = transform();
        if (engine::GameObject* muzzle = ObjectPoolExtensions::Spawn(PoolTemplate(muzzleEffectPrefab), at)) {
            muzzle->transform()->SetLocalPosition(engine::Vector3::zero);
            muzzle->transform()->SetLocalRotation(engine::Quaternion::identity);
            // The muzzle's particles replace the template's, and OnProjectilesSpawned plays them
            // with each volley.
            if (auto* ps = muzzle->GetComponent<engine::ParticleSystem>()) weaponParticleSystem = ps;
        }
    }
}

void WeaponProjectile::ConsumeShot() {
    Weapon::ConsumeShot();
    const bool mine = OwnerIsMine();
    if (networkedProjectile_) {
        // A networked projectile is its owner's to create, once for every client: a copy's own
        // shot would add a second, unsynchronised one.
        if (mine) InstantiateNetworkProjectile();
        return;
    }
    // Copies stop here, as the owner announces the volley. The owner goes on to spawn its own
    // below, even without a network link; with this way off, every client gets there.
    if (sendProjectileSpawn && syncShots) {
        if (!mine) return;
        if (ActorNetworkLink* a = networkAgent.TryGet())
            a->SendProjectileSpawn(false, weaponId, SpawnPosition(), ShotRotation(), -1);
    }
    SpawnProjectiles(0, SpawnPosition(), ShotRotation(), -1, 0, 0, 1);
}

float WeaponProjectile::MaxFlightTime() const {
    // A capped range of 100 at speed 50 gives 2 seconds. Speed 0 gives 0 instead of a division by
    // zero.
    return projectileSpeed > 0 ? std::min(fireRange, Bullet::kMaxRange) / projectileSpeed : 0;
}

void WeaponProjectile::SpawnNetworkProjectile(float elapsed, const engine::Vector3& position,
                                              const engine::Quaternion& rotation, int targetActorId) {
    Weapon::SpawnNetworkProjectile(elapsed, position, rotation, targetActorId);
    // Clamping would let NaN through, so it is replaced first. With a flight time of 2 seconds, a
    // message 5 seconds late then starts its bullets at 2.
    if (!std::isfinite(elapsed)) elapsed = 0;
    SpawnProjectiles(std::clamp(elapsed, 0.0f, MaxFlightTime()), position, rotation, targetActorId, 0, 0, 1);
}

void WeaponProjectile::SpawnProjectiles(float elapsed, const engine::Vector3& position,
                                        const engine::Quaternion& rotation, int targetActorId, int count,
                                        float arcAngle, float coefficient) {
    if (!projectilePrefab) return;
    // A count below 1 or an angle of 0 or less falls back to the weapon's own values.
    volleySize_ = count >= 1 ? count : projectilesAmountToSpawn;
    volleyArcAngle_ = arcAngle > 0 ? arcAngle : projectilesArkAngle;
    // The volley shares one shot's damage and stop force: 80 damage over 8 projectiles at
    // coefficient 1 is 10 each.
    projectileShare_ = (coefficient > 0 ? coefficient : 1) / static_cast<float>(volleySize_);
    const ActorData* d = actorData.TryGet();
    volleyBullets_.clear();
    bool spawnFailed = false;
    for (int i = 0; i < volleySize_; ++i) {
        engine::Quaternion r = rotation;
        // One projectile has no fan to sit in: it flies straight (the formula would divide 0 by 0).
        if (volleyArcAngle_ > 0 && volleySize_ > 1) {
            // Runs from -0.5 to 0.5, which centres the fan on the shot: 5 projectiles over 40
            // degrees fly at -20, -10, 0, 10 and 20.
            const float t = static_cast<float>(i) / static_cast<float>(volleySize_ - 1) - 0.5f;
            r = rotation * engine::Quaternion::Euler(0, t * volleyArcAngle_, 0);
        }
        engine::GameObject* go = ObjectPoolExtensions::Spawn(PoolTemplate(projectilePrefab), position, r);
        if (!go) {
            spawnFailed = true;
            // Bullets already placed still fly and give their warning, but the volley's shake,
            // sound and particles are left out.
            break;
        }
        spawnedProjectile_ = go;
        Bullet* b = go->GetComponent<Bullet>();
        spawnedBullet_ = b;
        if (!b) continue;
        b->ApplySpawnTimeOffset(elapsed, 0);
        // Must be set before Setup, or the bullet could warn before the rest of the volley is
        // placed.
        b->holdLaunchWarning = true;
        volleyBullets_.emplace_back(b);
        // Comes before the activators and the bullet's Setup, since both read effectiveDamage.
        UpdateDamage();
        // Each bullet copies this shot's activators; ours are refilled for the next shot only.
        const WeaponEffectsManager* fx = weaponEffectsManager.TryGet();
        // Powers come from the whole shot's damage, not from the bullet's share.
        if (fx) fx->GetEffectActivators(effectiveDamage, shotEffects_);
        b->Setup(kWeaponSource, type() ? type()->id : 0, weaponId, d ? d->actorId : 0, d ? d->playerId : 0,
                 d ? d->teamId : 0, effectiveDamage * projectileShare_, 0, BallisticsIdSent(),
                 stopForce * projectileShare_, fireRange, targetActorId, damageType,
                 fx ? &shotEffects_ : nullptr, weaponSoundsData.get());
    }
    // Warned only once every bullet is placed: one physics sync for the volley, not one each.
    for (const engine::Ref<Bullet>& held : volleyBullets_)
        if (Bullet* b = held.TryGet()) b->ReleaseLaunchWarning();
    volleyBullets_.clear();
    if (spawnFailed) return;
    OnProjectilesSpawned();
}

// Creates the projectile through the network link alone; without one nothing is spawned and the
// stored reference becomes null.
void WeaponProjectile::InstantiateNetworkProjectile() {
    const ActorData* d = actorData.TryGet();
    ProjectileSpawnData s;
    s.sourceItemType = kWeaponSource;
    s.weaponTypeId = type() ? type()->id : 0;
    s.weaponId = weaponId;
    s.ownerActorId = d ? d->actorId : 0;
    s.ownerPlayerId = d ? d->playerId : 0;
    s.ownerTeamId = d ? d->teamId : 0;
    s.damage = effectiveDamage;
    s.ballisticsId = BallisticsIdSent();
    s.stopForce = stopForce;
    // Travels as int16 tenths, so a range above 3276.7 arrives as 3276.7.
    s.range = fireRange;
    s.targetActorId = -1;
    s.damageType = static_cast<std::int32_t>(damageType);
    s.ownerLevel = d ? d->levelInitial : 0;
    s.launchParameter = 0;
    // Kept as a member beside the spawned object, so it holds the data of the latest networked
    // shot.
    projectileSpawnData_ = s.Write();
    ActorNetworkLink* a = networkAgent.TryGet();
    spawnedProjectile_ =
        a ? a->NetworkInstantiate(projectilePrefab, SpawnPosition(), ShotRotation(), projectileSpawnData_)
          : nullptr;
}

void WeaponProjectile::OnProjectilesSpawned() {
    ++volleys_;
    if (shakeCamera && OwnerIsLocalPlayer()) {
        cameraTrauma_ += cameraShakeAmount;
        MatchCamera::AddTrauma(cameraShakeAmount);
    }
    if (engine::AudioSource* source = audioSource.TryGet()) {
        // A sound still running from the last volley is cut, so fast fire doesn't pile up sounds.
        // Without sound data the source plays what it has been given.
        if (source->isPlaying()) source->Stop();
        if (const WeaponSoundsData* sounds = weaponSoundsData.get()) {
            fireSoundVolume = sounds->fireSoundsVolume;
            lastFireClip = sounds->GetRandomFireSound();
            if (lastFireClip) source->PlayOneShot(lastFireClip, fireSoundVolume);
        } else {
            source->Play();
        }
    }
    if (engine::ParticleSystem* ps = weaponParticleSystem.TryGet()) ps->Play();
}

VDR_DERIVED_COMPONENT(WeaponProjectile, Weapon, projectilePrefab, projectilesAmountToSpawn,
                      projectilesArkAngle, projectileSpawnPoint, sendProjectileSpawn, muzzleEffectPrefab,
                      shakeCamera, cameraShakeAmount, ballisticsId);
VDR_FIELD_RANGE(WeaponProjectile, projectilesAmountToSpawn, 0, 100);
VDR_FIELD_RANGE(WeaponProjectile, projectilesArkAngle, 0, 360);
VDR_FIELD_RANGE(WeaponProjectile, cameraShakeAmount, 0, 10);
VDR_FIELD_RANGE(WeaponProjectile, ballisticsId, -1, 32767);

}  // namespace VDR
