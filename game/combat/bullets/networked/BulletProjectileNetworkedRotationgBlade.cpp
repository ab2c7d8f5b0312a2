/*
 * Turns a blade by a fixed angle per physics step on top of the base flight and casts a ray along
 * each half. SweepBladeHalf walks one ray's hits, asks PushFrom for the point the victim is thrown
 * from, passes the hit to ProcessColliderHit and falls back on SpawnHitEffect when no impact
 * effect was shown. Each half remembers the direction of its last find, from which the sense of
 * the turn is read. CacheComponents has to run before ApplySpawnTimeOffset, which builds the
 * starting angle from angleStep.
 */
#include "game/combat/bullets/networked/BulletProjectileNetworkedRotationgBlade.h"

#include <cmath>
#include <span>

#include "game/actor/DamageReciever.h"
#include "game/core/GameConstants.h"
#include "game/core/MatchCamera.h"
#include "game/scene/ParticleSystemsContainer.h"
#include "game/scene/VisualEffectsContainer.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

namespace {
constexpr float kWallEffectInset = 0.1f;
// Limit on the length of a cross product; for unit directions that length is the sine of the angle
// between them.
constexpr float kParallel = 1e-6f;
}  // namespace

void BulletProjectileNetworkedRotationgBlade::CacheComponents() {
    BulletProjectileNetworked::CacheComponents();
    // 360 degrees per second at a step of 0.02 s gives 7.2 degrees per step.
    angleStep = rotationSpeed * engine::Time::fixedDeltaTime();
}

void BulletProjectileNetworkedRotationgBlade::ApplySpawnTimeOffset(float elapsed, float duration) {
    BulletProjectileNetworked::ApplySpawnTimeOffset(elapsed, duration);
    // Fractions of a step count too: 0.5 s late at 0.02 s and 7.2 degrees is 25 steps, or 180
    // degrees.
    bladeAngle = elapsed / engine::Time::fixedDeltaTime() * angleStep;
}

void BulletProjectileNetworkedRotationgBlade::FixedTick() {
    if (!isFlying) return;
    BulletProjectileNetworked::FixedTick();
    engine::Transform* part = blade.TryGet();
    // Without a blade part the projectile still flies and detonates, but cuts nothing.
    if (!part) return;
    bladeAngle += angleStep;
    // The part's forward still carries last step's yaw, so the rays turn at twice its rate.
    bladeDirection = Quaternion::AngleAxis(bladeAngle, part->up()) * part->forward();
    SweepBladeHalf(bladeDirection, true);
    SweepBladeHalf(-bladeDirection, false);
    part->SetLocalRotation(Quaternion::Euler(0, bladeAngle, 0));
}

// ProcessColliderHit gets this point as the source of the push, so it lies one unit from the hit,
// on the side the blade comes from.
engine::Vector3 BulletProjectileNetworkedRotationgBlade::PushFrom(const Vector3& d, const Vector3& p,
                                                                  const Vector3& hitPoint) const {
    Vector3 axis = Vector3::Cross(d, p);
    if (axis.magnitude() < kParallel) {
        // No turn to read the sweep from (a half's first find, or a blade that does not turn):
        // push along the blade's motion, the tangent of its turn about its up axis.
        const engine::Transform* part = blade.TryGet();
        const Vector3 up = part ? part->up() : Vector3::up;
        const float sign = rotationSpeed < 0 ? -1.0f : 1.0f;
        Vector3 tangent = (Quaternion::AngleAxis(sign, up) * d - d).normalized();
        // After normalizing, the squared length is either about 1 or 0. Zero means d lies along
        // the up axis and has no tangent, so the push runs outwards along the blade.
        if (tangent.sqrMagnitude() < 0.5f) tangent = d.normalized();
        return hitPoint - tangent;
    }
    float angle = 135;
    if (axis.y < 0) {
        axis = -axis;
        angle = -105;
    }
    // With d along +z and the blade sweeping towards +x, axis.y is negative and the angle -105: v
    // is about (-0.97, 0, -0.26), behind the sweep and slightly inwards, so the victim goes
    // towards +x and outwards.
    const Vector3 v = Quaternion::AngleAxis(angle, axis.normalized()) * d;
    return hitPoint + v.normalized();
}

void BulletProjectileNetworkedRotationgBlade::SweepBladeHalf(const Vector3& d, bool firstHalf) {
    Vector3& previous = firstHalf ? previousDirectionA : previousDirectionB;
    const Vector3 p = previous;
    const Vector3 centre = OwnTransform().position();
    const int n =
        engine::Physics::RaycastNonAlloc(centre, d, std::span<engine::RaycastHit>(bladeHits), bladeLenght,
                                         GameConstants::WALLS_HITBOXES_BARRIERS_LAYERS);
    // A miss leaves the stored direction alone, so p is where this half last found something, not
    // simply last step's direction.
    if (n <= 0) return;
    for (int i = 0; i < n; ++i) {
        const engine::RaycastHit& hit = bladeHits[static_cast<size_t>(i)];
        Collider* collider = hit.collider.TryGet();
        if (!collider) continue;
        DamageReciever* receiver = collider->GetComponent<DamageReciever>();
        if (!receiver) {
            // Pulled back along the ray so the effect is not buried in the surface: a hit at
            // distance 2 shows at 1.9.
            const Vector3 at = centre + (hit.point - centre).normalized() * (hit.distance - kWallEffectInset);
            lastHitResult = HitResult::NoReceiver;
            SpawnHitEffect(at, p - d, HitResult::NoReceiver);
            break;
        }
        if (!receiver->IsHittableBy(ownerPlayerId, teamId)) continue;
        const std::int32_t id = receiver->GetActorId();
        // The owner is ruled out first, so its id is not recorded; recording comes last because it
        // uses up the actor's one hit.
        if (id == ownerActorId || !RecordHitActor(id)) continue;
        const Vector3 from = PushFrom(d, p, hit.point);
        lastHitResult = ProcessColliderHit(collider, centre, from, hit.point, 1, false);
        if (!SpawnEffectImpactVfx(hit.point, centre - hit.point, lastHitResult))
            SpawnHitEffect(hit.point, p - d, lastHitResult);
    }
    previous = d;
}

// Returns false only when the point is out of view or the shared container is missing; an unset
// particle system still returns true.
bool BulletProjectileNetworkedRotationgBlade::SpawnHitEffect(const Vector3& point, const Vector3& direction,
                                                             HitResult hitResult) {
    if (!MatchCamera::IsPointVisible(point)) return false;
    ParticleSystemsContainer* shared = ParticleSystemsContainer::Instance();
    if (!shared) return false;
    const VisualEffectsContainer* colours = VisualEffectsContainer::GetInstance();
    // hitEmitParams is a member reused for each hit, so both branches set position, velocity,
    // shape flag and rotation. A value left out would carry over from the previous hit.
    hitEmitParams.startColor =
        engine::Color32(colours ? colours->GetHitColor(damageType) : engine::Color::white);
    const Vector3 centre = OwnTransform().position();
    engine::ParticleSystem* system = nullptr;
    int count = 1;
    if (hitResult == HitResult::Blocked) {
        // A blocked hit is drawn 0.25 units back towards the centre, on the blade's side of the
        // target.
        hitEmitParams.position = point + (centre - point).normalized() * 0.25f;
        hitEmitParams.velocity = (point - centre).normalized() * 0.01f;
        hitEmitParams.applyShapeToPosition = false;
        hitEmitParams.rotation3D = Quaternion::LookRotation(point - centre, Vector3::up).eulerAngles();
        system = shared->hitParticlesBurst.TryGet();
        count = 5;
    } else {
        hitEmitParams.position = point;
        hitEmitParams.velocity = Vector3::zero;
        hitEmitParams.applyShapeToPosition = true;
        hitEmitParams.rotation3D = Quaternion::LookRotation(direction, point - centre).eulerAngles();
        const bool damaged = hitResult == HitResult::Damaged;
        system = damaged ? shared->hitParticlesWide.TryGet() : shared->hitParticlesSingle.TryGet();
        count = damaged ? 2 : 1;
    }
    if (system) system->Emit(hitEmitParams, count);
    return true;
}

VDR_DERIVED_COMPONENT(BulletProjectileNetworkedRotationgBlade, BulletProjectileNetworked, bladeLenght,
                      rotationSpeed, blade);
VDR_FIELD_RANGE(BulletProjectileNetworkedRotationgBlade, bladeLenght, 0, 1000);
// The limits are 100 turns per second either way, which is 720 degrees in a 0.02 s step.
VDR_FIELD_RANGE(BulletProjectileNetworkedRotationgBlade, rotationSpeed, -36000, 36000);

}  // namespace VDR
