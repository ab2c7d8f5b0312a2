/*
 * Works out where an area spell lands and how it is turned, leaving the result in aimPoint and
 * projectileRotation for derived spells to read after this class's Fire. A camera-aimed spell
 * refreshes both at activation and on Preparation ticks, trying the target actor first and the
 * camera's sight second. Other casters aim once, inside Fire, through AimAsNpc. The paths share
 * aimHit as scratch space, so its content holds only until the next ray.
 */
#include "game/combat/abilities/spells/AbilityMagicAreal.h"

#include <span>

#include "game/actor/Actor.h"
#include "game/actor/ActorController.h"
#include "game/actor/ActorData.h"
#include "game/combat/abilities/spells/SpellAim.h"
#include "game/core/GameConstants.h"
#include "platform/engine/Fields.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

using engine::Quaternion;
using engine::Vector3;
using namespace spellaim;

float AbilityMagicAreal::Heading() const {
    const ActorData* data = actorData.TryGet();
    const engine::Transform& caster = data ? *data->transform() : *transform();
    return AimedFromCamera() ? CameraHeading(caster) : caster.eulerAngles().y;
}

// Call this only after markerTargetRotation and aimYawRotation are both up to date, since it
// copies one of them.
void AbilityMagicAreal::SetProjectileRotation() {
    projectileRotation = applyTerrainNormalToProjectile ? markerTargetRotation : aimYawRotation;
}

void AbilityMagicAreal::Initialize(int id, ComponentFinder& finder, const ItemDataAbility* item) {
    AbilityMagic::Initialize(id, finder, item);
    if (engine::Transform* upper = upperRaycastPoint.TryGet())
        if (const ActorData* data = actorData.TryGet()) upper->SetParent(data->transform(), true);
}

void AbilityMagicAreal::Activate() {
    AbilityMagic::Activate();
    if (!IsLocallyOwned() || !IsLocalPlayer()) return;
    if (preparationTime > 0) ShowAimingEffect(transform(), areaRadius, 0.25f);
    // Aiming at once puts the new marker on its spot without waiting for the first tick.
    if (AimedFromCamera()) UpdatePlayerAim();
}

void AbilityMagicAreal::Tick() {
    AbilityMagic::Tick();
    if (phase == AbilityPhase::Preparation && AimedFromCamera()) UpdatePlayerAim();
}

void AbilityMagicAreal::BeginAction() {
    AbilityMagic::BeginAction();
    HideAimingEffect();
    EnterCastAnimation(CastPose::WholeBody);
}

void AbilityMagicAreal::Reset() {
    AbilityMagic::Reset();
    // BeginAction hides the marker too, but a use that ends during preparation never gets there.
    HideAimingEffect();
}

void AbilityMagicAreal::UpdatePlayerAim() {
    ActorData* target = ActorData::FindByActorId(GetTargetActorId());
    targetActor = target;
    // An actor within the distances settles the whole aim; otherwise nothing has been written yet
    // and the camera decides.
    if (AimAtActor(target)) return;
    AimFromCamera(aimPoint, surfaceTiltRotation);
    aimYawRotation = Yaw(Heading());
    markerTargetRotation = surfaceTiltRotation * aimYawRotation;
    SetProjectileRotation();
    if (engine::Transform* marker = aimingEffect.TryGet())
        MoveMarker(*marker, aimPoint, markerTargetRotation);
}

void AbilityMagicAreal::AimFromCamera(Vector3& point, Quaternion& tilt) {
    hasFrontHit = false;
    nearestHitDistance = 10000;
    const ActorData* data = actorData.TryGet();
    const engine::Transform& caster = data ? *data->transform() : *transform();
    Vector3 from, forward;
    Sight(data, caster, from, forward);
    const Vector3 casterAt = caster.position();
    flatCameraForward = Unit(Vector3(forward.x, 0, forward.z));
    // The sight starts at the camera, so its distance is added to the spell's range: range 20 and
    // camera distance 6 give a ray of 28.
    const float length = maxRange + CameraDistanceToTarget() + 2;

    const int n = engine::Physics::RaycastNonAlloc(from, forward, std::span(cameraRayHits), length,
                                                   GameConstants::WALLS_BARRIERS_LAYERS);
    for (int i = 0; i < n; ++i) {
        // The dot product is negative for hits behind the caster as seen along the flat view. With
        // the view along +x and the caster at x = 0, a hit at x = -1 is skipped and one at x = 3
        // is kept. The loop keeps the smallest distance itself, so it does not depend on the order
        // of the hits.
        aimHit = cameraRayHits[size_t(i)];
        // A wall between the camera and the caster is not where the player aims.
        if (Vector3::Dot(aimHit.point - casterAt, flatCameraForward) < 0) continue;
        if (aimHit.distance < nearestHitDistance) {
            hasFrontHit = true;
            nearestHitDistance = aimHit.distance;
            nearestHitPoint = aimHit.point;
            nearestHitTilt = TiltOnto(aimHit.normal);
        }
    }
    if (hasFrontHit) {
        point = nearestHitPoint;
        tilt = nearestHitTilt;
        return;
    }
    dropRayOrigin = from + forward * length + Vector3(0, 2, 0);
    // With nothing in front, the far end of the sight is raised by 2 and dropped up to 100 down.
    // The second ray, from the sight's start towards the caster, runs only if that drop misses, so
    // aimHit holds whichever ray succeeded.
    if (Ray(dropRayOrigin, Vector3::down, 100, aimHit) || Ray(from, casterAt - from, maxRange, aimHit)) {
        point = aimHit.point;
        tilt = TiltOnto(aimHit.normal);
        return;
    }
    point = casterAt;
    tilt = TiltOnto(caster.up());
}

bool AbilityMagicAreal::AimAtActor(const ActorData* target) {
    if (!target) return false;
    const Vector3 at = target->transform()->position();
    const float d = Vector3::Distance(CasterPosition(), at);
    // Both limits are tested before any aim state is written, so a refusal leaves the old aim
    // whole. A limit of 0 is off. With limits 3 and 20, an actor at 2 or at 25 is refused.
    if (maxRange > 0 && d > maxRange) return false;
    // Aiming under the caster itself is never too near.
    if (target != actorData.TryGet() && minRange > 0 && d < minRange) return false;
    Vector3 n;
    // Starting 2 above the actor and reaching 7 down finds ground as far as 5 below its position,
    // which covers an actor in the air. Beyond that the actor's own position and up direction
    // serve.
    if (Ray(at + Vector3(0, 2, 0), Vector3::down, 7, aimHit)) {
        aimPoint = aimHit.point;
        n = aimHit.normal;
    } else {
        aimPoint = at;
        n = target->transform()->up();
    }
    surfaceTiltRotation = TiltOnto(n);
    aimYawRotation = Yaw(Heading());
    // The yaw applies first and the tilt second, so the turned marker is then laid onto the slope.
    markerTargetRotation = surfaceTiltRotation * aimYawRotation;
    SetProjectileRotation();
    if (engine::Transform* marker = aimingEffect.TryGet())
        marker->SetPositionAndRotation(aimPoint, markerTargetRotation);
    return true;
}

Vector3 AbilityMagicAreal::GetNpcTargetPoint() {
    const Vector3 caster = CasterPosition();
    Vector3 p = caster;
    if (static_cast<int>(abilityType) <= 3) {
        Actor* a = actor.TryGet();
        ActorController* controller = a ? a->GetCurrentController() : nullptr;
        p = controller ? controller->GetAimPoint() : Vector3(-10000, 0, 0);
    }
    if (Vector3::Distance(p, caster) < maxRange) return p;
    return caster + Unit(p - caster) * maxRange;
}

Quaternion AbilityMagicAreal::ProjectToGround() {
    const ActorData* data = actorData.TryGet();
    const engine::Transform& caster = data ? *data->transform() : *transform();
    Vector3 origin = aimPoint + Vector3(0, 5, 0);
    if (engine::Transform* upper = upperRaycastPoint.TryGet()) {
        upper->SetPosition(origin);
        origin = upper->position();
    }
    // On a miss aimPoint and aimYawRotation stay as they were and the caster's own yaw is
    // returned.
    if (!Ray(origin, Vector3::down, maxRange, aimHit)) return Yaw(caster.eulerAngles().y);
    aimPoint = aimHit.point;
    const Quaternion tilt = TiltOnto(aimHit.normal);
    const Vector3 look = aimPoint - caster.position();
    // A point on top of the caster gives no direction to look along, so the caster's yaw replaces
    // it.
    aimYawRotation = look.sqrMagnitude() > 1e-10f ? Quaternion::LookRotation(look, caster.up())
                                                  : Yaw(caster.eulerAngles().y);
    return applyTerrainNormalToProjectile ? tilt * aimYawRotation : aimYawRotation;
}

void AbilityMagicAreal::AimAsNpc() {
    aimPoint = GetNpcTargetPoint();
    // ProjectToGround starts from aimPoint and may move it, so the point has to be set first.
    projectileRotation = ProjectToGround();
}

void AbilityMagicAreal::Fire() {
    AbilityMagic::Fire();
    if (!IsLocallyOwned()) return;
    if (spawnProjectileAtOwnerPosition) {
        // The caster as its own target skips the minimum distance, so a spell with a minimum range
        // can still land here.
        AimAtActor(actorData.TryGet());
        return;
    }
    if (AimedFromCamera()) {
        // A spell without preparation has never aimed before this moment.
        if (preparationTime < 0.01f) UpdatePlayerAim();
        // With preparation, the aim of the last Preparation tick stands.
        return;
    }
    AimAsNpc();
}

std::string AbilityMagicAreal::ConfigProblem() const {
    if (std::string p = AbilityMagic::ConfigProblem(); !p.empty()) return p;
    if (!upperRaycastPoint.TryGet()) return "upperRaycastPoint: not set";
    return {};
}

VDR_DERIVED_COMPONENT(AbilityMagicAreal, AbilityMagic, spawnHeightOffset, areaRadius, upperRaycastPoint,
                      projectileSpawnPoint, spawnProjectileAtOwnerPosition, applyTerrainNormalToProjectile);
VDR_FIELD_RANGE(AbilityMagicAreal, spawnHeightOffset, -1000, 1000);
VDR_FIELD_RANGE(AbilityMagicAreal, areaRadius, 0, 1000);
VDR_DERIVED_COMPONENT(AbilityMagicArealNPC, AbilityMagicAreal, npcPrefab);

}  // namespace VDR
