#pragma once
// Base of every damaging object a weapon or ability releases: it takes the values of one shot,
// turns colliders into hits on their targets' receivers (once per target when asked), warns AI
// targets on its path, spawns hit effects and child bullets, and gives its subclasses the hooks
// through which the update loop, the network agent and the collision relays drive them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/core/ActorEnums.h"
#include "game/core/IUpdatable.h"
#include "game/data/ActorEffectActivator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/RaycastHit.h"

namespace engine {
class AudioSource;
class Collider;
}  // namespace engine

namespace VDR {

class ActorData;
class BulletNetworkAgent;
class DamageReciever;
struct ProjectileSpawnData;
struct WeaponSoundsData;

class Bullet : public engine::Behaviour, public IUpdatable, public IFixedUpdatable {
public:
    using DamageType = VDR::DamageType;
    using Vector3 = engine::Vector3;
    using Quaternion = engine::Quaternion;
    using Collider = engine::Collider;

    static constexpr float kMaxRange = 100;
    static constexpr int kWeaponSource = 13;
    static constexpr int kAbilitySource = 14;

    // ---- template values ----
    float force = 0;
    float range = 0;
    float speed = 0;
    float gravityFactor = 0;
    bool applyDamageToSameActorId = false;
    bool ignoreDamageRecieverCoeff = false;
    bool ignoreFriendlyColliders = false;
    engine::TemplateRef blockedHitEffect;
    engine::TemplateRef hitEffect;
    DamageType damageType = DamageType::Physical;
    bool applyDamageToTarget = true;
    // This shot's own copy of its on-hit effects: the firing weapon may rescale or free its list
    // while the bullet flies.
    std::vector<ActorEffectActivator> effects;
    // Room for the on-hit effects a shot carries (items list one or two).
    static constexpr std::size_t kEffectsReserved = 4;
    engine::Ref<engine::AudioSource> audioSource;
    const WeaponSoundsData* weaponSoundsData = nullptr;
    bool blockable = true;
    float damageWarningChance = 1;

    // ---- values of the shot ----
    float damage = 0;
    float effectiveDamage = 0;
    std::int32_t targetActorId = -1;
    std::int32_t ownerActorId = 0;
    std::int32_t weaponId = 0;
    std::int32_t ownerPlayerId = 0;
    std::int32_t teamId = 0;
    std::int32_t sourceKind = 0;
    std::int32_t weaponTypeId = 0;
    std::int32_t ballisticsId = 0;
    engine::Ref<BulletNetworkAgent> networkAgent;
    bool warningPathReady = false;
    float hitParameter = 0;
    HitResult lastHitResult = HitResult::NoReceiver;
    engine::TemplateRef currentHitEffect;

    // ---- receiver cache (generation-checked handles, never raw addresses) ----
    engine::Ref<DamageReciever> cachedReceiver;
    engine::Ref<engine::Transform> cachedTargetTransform;
    engine::Ref<Collider> cachedCollider;
    std::int32_t cachedTeamId = 0;
    bool cacheValid = false;

    engine::Ref<engine::Transform> cachedTransform;
    Vector3 warningPathEnd;
    Vector3 startPosition;
    Vector3 lastHitForce;
    std::vector<engine::Ref<ActorData>> areaActors;
    // Actor ids this shot has hit: a short list kept across shots, so a hit allocates nothing.
    std::vector<std::int32_t> hitActorIds;
    engine::RaycastHit sharedRayHit;
    float hitCoefficient = 1;

    // The last child made by SpawnChildBullet.
    engine::Ref<engine::GameObject> spawnedChildObject;
    engine::Ref<Bullet> spawnedChildBullet;

    // Told of every shot as its set-up ends, before the launch (tests and benchmarks count what
    // a match fires by it); none in play. A world reset clears it.
    static inline void (*launchObserver)(const Bullet&) = nullptr;

    // ---- virtual operations ----
    virtual bool SpawnEffectImpactVfx(const Vector3& point, const Vector3& direction, HitResult hitResult);
    virtual void OnActivatedHook() {}
    virtual void OnStoppedHook() {}
    virtual void PrewarmHitEffects();
    // Effects and sounds may be null (none). The list is copied.
    virtual void Setup(std::int32_t sourceKind, std::int32_t weaponTypeId, std::int32_t weaponId,
                       std::int32_t ownerActorId, std::int32_t ownerPlayerId, std::int32_t teamId,
                       float damage, float hitParameter, std::int32_t ballisticsId, float force, float range,
                       std::int32_t targetActorId, DamageType damageType,
                       const std::vector<ActorEffectActivator>* effects,
                       const WeaponSoundsData* weaponSounds);
    virtual void OnStartHook() {}
    virtual void SpawnChildBullet(const engine::TemplateRef& childTemplate, const Vector3& position,
                                  const Quaternion& rotation, float damage, float force);
    void Tick() override {}
    virtual void OnPoseHook(const Vector3& /*position*/, const Quaternion& /*rotation*/,
                            bool /*detonation*/) {}
    virtual void OnLaunchedHook() {}
    virtual void CacheComponents();
    virtual void ResetHitState();
    virtual void OnColliderRelay(Collider* /*other*/) {}
    virtual void ApplySpawnTimeOffset(float /*elapsed*/, float /*lifetime*/) {}
    virtual bool SpawnHitEffect(const Vector3& point, const Vector3& direction, HitResult hitResult);
    virtual void OnHitApplied(HitResult /*hitResult*/) {}
    void FixedTick() override {}
    virtual void Explode(Collider* directCollider, Vector3 center, const Quaternion& rotation, float radius,
                         bool useFalloff, float falloffExponent, bool stopAfter);
    virtual bool CanHitCollider(Collider* collider, bool flag);
    virtual void OnPreDestroyHook() {}

    // ---- hit pipeline ----
    bool HasHitActor(std::int32_t actorId) const;
    // False when the actor was hit already.
    bool RecordHitActor(std::int32_t actorId);
    HitResult ProcessColliderHit(Collider* collider, const Vector3& origin, const Vector3& previousPosition,
                                 const Vector3& hitPoint, float coefficient, bool oncePerTarget);
    HitResult ApplyDamage(DamageReciever& receiver, float coefficient, const Vector3& hitPoint,
                          const Vector3& forceVector, const Vector3& direction);

    // ---- warnings ----
    void WarnTargetsOnPath(Vector3 from, const Vector3& to, float radius, bool blockable);
    void WarnAlongLine();
    void WarnAlongArc(Vector3 velocity, float distance, int steps);
    // A volley holds each bullet's launch warning until all are out, so their rays share one
    // physics sync; ReleaseLaunchWarning sends the held one (and ends the hold).
    bool holdLaunchWarning = false;
    void ReleaseLaunchWarning();

    // A ray from `origin` along `vector`, as long as it, against walls, floor and hit boxes.
    bool RaycastAny(const Vector3& origin, const Vector3& vector);
    void UseDefaultHitEffect(Collider* /*collider*/) { currentHitEffect = hitEffect; }

    // This shot's values as the creation data of a networked bullet it makes, which carries them on.
    ProjectileSpawnData ShotSpawnData(std::int32_t ownerLevel, float launchParameter) const;

    // The enemy-team damage factor for `activePlayers` players taking part.
    static float EnemyDamageScale(int activePlayers);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

protected:
    engine::Transform& OwnTransform();
    virtual void WarnOnLaunch() {}
    // Launched under a hold: WarnOnLaunch waits for ReleaseLaunchWarning.
    bool launchWarningHeld_ = false;

    // Working values of the warnings and the explosion, kept here so a hit allocates nothing.
    Vector3 arcGravityStep_, arcPrevious_, arcCurrent_;
    bool arcStop_ = false;
};

}  // namespace VDR
