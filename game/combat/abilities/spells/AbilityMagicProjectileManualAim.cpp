/*
 * Lets the player steer a projectile spell by hand, with a marker that follows the camera. The
 * base class handles the marker, the controller's aim point and the bullet's flight values, and
 * its Tick calls UpdateAim during Preparation and Action. The direction form keeps the marker at a
 * fixed distance from the caster and, at Fire, works out its start point afresh from the caster's
 * facing. The line form walks the bullet's arc step by step, draws it, and fires from the same
 * transform the arc starts at. Both forms spawn networked bullets, so neither sends a spawn
 * message.
 */
#include "game/combat/abilities/spells/AbilityMagicProjectileManualAim.h"

#include <algorithm>

#include "game/actor/Actor.h"
#include "game/actor/ActorController.h"
#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/abilities/spells/SpellAim.h"
#include "game/combat/bullets/deferred/TemplateBullet.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/render/LineRenderer.h"

namespace VDR {

using engine::Quaternion;
using engine::Vector3;
using namespace spellaim;

// ---- the hand-aimed base -----------------------------------------------------------------------

void AbilityMagicProjectileManualAim::SetControllerAim(bool on, const Vector3& point) {
    Actor* a = actor.TryGet();
    // The controller is looked up on every call, and without an actor or a controller the call
    // does nothing.
    if (ActorController* controller = a ? a->GetCurrentController() : nullptr)
        controller->SetManualAimPoint(on, point);
}

Vector3 AbilityMagicProjectileManualAim::CameraTarget() {
    Vector3 from, forward;
    Sight(actorData.TryGet(), *transform(), from, forward);
    // The sight reaches twice the range, and a miss gives the point at its end: with range 30, the
    // point 60 ahead. Callers therefore always get a point. The ray overwrites aimHit.
    if (Ray(from, forward, 2 * maxRange, aimHit)) return aimHit.point;
    return from + forward * maxRange * 2;
}

void AbilityMagicProjectileManualAim::Activate() {
    AbilityMagic::Activate();
    if (!IsLocallyOwned()) return;
    if (IsLocalPlayer()) ShowAimingEffect(transform(), areaRadius, 0.25f);
    // This marks the aim as manual from the start with the point held so far; UpdateAim replaces
    // it on later ticks.
    SetControllerAim(true, aimPoint);
}

void AbilityMagicProjectileManualAim::SetWeaponAiming(bool on) {
    ActorWeaponsManager* weapons = weaponsManager.TryGet();
    if (!weapons) return;
    const TemplateBullet& b = TemplateBullet::Of(projectilePrefab);
    // Speed and gravity are kept as well as handed on, because the line form's UpdateAim computes
    // its arc from them. They are filled only when a weapons manager exists.
    projectileSpeed = b.speed;
    projectileGravity = Vector3(0, -1, 0) * (b.gravityFactor * 9.81f);
    weapons->SetAiming(on, overrideActiveWeaponAimingSettings, maxRange, projectileSpeed, projectileGravity);
}

void AbilityMagicProjectileManualAim::Tick() {
    AbilityMagic::Tick();
    // The aim goes on through Action, so the player can still correct it after preparation ends.
    if (AimedFromCamera() && (phase == AbilityPhase::Preparation || phase == AbilityPhase::Action))
        UpdateAim();
}

void AbilityMagicProjectileManualAim::BeginAction() {
    AbilityMagic::BeginAction();
    EnterCastAnimation(CastPose::WholeBody);
}

void AbilityMagicProjectileManualAim::Fire() {
    AbilityMagic::Fire();
    if (IsLocalPlayer()) HideAimingEffect();
}

void AbilityMagicProjectileManualAim::Reset() {
    AbilityMagic::Reset();
    // A use that ends before Fire still has its marker showing, so it is hidden here too.
    HideAimingEffect();
}

std::string AbilityMagicProjectileManualAim::ConfigProblem() const {
    if (std::string p = AbilityMagic::ConfigProblem(); !p.empty()) return p;
    if (!upperRaycastPoint.TryGet()) return "upperRaycastPoint: not set";
    return BulletTemplateProblem("projectilePrefab", projectilePrefab);
}

// ---- aimed by direction ------------------------------------------------------------------------

void AbilityMagicProjectileManualAimDirection::Initialize(int id, ComponentFinder& finder,
                                                          const ItemDataAbility* item) {
    AbilityMagicProjectileManualAim::Initialize(id, finder, item);
    engine::Transform* upper = upperRaycastPoint.TryGet();
    const ActorData* data = actorData.TryGet();
    if (!upper || !data) return;
    upper->SetParent(data->transform(), true);
    // In the caster's own space this is 2 up and aimEffectDistance ahead: (0, 2, 4) for a distance
    // of 4.
    upper->SetLocalPosition(Vector3(0, 2, aimEffectDistance));
}

void AbilityMagicProjectileManualAimDirection::UpdateAim() {
    const ActorData* data = actorData.TryGet();
    if (!data) return;
    const engine::Transform& caster = *data->transform();
    const Vector3 target = CameraTarget();
    aimPoint = target;
    const engine::Transform* pivot = data->components ? data->components->aimTransform.TryGet() : nullptr;
    // The direction is measured from the aim pivot when there is one, so it matches the height the
    // caster aims from rather than its feet.
    const Vector3 u = Unit(target - (pivot ? pivot->position() : caster.position()));
    // Dropping the height shortens the offset when the view is steep. With range 10 and a
    // direction of (0.6, -0.8, 0) it is (6, 0, 0), so the controller's point comes nearer. The
    // probe below makes it unit length again and keeps its full distance.
    horizontalAimOffset = Vector3(u.x * maxRange, 0, u.z * maxRange);
    const Vector3 probe = caster.position() + Unit(horizontalAimOffset) * aimEffectDistance;
    // The ray starts aimEffectDistance above the probe and is twice as long, so with a distance of
    // 4 it finds ground from 4 above to 4 below the caster's height.
    groundProbeOrigin = probe + Vector3(0, aimEffectDistance, 0);
    // No ground under the probe: the marker stands at the probe point itself, upright.
    const bool ground = Ray(groundProbeOrigin, Vector3::down, 2 * aimEffectDistance, aimHit);
    aimPoint = ground ? aimHit.point : probe;
    // The controller gets the point at range and at the caster's height, not the marker's point on
    // the ground.
    SetControllerAim(true, caster.position() + horizontalAimOffset);
    surfaceTiltRotation = ground ? TiltOnto(aimHit.normal) : Quaternion::identity;
    aimYawRotation = Yaw(CameraHeading(caster));
    markerTargetRotation = surfaceTiltRotation * aimYawRotation;
    if (engine::Transform* marker = aimingEffect.TryGet())
        MoveMarker(*marker, aimPoint, markerTargetRotation);
    projectileRotation = applyTerrainNormalToProjectile ? markerTargetRotation : aimYawRotation;
}

void AbilityMagicProjectileManualAimDirection::Fire() {
    AbilityMagicProjectileManualAim::Fire();
    const ActorData* data = actorData.TryGet();
    if (!data) return;
    const engine::Transform& caster = *data->transform();
    // The start is taken from where the caster faces now, so the marker's last position has no say
    // in it.
    aimPoint = caster.position() + caster.forward() * aimEffectDistance;
    const engine::Transform* center = data->components ? data->components->centerPoint.TryGet() : nullptr;
    const Vector3 from = center ? center->position() : caster.position();
    // The ray runs from the body's centre to the start point, and its length stops it there, so
    // only things between the two count. If the start is 4 ahead and a wall crosses the ray first,
    // the bullet starts at the wall.
    const Vector3 sight = aimPoint - from;
    // A wall, floor or barrier in the way moves the start to its surface.
    if (Ray(from, sight, sight.magnitude(), aimHit)) {
        aimPoint = aimHit.point;
        surfaceTiltRotation = TiltOnto(aimHit.normal);
    } else {
        surfaceTiltRotation = Quaternion::identity;
    }
    if (AimedFromCamera()) {
        aimYawRotation = Yaw(CameraHeading(caster));
    } else {
        const Vector3 look = aimPoint - caster.position();
        // A start point that coincides with the caster leaves no direction to look along, so the
        // caster's rotation is used.
        aimYawRotation =
            look.sqrMagnitude() > 1e-10f ? Quaternion::LookRotation(look, caster.up()) : caster.rotation();
    }
    projectileRotation =
        applyTerrainNormalToProjectile ? surfaceTiltRotation * aimYawRotation : aimYawRotation;
    // The bullet lives for diration, not for spawnedObjectLifetime as in the line form, and -1
    // means it has no target.
    lastSpawnedObject = SpawnNetworkBullet(projectilePrefab, aimPoint, projectileRotation, diration, -1);
}

// ---- aimed along the predicted arc -------------------------------------------------------------

void AbilityMagicProjectileManualAimLine::Initialize(int id, ComponentFinder& finder,
                                                     const ItemDataAbility* item) {
    AbilityMagicProjectileManualAim::Initialize(id, finder, item);
    if (engine::Transform* upper = upperRaycastPoint.TryGet())
        if (const ActorData* data = actorData.TryGet()) upper->SetParent(data->transform(), true);
    if (engine::LineRenderer* line = lineRenderer.TryGet()) line->SetEnabled(false);
    // The start point is always written: fewer than one would write past the end.
    maxPointCount = std::max<std::int32_t>(maxPointCount, 1);
    // The buffer gets its full size once, and UpdateAim writes by index up to maxPointCount - 1,
    // so a later change of the count would need a new assign.
    linePoints.assign(size_t(maxPointCount), Vector3::zero);
    pointCount = 0;
}

void AbilityMagicProjectileManualAimLine::ShowAimingEffect(engine::Transform* parent, float radius,
                                                           float height) {
    AbilityMagicProjectileManualAim::ShowAimingEffect(parent, radius, height);
    if (engine::LineRenderer* line = lineRenderer.TryGet()) line->SetEnabled(true);
}

void AbilityMagicProjectileManualAimLine::HideAimingEffect() {
    AbilityMagicProjectileManualAim::HideAimingEffect();
    // The line and the marker are shown and hidden together; Initialize starts the line off
    // hidden.
    if (engine::LineRenderer* line = lineRenderer.TryGet()) line->SetEnabled(false);
}

void AbilityMagicProjectileManualAimLine::Fire() {
    AbilityMagicProjectileManualAim::Fire();
    const engine::Transform* spawn = projectileSpawnPoint.TryGet();
    // UpdateAim picks its start with the same rule, which keeps the drawn arc and the real flight
    // on one origin and direction.
    const engine::Transform& at = spawn ? *spawn : *transform();
    lastSpawnedObject =
        SpawnNetworkBullet(projectilePrefab, at.position(), at.rotation(), spawnedObjectLifetime, -1);
}

void AbilityMagicProjectileManualAimLine::UpdateAim() {
    const ActorData* data = actorData.TryGet();
    // The buffer is empty until Initialize has run, and the start point below is written without a
    // further check.
    if (!data || linePoints.empty()) return;
    const Vector3 target = CameraTarget();
    aimPoint = target;
    // The controller aims at what the camera sees, while aimPoint goes on to become the end of the
    // arc.
    SetControllerAim(true, target);
    const engine::Transform* spawn = projectileSpawnPoint.TryGet();
    const engine::Transform& start = spawn ? *spawn : *transform();
    linePoints[0] = start.position();
    Vector3 v = start.forward() * projectileSpeed;
    const Quaternion yaw = Yaw(data->transform()->eulerAngles().y);
    for (int i = 1; i < maxPointCount; ++i) {
        // Each step lasts as long as the bullet needs to cover pointSpacing at its present speed:
        // speed 20 and spacing 0.5 give 0.025 seconds. A bullet at rest gets a step of 0, which
        // avoids a division by zero.
        timeStep = v.sqrMagnitude() > 0 ? pointSpacing / v.magnitude() : 0;
        // Gravity changes the velocity before the position moves. In that 0.025 second step, a
        // pull of 9.81 adds about 0.245 downward. The step was timed with the old speed, so the
        // spacing of the points is close to pointSpacing but not exact.
        v = v + projectileGravity * timeStep;
        const Vector3 dir = Unit(v);
        const Vector3& previous = linePoints[size_t(i - 1)];
        // Starting half a unit back catches a surface that lies right at the previous point. The
        // extra 0.5 in length makes up for it, so the ray still ends pointSpacing beyond that
        // point.
        if (Ray(previous - dir * 0.5f, v, pointSpacing + 0.5f, aimHit)) {
            // The line ends a little past the surface, the marker on it.
            linePoints[size_t(i)] = previous + dir * (aimHit.distance + 0.1f);
            aimPoint = aimHit.point;
            markerTargetRotation = TiltOnto(aimHit.normal) * yaw;
            // The count includes the start point, so a hit on the first step gives 2 points.
            pointCount = i + 1;
            break;
        }
        linePoints[size_t(i)] = previous + v * timeStep;
        pointCount = i + 1;
        // Reached only when no step has hit anything: the marker then stands at the arc's last
        // point, turned with the caster but not tilted.
        if (i == maxPointCount - 1) {
            aimPoint = linePoints[size_t(i)];
            markerTargetRotation = yaw;
        }
    }
    if (engine::LineRenderer* line = lineRenderer.TryGet()) {
        line->SetPositionCount(pointCount);
        // Only the first pointCount entries belong to this frame; later ones may still hold an
        // older, longer arc and must not be drawn.
        for (int i = 0; i < pointCount; ++i) line->SetPosition(i, linePoints[size_t(i)]);
    }
    if (engine::Transform* marker = aimingEffect.TryGet())
        MoveMarker(*marker, aimPoint, markerTargetRotation);
}

std::string AbilityMagicProjectileManualAimLine::ConfigProblem() const {
    if (std::string p = AbilityMagicProjectileManualAim::ConfigProblem(); !p.empty()) return p;
    // Initialize raises a low count to 1 so that it can run at all, but the setting is still
    // reported here.
    if (maxPointCount < 1) return "maxPointCount: " + std::to_string(maxPointCount) + " is below 1";
    if (!projectileSpawnPoint.TryGet()) return "projectileSpawnPoint: not set";
    return {};
}

VDR_DERIVED_COMPONENT(AbilityMagicProjectileManualAim, AbilityMagic, projectilePrefab, areaRadius,
                      upperRaycastPoint, projectileSpawnPoint);
VDR_FIELD_RANGE(AbilityMagicProjectileManualAim, areaRadius, 0, 1000);
VDR_DERIVED_COMPONENT(AbilityMagicProjectileManualAimDirection, AbilityMagicProjectileManualAim, diration,
                      aimEffectDistance, applyTerrainNormalToProjectile);
VDR_FIELD_RANGE(AbilityMagicProjectileManualAimDirection, diration, 0, 3600);
VDR_FIELD_RANGE(AbilityMagicProjectileManualAimDirection, aimEffectDistance, 0, 1000);
VDR_DERIVED_COMPONENT(AbilityMagicProjectileManualAimLine, AbilityMagicProjectileManualAim, lineRenderer,
                      maxPointCount, pointSpacing);
VDR_FIELD_RANGE(AbilityMagicProjectileManualAimLine, maxPointCount, 0, 1000);
// The lower bound stays above zero because a spacing of 0 would make each time step 0 and leave
// all the points at the start.
VDR_FIELD_RANGE(AbilityMagicProjectileManualAimLine, pointSpacing, 0.01, 1000);

}  // namespace VDR
