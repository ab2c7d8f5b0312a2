/*
 * Resolves a shot with physics queries and reports its length to the subclass that asked for it.
 * OnLaunchedHook sets the state to Launched and joins the update list; a subclass then calls
 * CastRay from its own Tick, or a cast directly. ResetHitState leaves the list again. The queries
 * write into one shared hit record, so whatever is needed after a hand-off or another query is
 * copied out first.
 */
#include "game/combat/bullets/rays/BulletRaycast.h"

#include <algorithm>
#include <cmath>

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/DamageReciever.h"
#include "game/combat/bullets/Barrier.h"
#include "game/combat/weapons/BallisticsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/ObjectPoolExtensions.h"
#include "game/core/UpdateManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

namespace {
// Aims at the actor's centre point where it has one, otherwise at its root position.
engine::Vector3 BodyPointOf(const ActorData& actor) {
    const ComponentFinder* finder = actor.components.TryGet();
    const engine::Transform* center = finder ? finder->centerPoint.TryGet() : nullptr;
    return center ? center->position() : actor.transform()->position();
}
}  // namespace

BulletRaycast::BulletRaycast() {
    // A cast adds at most one entry per segment, so this room is enough for it to run without
    // allocating.
    hitReceivers.reserve(kMaxTargets);
}

// A hit at 10 units with a range of 40 reads the curve at 0.25. Without a range or a ballistics
// manager the shot keeps full strength.
float BulletRaycast::FalloffAt(float distance) const {
    if (!(range > 0)) return 1.0f;
    BallisticsManager* ballistics = BallisticsManager::GetInstance();
    return ballistics ? ballistics->GetBallisticsCurve(ballisticsId).Evaluate(distance / range) : 1.0f;
}

void BulletRaycast::SpawnEffectBefore(const Vector3& point, const Vector3& forward, const Vector3& normal) {
    // Pulled back along the ray so the effect shows in front of the surface: a hit 10 units out
    // shows at 9.5.
    SpawnHitEffect(point - forward * kEffectOffset, normal, HitResult::Damaged);
}

void BulletRaycast::OnLaunchedHook() {
    Bullet::OnLaunchedHook();
    if (turnToTargetActorAtSpawn && targetActorId >= 0) {
        if (ActorData* actor = ActorData::FindByActorId(targetActorId)) {
            targetActor = actor;
            OwnTransform().LookAt(BodyPointOf(*actor));
        } else {
            // The actor is gone: clearing the id makes later steps treat the shot as untargeted,
            // and it keeps the direction it was launched in.
            targetActor = nullptr;
            targetActorId = -1;
        }
    }
    rayState = Launched;
    timeSinceCast = 0;
    // A pooled object launched again while still live keeps its one entry.
    if (!inUpdateList_) {
        UpdateManager::RegisterUpdate(this);
        inUpdateList_ = true;
    }
}

void BulletRaycast::ResetHitState() {
    Bullet::ResetHitState();
    rayState = Done;
    // The flag pairs each removal with one registration, so repeated resets do nothing more.
    if (!inUpdateList_) return;
    UpdateManager::UnregisterUpdate(this);
    inUpdateList_ = false;
}

void BulletRaycast::OnStoppedHook() {
    Bullet::OnStoppedHook();
    ObjectPoolExtensions::Recycle(gameObject());
}

float BulletRaycast::CastRay() {
    return hitTargetsCount < 2 ? CastSingleRay() : CastPiercingRay();
}

float BulletRaycast::CastSingleRay() {
    engine::Transform& own = OwnTransform();
    const Vector3 p = own.position();
    const Vector3 f = own.forward();
    // The shooter's own barriers let the ray through, and come back however the hand-off ends.
    BarrierScope ownBarriersOff(teamId);
    if (!engine::Physics::Raycast(p, f, sharedRayHit, range, GameConstants::WALLS_HITBOXES_BARRIERS_LAYERS)) {
        // A miss still warns along the full range and returns it, so the ray is drawn at full
        // length.
        WarnTargetsOnPath(p, p + f * range, 1, blockable);
        return range;
    }
    // The hand-off may run queries of its own into the shared record.
    const engine::RaycastHit hit = sharedRayHit;
    hitCoefficient = FalloffAt(hit.distance);
    ProcessColliderHit(hit.collider.TryGet(), p, p, hit.point, hitCoefficient, false);
    SpawnEffectBefore(hit.point, f, hit.normal);
    WarnTargetsOnPath(p, hit.point, 1, blockable);
    return hit.distance;
}

bool BulletRaycast::HasHitReceiver(std::int32_t actorId) const {
    return std::any_of(hitReceivers.begin(), hitReceivers.end(),
                       [actorId](const auto& entry) { return entry.first == actorId; });
}

// Finds the wall first, then walks from hit box to hit box up to it. With boxes at 10 and 20
// units, the second segment starts at 10.001 and hits after 9.999; adding the offset back gives
// 10, so the covered length is exactly 20.
float BulletRaycast::CastPiercingRay() {
    engine::Transform& own = OwnTransform();
    const Vector3 p = own.position();
    const Vector3 f = own.forward();
    // Walls and every barrier (the shooter's own too) end the ray.
    const bool wallHit =
        engine::Physics::Raycast(p, f, sharedRayHit, range, GameConstants::WALLS_BARRIERS_LAYERS);
    // Copied now because the segment queries below overwrite the shared record. Point and normal
    // are used only if a wall was hit.
    const Vector3 wallPoint = sharedRayHit.point;
    const Vector3 wallNormal = sharedRayHit.normal;
    const float length = wallHit ? sharedRayHit.distance : range;
    hitReceivers.clear();
    // Nothing to walk along when the length is zero or NaN.
    if (!(0.999f * length > 0)) return 0;

    Vector3 origin = p;
    float covered = 0;
    int hits = 0;
    for (int segment = 1;; ++segment) {
        // With the last allowed actor struck, the ray ends there and the wall behind gets no
        // effect.
        if (hits >= hitTargetsCount) return covered;
        // After the first segment the ray starts just inside the box it left, which a ray from
        // inside does not report.
        const float offset = segment == 1 ? 0.0f : kSegmentStartOffset;
        const float left = length - covered - offset;
        if (!(left > 0) || !engine::Physics::Raycast(origin + f * offset, f, sharedRayHit, left,
                                                     GameConstants::HITBOXES_LAYERS)) {
            if (wallHit) SpawnEffectBefore(wallPoint, f, wallNormal);
            return length;
        }
        const engine::RaycastHit hit = sharedRayHit;
        const float segmentLength = hit.distance + offset;
        engine::Collider* collider = hit.collider.TryGet();
        DamageReciever* receiver = collider ? collider->GetComponent<DamageReciever>() : nullptr;
        if (!receiver) {
            // A hit box that reaches no actor stops the ray as a wall would.
            SpawnEffectBefore(hit.point, f, hit.normal);
            return covered + segmentLength;
        }
        cachedReceiver = receiver;
        const std::int32_t actorId = receiver->GetActorId();
        // A second hit box of the same actor deals nothing and does not count as a hit, but it
        // still uses up a segment and moves the start forward.
        if (!HasHitReceiver(actorId)) {
            hitReceivers.emplace_back(actorId, receiver);
            // The segment's own length: from the muzzle for the first actor, from the last hit after.
            hitCoefficient = FalloffAt(segmentLength);
            // The first actor gets 1, the second 0.85, the third 0.7. The eighth would get -0.05,
            // so the share is held at 0.
            const float share = std::max(0.0f, 1.0f - kPierceFalloffStep * static_cast<float>(hits));
            ProcessColliderHit(collider, origin, origin, hit.point, share * hitCoefficient, false);
            ++hits;
            SpawnEffectBefore(hit.point, f, hit.normal);
        }
        origin = hit.point;
        covered += segmentLength;
        // The segment limit bounds the loop even when one actor has many boxes, and a ray within a
        // thousandth of its end counts as finished.
        if (segment >= kMaxSegments || covered >= 0.999f * length) return covered;
    }
}

VDR_DERIVED_COMPONENT(BulletRaycast, Bullet, turnToTargetActorAtSpawn, hitTargetsCount);
// The upper bound matches the storage reserved in the constructor.
VDR_FIELD_RANGE(BulletRaycast, hitTargetsCount, 1, BulletRaycast::kMaxTargets);

}  // namespace VDR
