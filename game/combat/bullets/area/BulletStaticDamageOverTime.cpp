/*
 * Runs a fixed area that damages in ticks, using a shape measured once per placement instead of
 * live collider contacts. MeasureArea turns the collider into a centre or a segment with a radius,
 * and DamageTick and BroadcastDanger work from those numbers alone. Tick runs the phases, the two
 * timers and the remaining lifetime, which ends the bullet. Derived areas replace OnActiveFrame,
 * DamageTick and BroadcastDanger and keep this timing.
 */
#include "game/combat/bullets/area/BulletStaticDamageOverTime.h"

#include <algorithm>
#include <cmath>

#include "game/actor/ActorData.h"
#include "game/actor/DamageReciever.h"
#include "game/core/GameConstants.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/nav/NavMeshObstacle.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/SphereCollider.h"

namespace VDR {

// A missing collider fails both casts and is reported like one of the wrong kind. Areas that do
// not need a collider leave before that test.
std::string BulletStaticDamageOverTime::ConfigProblem() const {
    if (std::string problem = BulletStatic::ConfigProblem(); !problem.empty()) return problem;
    if (!NeedsColliderArea()) return {};
    const engine::Collider* c = colliderToOverlap.TryGet();
    if (!dynamic_cast<const engine::SphereCollider*>(c) && !dynamic_cast<const engine::CapsuleCollider*>(c))
        return "BulletStaticDamageOverTime.colliderToOverlap is neither a sphere nor a capsule collider";
    return {};
}

// The collider serves only as a shape to read, so it is switched off to take no part in physics
// itself. The obstacle stays off until SetPhase sees the active phase.
void BulletStaticDamageOverTime::CacheComponents() {
    BulletStatic::CacheComponents();
    if (engine::Collider* c = colliderToOverlap.TryGet()) c->SetEnabled(false);
    if (engine::NavMeshObstacle* o = navMeshObstacle.TryGet()) o->SetEnabled(false);
}

void BulletStaticDamageOverTime::OnActivatedHook() {
    BulletStatic::OnActivatedHook();
    tickTimer = 0;
    if (!colliderToOverlap) return;
    MeasureArea();
    // Starts full, so the first warning goes out on the first active frame instead of one period
    // later.
    dangerTimer = broadcastDangerTimerMax;
}

void BulletStaticDamageOverTime::MeasureArea() {
    const Vector3 position = OwnTransform().position();
    if (auto* sphere = dynamic_cast<engine::SphereCollider*>(colliderToOverlap.TryGet())) {
        areaShape = AreaShape::Sphere;
        areaCenter = position + sphere->center();
        areaRadius = sphere->radius();
        areaMeasured = true;
    } else if (auto* capsule = dynamic_cast<engine::CapsuleCollider*>(colliderToOverlap.TryGet())) {
        areaShape = AreaShape::Capsule;
        areaCenter = position + capsule->center();
        areaRadius = capsule->radius();
        // Direction 0 is the capsule's x axis, matching the segment laid along the transform's
        // right below.
        capsule->SetDirection(0);
        // The segment joins the centres of the two end caps: height 4 and radius 1 leave 2, so the
        // ends lie 1 to either side of the centre. A capsule no taller than its diameter shrinks
        // to a sphere.
        const float h = std::max(capsule->height() - 2 * capsule->radius(), 0.0f);
        const Vector3 right = capsule->transform()->right();
        capsuleStart = areaCenter - right * (h / 2);
        capsuleEnd = areaCenter + right * (h / 2);
        areaMeasured = true;
    }
}

void BulletStaticDamageOverTime::ApplySpawnTimeOffset(float elapsed, float activeTime) {
    BulletStatic::ApplySpawnTimeOffset(elapsed, activeTime);
    // Measured again now that the spawner has placed the bullet: a new pooled copy is switched on
    // where its template stands, before it is moved to the shot's place.
    if (colliderToOverlap) MeasureArea();
    tickDamageFactor = TickFactor(damageTickTime, activeTime);
}

void BulletStaticDamageOverTime::OnLaunchedHook() {
    BulletStatic::OnLaunchedHook();
    EndIfRefused();
}

// The obstacle is switched here so that it follows each phase change made through this method. A
// refused bullet never turns it on.
void BulletStaticDamageOverTime::SetPhase(Phase value) {
    phase = value;
    if (engine::NavMeshObstacle* o = navMeshObstacle.TryGet())
        o->SetEnabled(value == Phase::Active && !refused_);
}

// The timers advance before they are tested, and damage comes before the switch to fade-out, so a
// tick that falls due on the last active frame still lands. The lifetime runs down in every phase.
void BulletStaticDamageOverTime::Tick() {
    Bullet::Tick();
    if (refused_) return;
    const float dt = engine::Time::deltaTime();
    AdvanceWarmUp();
    if (phase == Phase::Active) {
        OnActiveFrame();
        tickTimer += dt;
        dangerTimer += dt;
        if (PeriodPassed(tickTimer, damageTickTime)) DamageTick();
        EnterFadeOutWhenDue();
        if (PeriodPassed(dangerTimer, broadcastDangerTimerMax)) BroadcastDanger();
    }
    FadeSound();
    lifetimeLeft -= dt;
    if (lifetimeLeft < 0) OnStoppedHook();
}

void BulletStaticDamageOverTime::DamageTick() {
    if (!areaMeasured) return;
    overlapCount = areaShape == AreaShape::Sphere
                       ? query_.Sphere(areaCenter, areaRadius, GameConstants::ACTORS_LAYERS)
                       : query_.Capsule(capsuleStart, capsuleEnd, areaRadius, GameConstants::ACTORS_LAYERS);
    for (int i = 0; i < overlapCount; ++i) {
        ActorData* actor = ActorData::FindByCollider(query_[i]);
        DamageReciever* receiver = actor ? actor->damageReceiver.TryGet() : nullptr;
        if (!receiver) continue;
        // Zero vectors for force and hit direction: the area hurts without pushing.
        ApplyDamage(*receiver, tickDamageFactor, actor->transform()->position(), Vector3::zero,
                    Vector3::zero);
    }
}

// Reaches 1 beyond the damage, so actors about to step in are warned too: a radius of 3 warns
// within 4. A sphere is passed as a path of no length.
void BulletStaticDamageOverTime::BroadcastDanger() {
    if (areaShape == AreaShape::Capsule)
        WarnTargetsOnPath(capsuleStart, capsuleEnd, areaRadius + 1, blockable);
    else
        WarnTargetsOnPath(areaCenter, areaCenter, areaRadius + 1, blockable);
}

void BulletStaticDamageOverTime::OnStoppedHook() {
    EndOnStop();
}

VDR_DERIVED_COMPONENT(BulletStaticDamageOverTime, BulletStatic, damageTickTime, colliderToOverlap,
                      navMeshObstacle, broadcastDangerTimerMax);
VDR_FIELD_RANGE(BulletStaticDamageOverTime, damageTickTime, 0.001, 3600);
VDR_FIELD_RANGE(BulletStaticDamageOverTime, broadcastDangerTimerMax, 0, 3600);

}  // namespace VDR
