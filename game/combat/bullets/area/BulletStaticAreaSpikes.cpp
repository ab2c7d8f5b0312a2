/*
 * Damages the enemies around spikesOrigin at a fixed period while the area is active, and trails
 * its owner. Each damage tick collects nearby actors with an overlap query, then casts a ray at
 * each one, so that walls and barriers can shield them. The base class supplies the phases and the
 * countdown; Tick runs its steps around the damage and warning timers. The owner is looked up
 * again at launch and serves both the trailing and the sparing of its hit boxes.
 */
#include "game/combat/bullets/area/BulletStaticAreaSpikes.h"

#include <algorithm>
#include <optional>

#include "game/actor/ActorData.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/bullets/Barrier.h"
#include "game/combat/bullets/melee/OwnerHitCollidersOff.h"
#include "game/combat/weapons/BallisticsManager.h"
#include "game/combat/weapons/WeaponSoundsData.h"
#include "game/core/GameConstants.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

namespace {
constexpr float kFollowRate = 10;  // the area trails its owner with a time constant of 0.1 s
}

std::string BulletStaticAreaSpikes::ConfigProblem() const {
    if (std::string problem = BulletStatic::ConfigProblem(); !problem.empty()) return problem;
    // The ticks use spikesOrigin without a test; this refusal, with the early return in Tick, is
    // what keeps an unset one from being reached.
    if (!spikesOrigin) return "BulletStaticAreaSpikes.spikesOrigin is not set";
    return {};
}

void BulletStaticAreaSpikes::OnActivatedHook() {
    BulletStatic::OnActivatedHook();
    // A reused object would otherwise start with part of a period already counted.
    tickTimer = 0;
}

void BulletStaticAreaSpikes::ApplySpawnTimeOffset(float elapsed, float activeTime) {
    BulletStatic::ApplySpawnTimeOffset(elapsed, activeTime);
    // Uses the spawn's full active time, not what lateness left of it, so a late copy scales its
    // hits like the others.
    tickDamageFactor = TickFactor(damageTickTime, activeTime);
}

void BulletStaticAreaSpikes::OnLaunchedHook() {
    BulletStatic::OnLaunchedHook();
    // Comes after the base launch, which sets a phase of its own that the refusal has to replace.
    if (EndIfRefused()) return;
    // Renewed at every launch: a reused object follows, and spares the boxes of, this shot's owner.
    ownerFinder = nullptr;
    ownerTransform = nullptr;
    if (const ActorData* owner = ActorData::FindByActorId(ownerActorId)) {
        ownerFinder = owner->components;
        if (const ComponentFinder* f = ownerFinder.TryGet()) ownerTransform = f->centerPoint;
    }
}

void BulletStaticAreaSpikes::Tick() {
    Bullet::Tick();
    if (refused_) return;
    const float dt = engine::Time::deltaTime();
    AdvanceWarmUp();
    if (phase == Phase::Active) {
        tickTimer += dt;
        dangerTimer += dt;
        // The damage comes before the fade-out check, so a tick due in the last active frame still
        // lands. With a period of 0.5 and frames of 0.2 it fires at 0.6 and counts again from 0.
        if (PeriodPassed(tickTimer, damageTickTime)) DamageTick();
        EnterFadeOutWhenDue();
        if (PeriodPassed(dangerTimer, broadcastDangerTimerMax)) {
            const Vector3 p = spikesOrigin->position();
            // Start and end are the same point, so the capsule is a sphere one unit wider than the
            // damage range.
            WarnTargetsOnPath(p, p, range + 1, blockable);
        }
    }
    FadeSound();
    FollowOwner();
    // Stays last: it may give the object back to the pool, and nothing here should touch it after
    // that.
    CountDown(dt);
}

void BulletStaticAreaSpikes::DamageTick() {
    const Vector3 p = spikesOrigin->position();
    const float r = range;
    // With a range of 3 the capsule spans from 3 below the origin to 6 above it. The ray further
    // down is only 3 long, so an actor found here is not yet a hit.
    overlapCount = overlapType == GameEnums::OverlapType::Sphere
                       ? query_.Sphere(p, r, GameConstants::ACTORS_LAYERS)
                       : query_.Capsule(p, p + Vector3(0, r, 0), r, GameConstants::ACTORS_LAYERS);
    if (overlapCount == 0) return;
    bool struck = false;
    {
        // Own barriers and the owner's boxes let the rays through; both come back however the
        // hand-offs end.
        const ComponentFinder* finder = ownerFinder.TryGet();
        OwnerHitCollidersOff ownerBoxesOff(finder ? finder->statsManager.TryGet() : nullptr);
        BarrierScope ownBarriersOff(teamId);
        // Emptied every tick, so the record limits an actor with several colliders to one attempt
        // per tick, not per bullet. It is made before the ray, so a blocked actor is not tried
        // again through another collider.
        hitActorIds.clear();
        BallisticsManager* ballistics = BallisticsManager::GetInstance();
        for (int i = 0; i < overlapCount; ++i) {
            ActorData* actor = ActorData::FindByCollider(query_[i]);
            if (!actor || actor->teamId == teamId || !RecordHitActor(actor->actorId)) continue;
            if (!actor->damageReceiver) continue;
            const ComponentFinder* f = actor->components.TryGet();
            const engine::Transform* aim = f ? f->centerPoint.TryGet() : nullptr;
            targetDirection = (aim ? aim->position() : actor->transform()->position()) - p;
            if (!engine::Physics::Raycast(p, targetDirection, sharedRayHit, r,
                                          GameConstants::WALLS_HITBOXES_BARRIERS_LAYERS))
                continue;
            // The ray's record may be overwritten by the hand-off's own queries.
            const engine::RaycastHit hit = sharedRayHit;
            hitDistance = Vector3::Distance(p, hit.point);
            // The curve is read at the fraction of the range: a hit at 2 with range 8 reads it at
            // 0.25. Without a manager or a positive range the damage is not reduced.
            falloffFactor = ballistics && r > 0
                                ? ballistics->GetBallisticsCurve(ballisticsId).Evaluate(hitDistance / r)
                                : 1.0f;
            // The collider passed on is the first one the ray met, which can be a wall or barrier
            // in front of the actor.
            ProcessColliderHit(hit.collider.TryGet(), p, p, hit.point, falloffFactor * tickDamageFactor,
                               false);
            UseDefaultHitEffect(hit.collider.TryGet());
            SpawnHitEffect(hit.point, hit.normal, HitResult::Damaged);
            // Keeps the particles from appearing behind the struck surface: with an origin
            // distance of 1.5 and a hit at 0.8 they start at 0.8.
            const float d = std::min(spikesOriginDistance, hitDistance);
            struck = true;
            engine::Transform* psTransform = spikesPsTransform.TryGet();
            engine::ParticleSystem* ps = spikesPS.TryGet();
            if (psTransform && ps) {
                psTransform->SetPositionAndRotation(p + targetDirection.normalized() * d,
                                                    Quaternion::LookRotation(targetDirection));
                ps->Emit(particlesPerHit);
            }
        }
    }
    // Called once a tick however many actors were struck, and after the block, when the barriers
    // and the owner's boxes are back.
    if (struck) OnHitApplied(HitResult::Damaged);
}

void BulletStaticAreaSpikes::FollowOwner() {
    const engine::Transform* owner = ownerTransform.TryGet();
    if (!followActor || !owner) return;
    engine::Transform& own = OwnTransform();
    // A frame of 0.02 s closes a fifth of the remaining gap. Once the owner's transform is gone
    // the area stays where it is.
    own.SetPosition(
        Vector3::Lerp(own.position(), owner->position(), engine::Time::deltaTime() * kFollowRate));
}

void BulletStaticAreaSpikes::OnHitApplied(HitResult result) {
    Bullet::OnHitApplied(result);
    engine::AudioSource* source = audioSourceHit.TryGet();
    // A hit sound still playing is left to finish, so quick ticks do not stack clips.
    if (!source || source->isPlaying() || !weaponSoundsData) return;
    hitSoundVolume = weaponSoundsData->hitSoundsVolume;
    if (result == HitResult::Damaged)
        lastHitClip = weaponSoundsData->GetRandomHitSound();
    else if (result == HitResult::Blocked)
        lastHitClip = weaponSoundsData->GetRandomBlockedSound();
    else
        return;
    if (lastHitClip) source->PlayOneShot(lastHitClip, hitSoundVolume);
}

VDR_DERIVED_COMPONENT(BulletStaticAreaSpikes, BulletStatic, overlapType, followActor, damageTickTime,
                      spikesOriginDistance, spikesOrigin, spikesPsTransform, spikesPS, particlesPerHit,
                      audioSourceHit, broadcastDangerTimerMax);
VDR_FIELD_RANGE(BulletStaticAreaSpikes, damageTickTime, 0.001, 3600);
VDR_FIELD_RANGE(BulletStaticAreaSpikes, spikesOriginDistance, 0, 1000);
VDR_FIELD_RANGE(BulletStaticAreaSpikes, particlesPerHit, 0, 1000);
VDR_FIELD_RANGE(BulletStaticAreaSpikes, broadcastDangerTimerMax, 0, 3600);
VDR_FIELD_RANGE(BulletStaticAreaSpikes, overlapType, 0, 1);

}  // namespace VDR
