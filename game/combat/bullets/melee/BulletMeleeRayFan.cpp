/*
 * Sweeps a fan of melee rays over several frames in a coroutine. Strike stores the blade's
 * settings, poses the transforms and starts SweepRays, which turns the pivot step by step and lets
 * a capsule test decide whether to cast. The two cast methods filter targets, feed the hit
 * pipeline and show effects, sharing the latest hit, effect point and previous tip position
 * through members. CacheComponents must run first, since it sizes the capsule buffer and rejects
 * an unusable angle step.
 */
#include "game/combat/bullets/melee/BulletMeleeRayFan.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "game/actor/ActorStatsManager.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/DamageReciever.h"
#include "game/combat/bullets/Barrier.h"
#include "game/combat/bullets/melee/OwnerHitCollidersOff.h"
#include "game/core/GameConstants.h"
#include "game/core/MatchCamera.h"
#include "game/scene/ParticleSystemsContainer.h"
#include "game/scene/VisualEffectsContainer.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr float kDistanceTolerance = 0.001f;
constexpr float kBackOff = 0.25f;
constexpr float kDrift = 0.01f;
constexpr int kMask = GameConstants::WALLS_HITBOXES_BARRIERS_LAYERS;
// A small buffer is enough because the sweep only asks whether the capsule found anything, not
// what it found.
constexpr size_t kCapsuleBuffer = 4;

}  // namespace

void BulletMeleeRayFan::CacheComponents() {
    BulletMelee::CacheComponents();
    capsuleHits.resize(kCapsuleBuffer);
    // A step of 0 or less would divide by zero or cast rays without end.
    if (!(maxRayAngleStep > 0) || !std::isfinite(maxRayAngleStep)) {
        refused_ = true;
        engine::Debug::LogAlways(engine::LogType::Error, "ray-fan bullet '" + gameObject()->name() +
                                                             "': maxRayAngleStep " +
                                                             std::to_string(maxRayAngleStep) +
                                                             " must be above 0; it will not strike");
    }
}

void BulletMeleeRayFan::SetFanAngle(float angle) {
    // Non-finite angles become 0, because clamp would let a NaN through into the ray count and the
    // transforms.
    fanAngle = std::isfinite(angle) ? std::clamp(angle, 0.0f, 360.0f) : 0.0f;
    if (engine::Transform* t = rayPivot.TryGet()) t->SetLocalEulerAngles({0, fanAngle * 0.5f, 0});
    if (engine::Transform* t = fanStart.TryGet()) t->SetLocalEulerAngles({0, fanAngle * -0.5f, 0});
    if (engine::Transform* t = fanEnd.TryGet()) t->SetLocalEulerAngles({0, fanAngle * 0.5f, 0});
}

// Spreads the remaining rays over the frames that fit in the remaining time, rounding the frames
// up and the rays down. With 10 rays, 0.09 s left and 0.02 s frames, 4.5 frames become 5 and the
// result is 2. With no time left everything falls to one frame, and the clamp holds the result to
// 3.
int BulletMeleeRayFan::GetRaycastsPerFrame(int raysLeft, float timeLeft, float frameTime) {
    double frames = 1;
    // The cap of a million frames keeps the later integer cast in range when the frame time is
    // tiny.
    if (frameTime > 0 && timeLeft > 0) frames = std::min(std::ceil(double(timeLeft) / frameTime), 1e6);
    // Written as a negation so that a NaN also ends up as one frame.
    if (!(frames > 1)) frames = 1;
    const int n = static_cast<int>(std::max(raysLeft, 0) / static_cast<long long>(frames));
    return std::clamp(n, 0, kMaxRaysPerFrameBudget);
}

void BulletMeleeRayFan::Strike(ComponentFinder* owner, const engine::Vector3& origin, bool bladeDirection,
                               bool pierce, float bladeRollAngle, float bladeFanAngle, float bladeReach,
                               float bladeTime) {
    // The base form clears the struck targets, and does so even for a bullet that then refuses to
    // strike.
    BulletMelee::Strike(owner, origin, bladeDirection, pierce, bladeRollAngle, bladeFanAngle, bladeReach,
                        bladeTime);
    if (refused_) return;
    applyHitDirectionAsBladeDirection = bladeDirection;
    if (owner) ownerStats = owner->statsManager;
    pierceThroughTargets = pierce;
    range = std::isfinite(bladeReach) ? std::clamp(bladeReach, 0.0f, kMaxRange) : 0.0f;
    engine::Transform& self = OwnTransform();
    self.SetPosition(origin);
    // The tip sits at the blade's reach, because the sweep uses its world position as the far end
    // of the capsule test.
    if (engine::Transform* tip = rayTip.TryGet()) tip->SetLocalPosition({0, 0, range});
    SetFanAngle(bladeFanAngle);
    // Sets only the roll and zeroes local pitch and yaw, so the facing comes from the parent while
    // the roll tilts the plane of the fan.
    self.SetLocalEulerAngles({0, 0, std::isfinite(bladeRollAngle) ? bladeRollAngle : 0.0f});
    // The extra ray keeps the count at 1 or more, so the sweep can divide by it even for a fan of
    // 0 degrees. A 90 degree fan with a step of 10 gives 10 rays.
    const int rays = static_cast<int>(std::floor(fanAngle / maxRayAngleStep)) + 1;
    sweepRoutine = StartCoroutine(SweepRays(rays, std::isfinite(bladeTime) ? bladeTime : 0.0f));
}

engine::Coroutine BulletMeleeRayFan::SweepRays(int numberOfRays, float raycastingTime) {
    sweeping_ = true;
    raysPerFrame_.assign(1, 0);
    capsuleTests_ = raysCast_ = 0;
    struckTargetCount = 0;
    // Dividing by the ray count keeps the spacing below maxRayAngleStep. For 90 degrees and 10
    // rays it is 9 degrees, so the pivot goes from -45 to 36.
    const float rotationStep = fanAngle / static_cast<float>(numberOfRays);
    const engine::Transform* start = fanStart.TryGet();
    const float startAngle = start ? start->localEulerAngles().y : fanAngle * -0.5f;
    float timeLeft = raycastingTime;
    int counter = 0;
    bool skipNext = false;
    // This is the sideways distance at full reach between two rays one maximum step apart, about
    // 0.52 for a reach of 3 and a step of 10 degrees. It makes the capsule wide enough to cover
    // the next ray too, which is what permits skipping that ray when the capsule is empty.
    const float capsuleRadius = std::abs(range * std::sin(maxRayAngleStep * kDegToRad));
    int perFrame = GetRaycastsPerFrame(numberOfRays, timeLeft, engine::Time::deltaTime());
    timeLeft -= engine::Time::deltaTime();
    // Own barriers are off for one burst at a time: never across a frame, never after a throw.
    std::optional<BarrierScope> barriers(std::in_place, teamId);
    for (int i = 0; i < numberOfRays; ++i) {
        // The budget is a threshold checked before the counter rises, not an exact number of rays.
        // With a budget of 0 the sweep therefore still advances, by one ray in the first frame and
        // two in each later one.
        if (counter > perFrame) {
            counter = 0;
            perFrame = GetRaycastsPerFrame(numberOfRays - i, timeLeft, engine::Time::deltaTime());
            timeLeft -= engine::Time::deltaTime();
            barriers.reset();
            co_await engine::NextFrame{};
            barriers.emplace(teamId);
            raysPerFrame_.push_back(0);
        } else {
            ++counter;
        }
        // Looked up again at every step, because the sweep spans frames and the transform may be
        // gone after a wait.
        engine::Transform* pivot = rayPivot.TryGet();
        if (pivot) pivot->SetLocalEulerAngles({0, startAngle + rotationStep * static_cast<float>(i), 0});
        // Counts every step of the sweep, including skipped ones, whereas raysCast_ rises only
        // when a ray is really cast.
        ++raysPerFrame_.back();
        if (skipNext) {
            skipNext = false;
        } else if (pivot) {
            // This scope covers both the capsule test and the ray, and it ends before the loop can
            // reach another wait.
            OwnerHitCollidersOff ownerOff(ownerStats.TryGet());
            const engine::Transform* tip = rayTip.TryGet();
            const engine::Vector3 far = tip ? tip->position() : RayOrigin() + pivot->forward() * range;
            ++capsuleTests_;
            const int found = engine::Physics::OverlapCapsuleNonAlloc(OwnTransform().position(), far,
                                                                      capsuleRadius, capsuleHits, kMask);
            for (int k = 0; k < found; ++k) capsuleHits[static_cast<size_t>(k)].Reset();
            if (found == 0) {
                skipNext = true;
            } else {
                ++raysCast_;
                if (pierceThroughTargets)
                    CastPiercingRay();
                else
                    CastSingleRay();
            }
        }
        // Updated after the cast, so during a cast it still holds the tip of the step before. The
        // difference between the two gives the blade's direction of travel, and skipped steps must
        // update it as well.
        if (const engine::Transform* tip = rayTip.TryGet()) previousTipPosition = tip->position();
    }
    barriers.reset();
    sweeping_ = false;
}

engine::Vector3 BulletMeleeRayFan::RayOrigin() const {
    const engine::Vector3 pivot =
        cachedTransform.TryGet() ? cachedTransform->position() : transform()->position();
    const engine::Transform* p = rayPivot.TryGet();
    // An offset of 0 or less is ignored and the ray starts at the bullet itself.
    if (rayOriginOffset > 0 && p) return pivot + p->forward() * rayOriginOffset;
    return pivot;
}

// Chooses the point the hit is reported to come from, which CastSingleRay and CastPiercingRay pass
// to ProcessColliderHit. It is the bullet's own position, or in blade direction mode a point one
// unit from the hit on the side the blade came from.
void BulletMeleeRayFan::ComputeHitSourcePoint(const engine::Vector3& hitPoint) {
    const engine::Vector3 own = OwnTransform().position();
    engine::Vector3 source = own;
    if (applyHitDirectionAsBladeDirection) {
        const engine::Transform* tip = rayTip.TryGet();
        const engine::Vector3 a = (tip ? tip->position() : own) - own;
        const engine::Vector3 b = previousTipPosition - own;
        engine::Vector3 axis = engine::Vector3::Cross(a, b);
        float angle = 135;
        // A positive turn about the cross product leads from the current blade towards the
        // previous one. Here both the axis and the angle change sign, so the turn still goes back
        // against the swing, by 105 degrees instead of 135.
        if (axis.y < 0) {
            axis = -axis;
            angle = -105;
        }
        // Parallel blades give no axis: the push then follows the blade itself.
        const engine::Vector3 turned =
            axis.sqrMagnitude() > 1e-12f ? engine::Quaternion::AngleAxis(angle, axis) * a : a;
        source = hitPoint + turned.normalized();
    }
    // Levelling the source with the hit leaves no vertical part in the direction between them.
    source.y = hitPoint.y;
    hitSourcePoint = source;
}

void BulletMeleeRayFan::ShowEffects(HitResult result) {
    const engine::Vector3 own = OwnTransform().position();
    // The impact effect takes precedence, and the particles of SpawnHitEffect are used only when
    // it reports that it showed nothing.
    if (SpawnEffectImpactVfx(effectPoint, own - effectPoint, result)) return;
    const engine::Transform* tip = rayTip.TryGet();
    SpawnHitEffect(effectPoint, previousTipPosition - (tip ? tip->position() : own), result);
}

void BulletMeleeRayFan::CastSingleRay() {
    const engine::Transform* pivot = rayPivot.TryGet();
    if (!pivot) return;
    const engine::Vector3 origin = RayOrigin();
    if (!engine::Physics::Raycast(origin, pivot->forward(), sharedRayHit, range, kMask)) return;
    engine::Collider* c = sharedRayHit.collider.TryGet();
    if (!c) return;
    currentCollider = c;
    DamageReciever* receiver = c->gameObject()->GetComponent<DamageReciever>();
    cachedReceiver = receiver;
    const engine::Vector3 own = OwnTransform().position();
    if (receiver) {
        // The first collider ends this ray whatever it is, so an actor that cannot be hit shields
        // those behind it and shows no effect.
        if (!receiver->IsHittableBy(ownerPlayerId, teamId)) return;
        lastTargetActorId = receiver->GetActorId();
        if (!RecordHitActor(lastTargetActorId)) return;
        const engine::Vector3 point = sharedRayHit.point;
        ComputeHitSourcePoint(point);
        ++struckTargetCount;
        lastHitResult = ProcessColliderHit(c, own, hitSourcePoint, point, 1.0f, false);
        effectPoint = point;
    } else {
        // Pulls the effect back towards the bullet so it does not sit in the surface. Without an
        // origin offset, a wall at distance 2 shows it at 1.9.
        effectPoint =
            own + (sharedRayHit.point - own).normalized() * (sharedRayHit.distance - kObstacleSetback);
        lastHitResult = HitResult::NoReceiver;
    }
    ShowEffects(lastHitResult);
}

// Goes over the hits twice: first to find the nearest obstacle, then to strike what lies before
// it. This way the result does not depend on the order in which the query returns its hits. The
// buffer limits one ray to five hits.
void BulletMeleeRayFan::CastPiercingRay() {
    const engine::Transform* pivot = rayPivot.TryGet();
    if (!pivot) return;
    const engine::Vector3 origin = RayOrigin();
    const int n = engine::Physics::RaycastNonAlloc(origin, pivot->forward(), rayHits, range, kMask);
    if (n <= 0) return;
    nearestObstacleDistance = kNoObstacle;
    for (int i = 0; i < n; ++i) {
        const engine::RaycastHit& h = rayHits[static_cast<size_t>(i)];
        const engine::Collider* c = h.collider.TryGet();
        if (c && !c->gameObject()->GetComponent<DamageReciever>())
            nearestObstacleDistance = std::min(nearestObstacleDistance, h.distance);
    }
    const engine::Vector3 own = OwnTransform().position();
    const engine::Transform* tip = rayTip.TryGet();
    for (int i = 0; i < n; ++i) {
        sharedRayHit = rayHits[static_cast<size_t>(i)];
        // Cleared before any of the skips below, so no path leaves a collider reference in the
        // buffer.
        rayHits[static_cast<size_t>(i)] = {};
        engine::Collider* c = sharedRayHit.collider.TryGet();
        // The tolerance keeps a target that touches the obstacle's surface. With an obstacle at 2,
        // a hit at 2.0005 still counts and one at 2.01 does not.
        if (!c || sharedRayHit.distance > nearestObstacleDistance + kDistanceTolerance) continue;
        currentCollider = c;
        DamageReciever* receiver = c->gameObject()->GetComponent<DamageReciever>();
        cachedReceiver = receiver;
        if (!receiver) {
            effectPoint =
                own + (sharedRayHit.point - own).normalized() * (sharedRayHit.distance - kObstacleSetback);
            lastHitResult = HitResult::NoReceiver;
            SpawnHitEffect(effectPoint, previousTipPosition - (tip ? tip->position() : own), lastHitResult);
            continue;
        }
        if (!receiver->IsHittableBy(ownerPlayerId, teamId)) continue;
        lastTargetActorId = receiver->GetActorId();
        if (!RecordHitActor(lastTargetActorId)) continue;
        const engine::Vector3 point = sharedRayHit.point;
        ComputeHitSourcePoint(point);
        lastHitResult = ProcessColliderHit(c, own, hitSourcePoint, point, 1.0f, false);
        effectPoint = point;
        ShowEffects(lastHitResult);
    }
}

bool BulletMeleeRayFan::SpawnHitEffect(const engine::Vector3& point, const engine::Vector3& direction,
                                       HitResult hitResult) {
    if (!MatchCamera::IsPointVisible(point)) return false;
    const engine::Vector3 own = OwnTransform().position();
    // The base effect gets the line from the bullet to the point instead of the caller's
    // direction. If it shows nothing, the shared particles below take over.
    if (hitResult == HitResult::Damaged && Bullet::SpawnHitEffect(point, point - own, HitResult::Damaged))
        return true;
    ParticleSystemsContainer* systems = ParticleSystemsContainer::Instance();
    const engine::Color32 colour(VisualEffectsContainer::GetInstance()->GetHitColor(damageType));
    const engine::Vector3 u = (point - own).normalized();
    auto backedOff = [&](engine::ParticleSystem* ps, int count) {
        // Both helpers reuse this member, so it is reset first to keep a field of the previous
        // burst from leaking into the next.
        hitEmitParams = {};
        hitEmitParams.startColor = colour;
        hitEmitParams.position = point - u * kBackOff;
        hitEmitParams.velocity = u * kDrift;
        hitEmitParams.applyShapeToPosition = false;
        hitEmitParams.rotation3D = engine::Quaternion::LookRotation(u, engine::Vector3::up).eulerAngles();
        if (ps) ps->Emit(hitEmitParams, count);
    };
    auto aligned = [&](engine::ParticleSystem* ps, int count) {
        hitEmitParams = {};
        hitEmitParams.startColor = colour;
        hitEmitParams.position = point;
        hitEmitParams.velocity = engine::Vector3::zero;
        hitEmitParams.applyShapeToPosition = true;
        hitEmitParams.rotation3D = engine::Quaternion::LookRotation(direction, point - own).eulerAngles();
        if (ps) ps->Emit(hitEmitParams, count);
    };
    switch (hitResult) {
        case HitResult::Blocked:
            backedOff(systems->hitParticlesBurst.TryGet(), 5);
            break;
        case HitResult::Damaged:
        case HitResult::Friendly:
            // A fan of exactly 30 degrees already counts as wide.
            if (fanAngle < kNarrowFan)
                backedOff(systems->hitParticlesNarrow.TryGet(), 2);
            else
                aligned(systems->hitParticlesWide.TryGet(), 2);
            break;
        default:
            aligned(systems->hitParticlesSingle.TryGet(), 1);
            break;
    }
    return true;
}

void BulletMeleeRayFan::ResetHitState() {
    BulletMelee::ResetHitState();
    // A sweep stopped during a wait never reaches its own last lines, so the flag is cleared here.
    // Its barrier scope was already released before that wait.
    if (sweepRoutine.running()) StopCoroutine(sweepRoutine);
    sweeping_ = false;
}

VDR_DERIVED_COMPONENT(BulletMeleeRayFan, BulletMelee, rayOriginOffset, maxRayAngleStep, rayPivot, rayTip,
                      fanStart, fanEnd);
VDR_FIELD_RANGE(BulletMeleeRayFan, rayOriginOffset, -1000, 1000);
// At the lower bound a full 360 degree fan comes to 36001 rays, so a smaller step makes sweeps
// much longer.
VDR_FIELD_RANGE(BulletMeleeRayFan, maxRayAngleStep, 0.01, 360);

}  // namespace VDR
