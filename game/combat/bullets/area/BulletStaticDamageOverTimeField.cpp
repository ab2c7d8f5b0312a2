/*
 * Covers the floor around the bullet with discs, one at the centre and two rings about it, and
 * damages whoever stands in them. CacheComponents derives the disc sizes and ring distances, then
 * ApplySpawnTimeOffset casts the points onto the floor once the bullet is in place. The base
 * class's Tick calls the overrides here: OnActiveFrame shows one impact per frame and DamageTick
 * scans the same list of points, so effects and damage cover the same ground.
 */
#include "game/combat/bullets/area/BulletStaticDamageOverTimeField.h"

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/DamageReciever.h"
#include "game/core/CollectionUtils.h"
#include "game/core/GameConstants.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

namespace {
constexpr float kRayLift = 2;  // floor is looked for from 2 above to 2 below each ring position
}

void BulletStaticDamageOverTimeField::CacheComponents() {
    BulletStaticDamageOverTime::CacheComponents();
    // A starting value only: the base's ApplySpawnTimeOffset sets the factor again for each spawn.
    tickDamageFactor = damageTickTime;
    // For a total radius of 5, r is 1: inner discs have radius 1.2 with their ring at 2.4, outer
    // discs have radius 1 with their ring at 4. The outer discs thus end exactly at 5.
    const float r = hitRadiusTotal / 5;
    innerPointRadius = r * 1.2f;
    outerPointRadius = r;
    innerRingDistance = (hitRadiusTotal - r) * 0.5f * 1.2f;
    outerRingDistance = hitRadiusTotal - r;
    upAxis = useWorldUp ? Vector3::up : OwnTransform().up();
    if (engine::ParticleSystem* ps = impactParticleSystem.TryGet()) impactTransform = ps->transform();
}

void BulletStaticDamageOverTimeField::ApplySpawnTimeOffset(float elapsed, float activeTime) {
    BulletStaticDamageOverTime::ApplySpawnTimeOffset(elapsed, activeTime);
    // Starts full so that the first active frame already damages. BuildGroundPoints waits until
    // here because it reads the bullet's position and heading.
    tickTimer = damageTickTime;
    BuildGroundPoints();
}

// Steps are whole degrees: eight points stand 45 apart. A ring with a count below 1 is left out,
// while the centre is tried regardless.
void BulletStaticDamageOverTimeField::BuildGroundPoints() {
    groundPoints.clear();
    AddGroundPoint(0, 0, innerPointRadius);
    if (outerRingPoints >= 1) {
        const int step = 360 / outerRingPoints;
        for (int i = 0; i < outerRingPoints; ++i)
            AddGroundPoint(static_cast<float>(step * i), outerRingDistance, outerPointRadius);
    }
    if (innerRingPoints >= 1) {
        const int step = 360 / innerRingPoints;
        for (int j = 0; j < innerRingPoints; ++j)
            AddGroundPoint(static_cast<float>(step * j), innerRingDistance, innerPointRadius);
    }
    // Without the shuffle the impacts would run round the rings in order, as OnActiveFrame takes
    // the points one after another.
    CollectionUtils::Shuffle(groundPoints);
}

// A position with no floor within reach is dropped, so the field neither shows impacts nor damages
// past a ledge. The disc's radius goes in as the third value, which DamageTick reads back as
// `distance`.
void BulletStaticDamageOverTimeField::AddGroundPoint(float angle, float distance, float radius) {
    engine::Transform& own = OwnTransform();
    pointOffset = Quaternion::AngleAxis(angle, upAxis) * own.forward() * distance;
    rayOrigin = own.position() + pointOffset + upAxis * kRayLift;
    if (!engine::Physics::Raycast(rayOrigin, -upAxis, groundHit, 2 * kRayLift, GameConstants::FLOOR_LAYERS,
                                  engine::QueryTriggerInteraction::Ignore))
        return;
    pointRotation = Quaternion::LookRotation(groundHit.normal);
    groundPoints.emplace_back(groundHit.point, pointRotation, radius, groundHit.normal);
}

void BulletStaticDamageOverTimeField::OnActiveFrame() {
    engine::ParticleSystem* ps = impactParticleSystem.TryGet();
    engine::Transform* t = impactTransform.TryGet();
    if (!ps || !t) return;
    // Wraps to the first point after the last; the index may also be left over from a longer list.
    // With 14 points a full round takes 14 frames.
    if (impactPointIndex > static_cast<int>(groundPoints.size()) - 1) impactPointIndex = 0;
    if (groundPoints.empty()) return;
    currentPoint = groundPoints[static_cast<size_t>(impactPointIndex)];
    t->SetPositionAndRotation(currentPoint.point, Quaternion::LookRotation(currentPoint.normal));
    ps->Emit(1);
    ++impactPointIndex;
}

void BulletStaticDamageOverTimeField::DamageTick() {
    // Cleared on every tick, so an actor can be hit again next tick but only once within this one,
    // although neighbouring discs may both find it.
    hitActorIds.clear();
    // By index and by copy: a hand-off may reach code that respawns this bullet and its points.
    for (size_t p = 0; p < groundPoints.size(); ++p) {
        currentPoint = groundPoints[p];
        // The sphere is lifted half a unit off the floor along its normal, towards the bodies
        // standing there.
        overlapCount = query_.Sphere(currentPoint.point + currentPoint.normal * 0.5f, currentPoint.distance,
                                     GameConstants::ACTORS_LAYERS);
        for (int i = 0; i < overlapCount; ++i) {
            ActorData* actor = ActorData::FindByCollider(query_[i]);
            if (!actor || !RecordHitActor(actor->actorId)) continue;
            DamageReciever* receiver = actor->damageReceiver.TryGet();
            if (!receiver) continue;
            const ComponentFinder* finder = actor->components.TryGet();
            const engine::Transform* target = finder ? finder->centerPoint.TryGet() : nullptr;
            const Vector3 aim = target ? target->position() : actor->transform()->position();
            // The push leads away from the disc that found the actor first, so the shuffled order
            // decides its direction where discs overlap.
            hitDirection = aim - currentPoint.point;
            ApplyDamage(*receiver, tickDamageFactor, aim, hitDirection.normalized() * force, hitDirection);
        }
    }
}

// Centred on the bullet itself, because a field may have no collider and then no measured centre.
void BulletStaticDamageOverTimeField::BroadcastDanger() {
    const Vector3 at = OwnTransform().position();
    WarnTargetsOnPath(at, at, outerRingDistance, blockable);
}

VDR_DERIVED_COMPONENT(BulletStaticDamageOverTimeField, BulletStaticDamageOverTime, hitRadiusTotal, useWorldUp,
                      outerRingPoints, innerRingPoints, impactParticleSystem);
VDR_FIELD_RANGE(BulletStaticDamageOverTimeField, hitRadiusTotal, 0, 1000);
VDR_FIELD_RANGE(BulletStaticDamageOverTimeField, outerRingPoints, 0, 1000);
VDR_FIELD_RANGE(BulletStaticDamageOverTimeField, innerRingPoints, 0, 1000);

}  // namespace VDR
