/*
 * Carries one shot's values and the steps the kinds of bullet share, with hooks at activation,
 * start and launch. Awake prepares the storage and effect pools once, and Setup must follow every
 * spawn because a pooled bullet still holds its last shot. Setup fixes the start position and the
 * effective damage, which the hit test and the spawn record then use. Child bullets go through the
 * same Setup with their parent's values.
 */
#include "game/combat/bullets/Bullet.h"

#include <algorithm>
#include <cmath>

#include "game/actor/ActorData.h"
#include "game/actor/DamageReciever.h"
#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/effects/EffectsDataContainer.h"
#include "game/combat/weapons/ProjectileSpawnData.h"
#include "game/combat/weapons/WeaponSoundsData.h"
#include "game/core/GameConstants.h"
#include "game/core/MatchCamera.h"
#include "game/core/MatchView.h"
#include "game/core/ObjectPoolExtensions.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

namespace {
// The observer is static and would outlive a runtime reset, leaving later shots to call into a
// finished run. The constant exists only so that its initializer registers the clean-up.
const bool kObserverReset = engine::Runtime::OnReset([] { Bullet::launchObserver = nullptr; });
}  // namespace

// Works before Awake as well: an empty cache is filled on first use.
engine::Transform& Bullet::OwnTransform() {
    if (engine::Transform* t = cachedTransform.TryGet()) return *t;
    cachedTransform = transform();
    return *transform();
}

// One player or none gives 1, two give 1.25 and four give 1.75.
float Bullet::EnemyDamageScale(int activePlayers) {
    return activePlayers >= 2 ? 1.0f + 0.25f * static_cast<float>(activePlayers - 1) : 1.0f;
}

void Bullet::Awake() {
    CacheComponents();
    PrewarmHitEffects();
    // Hits and explosions record the actors they reach in lists made as the bullet is.
    areaActors.reserve(ActorData::allActors.size());
    hitActorIds.reserve(ActorData::allActors.size());
    effects.reserve(kEffectsReserved);
}

void Bullet::OnEnable() {
    OnActivatedHook();
}

void Bullet::Start() {
    OnStartHook();
}

// Disabling ends a use of a pooled bullet, so a warning still held back is dropped here and can't
// sound for the next shot.
void Bullet::OnDisable() {
    ResetHitState();
}

void Bullet::CacheComponents() {
    cachedTransform = transform();
    // A source already assigned in the template wins over the one found on the object.
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
}

void Bullet::ResetHitState() {
    warningPathReady = false;
    launchWarningHeld_ = false;
}

void Bullet::ReleaseLaunchWarning() {
    holdLaunchWarning = false;
    if (!launchWarningHeld_) return;
    // Lowered before the warning goes out, so that a second release, even one made from within
    // WarnOnLaunch, does nothing.
    launchWarningHeld_ = false;
    WarnOnLaunch();
}

void Bullet::PrewarmHitEffects() {
    // One instance is made ahead, so the first hit needn't pay for building the effect.
    if (hitEffect) ObjectPoolExtensions::CreatePool(PoolTemplate(hitEffect), 1);
    if (blockedHitEffect) ObjectPoolExtensions::CreatePool(PoolTemplate(blockedHitEffect), 1);
}

// Call it after the bullet has been placed, since the start position is read here. A hitParam or
// shotRange of 0 or less, or null sounds, leaves the value the bullet already has, while a null
// onHit clears the effects. The stream spell relies on this when it passes 0 for hitParam and no
// sounds.
void Bullet::Setup(std::int32_t source, std::int32_t typeId, std::int32_t wId, std::int32_t actorId,
                   std::int32_t playerId, std::int32_t team, float dmg, float hitParam,
                   std::int32_t ballistics, float hitForce, float shotRange, std::int32_t target,
                   DamageType type, const std::vector<ActorEffectActivator>* onHit,
                   const WeaponSoundsData* sounds) {
    ownerActorId = actorId;
    weaponId = wId;
    ownerPlayerId = playerId;
    teamId = team;
    sourceKind = source;
    weaponTypeId = typeId;
    damage = dmg;
    ballisticsId = ballistics;
    force = hitForce;
    targetActorId = target;
    damageType = type;
    // A copy into storage kept across shots: no allocation once it has grown.
    if (onHit)
        effects.assign(onHit->begin(), onHit->end());
    else
        effects.clear();
    if (hitParam > 0) hitParameter = hitParam;
    if (shotRange > 0) range = shotRange;
    // Applied after the choice above, so a range that came from the template is capped as well.
    range = std::min(range, kMaxRange);
    if (sounds) weaponSoundsData = sounds;
    startPosition = OwnTransform().position();
    // The plain damage is kept beside the scaled one. For the enemy team with three active
    // counters, 100 becomes 100 x 1.5 = 150; other teams keep 100.
    effectiveDamage = damage;
    if (teamId == GameConstants::ENEMY_TEAM_ID)
        effectiveDamage = damage * EnemyDamageScale(MatchView::ActiveScoreCounters());
    // Without this a reused bullet would still remember the actors of its last shot. The observer
    // comes next and sees the finished values, before the launch hook can act on them.
    hitActorIds.clear();
    if (launchObserver) launchObserver(*this);
    OnLaunchedHook();
}

void Bullet::SpawnChildBullet(const engine::TemplateRef& childTemplate, const Vector3& position,
                              const Quaternion& rotation, float childDamage, float childForce) {
    spawnedChildObject = ObjectPoolExtensions::Spawn(PoolTemplate(childTemplate), position, rotation);
    engine::GameObject* go = spawnedChildObject.TryGet();
    Bullet* child = go ? go->GetComponent<Bullet>() : nullptr;
    spawnedChildBullet = child;
    // An object without a Bullet stays spawned but gets no values, and spawnedChildBullet is then
    // empty.
    if (!child) return;
    child->ApplySpawnTimeOffset(0, 0);
    // The child copies the effects into its own storage, so this bullet may be reused while the
    // child flies. Its Setup scales childDamage for the enemy team, so handing in effectiveDamage
    // would count that factor twice.
    child->Setup(sourceKind, weaponTypeId, weaponId, ownerActorId, ownerPlayerId, teamId, childDamage,
                 hitParameter, ballisticsId, childForce, range, targetActorId, damageType, &effects,
                 weaponSoundsData);
}

ProjectileSpawnData Bullet::ShotSpawnData(std::int32_t ownerLevel, float launchParameter) const {
    ProjectileSpawnData d;
    d.sourceItemType = ProjectileSpawnData::SaturateByte(sourceKind);
    d.weaponTypeId = weaponTypeId;
    d.weaponId = weaponId;
    d.ownerActorId = ownerActorId;
    d.ownerPlayerId = ownerPlayerId;
    d.ownerTeamId = teamId;
    // The scaled damage is what travels, so the record is meaningful only after Setup.
    d.damage = effectiveDamage;
    d.ballisticsId = ballisticsId;
    d.stopForce = force;
    d.range = range;
    d.targetActorId = targetActorId;
    d.damageType = static_cast<std::int32_t>(damageType);
    d.ownerLevel = ownerLevel;
    d.launchParameter = launchParameter;
    return d;
}

// Only the first effect that has an impact prefab shows one, and the result says whether that
// happened. The effect faces against the given direction, unlike SpawnHitEffect, which faces along
// it.
bool Bullet::SpawnEffectImpactVfx(const Vector3& point, const Vector3& direction, HitResult hitResult) {
    // The cheap tests come first, so the camera is asked only for a damaging hit that has effects.
    if (hitResult != HitResult::Damaged || effects.empty() || !MatchCamera::IsPointVisible(point))
        return false;
    for (const ActorEffectActivator& a : effects) {
        if (!a.hasEffectData()) continue;
        const EffectsDataContainer::Record data = EffectsDataContainer::GetEffectData(a.actorEffectData);
        if (!data || !data->vfxWeaponImpactPrefab) continue;
        ObjectPoolExtensions::Spawn(PoolTemplate(data->vfxWeaponImpactPrefab), point,
                                    Quaternion::LookRotation(-direction));
        return true;
    }
    return false;
}

bool Bullet::SpawnHitEffect(const Vector3& point, const Vector3& direction, HitResult hitResult) {
    if (!MatchCamera::IsPointVisible(point)) return false;
    // A blocked hit without an effect of its own falls back to the ordinary one. The choice is
    // stored only for a visible point, so an unseen hit leaves the earlier one in place.
    currentHitEffect = hitResult == HitResult::Blocked && blockedHitEffect ? blockedHitEffect : hitEffect;
    if (!currentHitEffect) return false;
    ObjectPoolExtensions::Spawn(PoolTemplate(currentHitEffect), point, Quaternion::LookRotation(direction));
    return true;
}

bool Bullet::CanHitCollider(Collider* collider, bool /*flag*/) {
    const DamageReciever* receiver = collider ? collider->GetComponent<DamageReciever>() : nullptr;
    // Something without a receiver, such as a plain wall, always counts as hit. It leaves
    // lastHitResult untouched, so that value belongs to the last receiver asked.
    if (!receiver) return true;
    lastHitResult = receiver->GetTeamHitCode(teamId, effectiveDamage);
    return lastHitResult != HitResult::Ignored;
}

// The vector gives both direction and reach: (0, 0, 5) looks 5 units ahead. A zero or NaN length
// returns false and leaves sharedRayHit as it was, so read the record only after true and before
// the next cast.
bool Bullet::RaycastAny(const Vector3& origin, const Vector3& vector) {
    const float length = vector.magnitude();
    if (!(length > 0)) return false;
    return engine::Physics::Raycast(origin, vector, sharedRayHit, length,
                                    GameConstants::WALLS_LAYERS | GameConstants::HITBOXES_LAYERS);
}

// Setup overwrites force and damageType with every shot, whereas the range listed here stands
// until a shot brings a positive one.
VDR_COMPONENT(Bullet, force, range, speed, gravityFactor, applyDamageToSameActorId, ignoreDamageRecieverCoeff,
              ignoreFriendlyColliders, blockedHitEffect, hitEffect, damageType, applyDamageToTarget,
              audioSource, blockable, damageWarningChance);
VDR_FIELD_RANGE(Bullet, force, 0, 1000);
VDR_FIELD_RANGE(Bullet, range, 0, 10000);
VDR_FIELD_RANGE(Bullet, speed, 0, 10000);
VDR_FIELD_RANGE(Bullet, gravityFactor, 0, 100);
VDR_FIELD_RANGE(Bullet, damageWarningChance, 0, 1);
VDR_FIELD_RANGE(Bullet, damageType, 0, 7);

}  // namespace VDR
