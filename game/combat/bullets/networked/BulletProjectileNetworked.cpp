/*
 * Flies this client's copy of a networked shot from spawn to removal. ApplySpawnTimeOffset places
 * the copy and sets its time limits, OnLaunchedHook then clears the per-launch state, and
 * FixedTick moves flightState from Flying through Lingering to Finished. Accepted contacts and the
 * end of the flight time meet in RequestDetonation, which goes out through the network agent or,
 * without one, straight to OnPoseHook. OnPoseHook plays the blast and hides the flight. The spawn
 * offset has to be applied before the launch hook, which reads spawnElapsed_ to decide whether the
 * shot is still visible.
 */
#include "game/combat/bullets/networked/BulletProjectileNetworked.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/combat/bullets/Barrier.h"
#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/bullets/networked/NetworkedBulletFieldTraits.h"
#include "game/combat/weapons/ProjectileSpawnData.h"
#include "game/core/GameConstants.h"
#include "game/core/ObjectPoolExtensions.h"
#include "game/core/Session.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/TrailRenderer.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

namespace {

using engine::Finite;
// Adds the rotation case to engine::Finite for OnPoseHook; one NaN or infinite component rejects
// the whole quaternion.
bool Finite(const engine::Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// The layer is an index and the mask a set of bits: layer 9 becomes 512 and is tested against the
// mask. The collider must not be null, which the callers check first.
bool OnLayers(const engine::Collider* c, std::int32_t mask) {
    return ((1 << c->gameObject()->layer()) & mask) != 0;
}

}  // namespace

// Asked again at each decision and not cached, because ownership can move to this client during
// the flight.
bool BulletProjectileNetworked::IsOwner() const {
    const BulletNetworkAgent* agent = networkAgent.TryGet();
    return !agent || agent->IsOwner();
}

void BulletProjectileNetworked::CacheComponents() {
    BulletProjectile::CacheComponents();
    if (!body) body = GetComponent<engine::Rigidbody>();
    if (engine::Renderer* r = projectileRenderer.TryGet()) r->SetEnabled(false);
    // With neither a trail nor flight particles the linger time is 0, and OnPoseHook then asks for
    // removal at once.
    lingerTime = ComputeLingerTime();
    lingerAfterDetonation = lingerTime > 0;
    networkAgent = GetComponent<BulletNetworkAgent>();
}

// Takes the longer of the two fades so neither is cut off: particles living 0.5 s and a trail of
// 0.8 s give 0.8.
float BulletProjectileNetworked::ComputeLingerTime() {
    float t = 0;
    if (const engine::ParticleSystem* p = flightParticles.TryGet()) t = p->main.startLifetime.constant();
    if (const engine::TrailRenderer* r = trail.TryGet()) t = std::max(t, r->time);
    lingerTime = t;
    return t;
}

void BulletProjectileNetworked::PrewarmHitEffects() {
    BulletProjectile::PrewarmHitEffects();
    if (detonationEffect) ObjectPoolExtensions::CreatePool(PoolTemplate(detonationEffect), 1);
}

// Works in displacement per step, not velocity, so gravityStep must already be acceleration times
// dt squared. Example without gravity or drag: 10 units/s, dt 0.02 and elapsed 0.05 give 2 steps
// of 0.2, so `before` is 0.2 and `after` 0.4.
bool BulletProjectileNetworked::CatchUp(const engine::Vector3& startVelocity, const Vector3& gravityStep,
                                        float damping, float elapsed, float dt, int& steps,
                                        engine::Vector3& before, engine::Vector3& after) {
    steps = 0;
    before = after = Vector3::zero;
    // The negated comparisons also turn away a NaN dt or elapsed, which must not reach the integer
    // cast below.
    if (!(dt > 0) || !(elapsed >= dt)) return false;
    steps = static_cast<int>(elapsed / dt);
    Vector3 s = startVelocity * dt;
    for (int i = 0; i < steps; ++i) {
        // Gravity joins the step before damping, so the damping also acts on the gravity just
        // added.
        s = (s + gravityStep) * damping;
        before = after;
        after = after + s;
    }
    return true;
}

void BulletProjectileNetworked::ApplySpawnTimeOffset(float elapsed, float duration) {
    BulletProjectile::ApplySpawnTimeOffset(elapsed, duration);
    spawnElapsed_ = elapsed;
    catchUpSteps = 0;
    // Has to precede the velocities below: for a live flight it clears isKinematic, and the
    // owner's velocity is skipped while the body is kinematic.
    SetFlightVisuals(elapsed < maxFlightTime);
    // A copy 1 s late with a 3 s flight has 2 s left. At 3.2 s late the limit is -0.2, so the
    // first tick ends the flight, and the overrun is also taken from the linger: 0.5 s becomes
    // 0.3.
    flightTimeLimit = maxFlightTime - elapsed;
    lingerTimeLimit = lingerTime + std::min(flightTimeLimit, 0.0f);
    engine::Transform& own = OwnTransform();
    engine::Rigidbody* rb = body.TryGet();
    const Vector3 launchVelocity = own.forward() * speed;
    if (IsOwner()) {
        // Start gives the same velocity; set here too so a step before Start already flies.
        if (rb && !rb->isKinematic) rb->SetVelocity(launchVelocity);
        lastPosition = own.position();
        return;
    }
    // A copy past its whole flight time only lingers: no catch-up (an hour-old stamp would loop
    // 180,000 times for nothing).
    if (elapsed < maxFlightTime && rb) {
        const float dt = engine::Time::fixedDeltaTime();
        const Vector3 g = engine::Physics::gravity() * gravityFactor * dt * dt;
        // The physics world damps velocity by 1 / (1 + drag dt) each step.
        const float k = 1.0f / (1.0f + dt * rb->drag);
        Vector3 before, after;
        const bool late = CatchUp(launchVelocity, g, k, elapsed, dt, catchUpSteps, before, after);
        // Less than a step late: it flies from the muzzle as the owner's did.
        if (!late || RaycastAny(own.position(), before)) {
            // An obstacle reported on the way to the caught-up position also leads here, so the
            // copy meets it in flight and is not placed beyond it.
            rb->SetVelocity(launchVelocity);
        } else {
            own.SetPosition(own.position() + before);
            // The last step's displacement turned back into a speed: 0.2 units in 0.02 s is 10
            // units/s, with the gravity and drag of the catch-up already in it.
            rb->SetVelocity((after - before) / dt);
        }
    }
    // Read after the catch-up jump, so that jump does not count as movement in the first
    // moveDelta.
    lastPosition = own.position();
    if (engine::Renderer* r = projectileRenderer.TryGet()) r->SetEnabled(elapsed < maxFlightTime);
}

void BulletProjectileNetworked::OnLaunchedHook() {
    BulletProjectile::OnLaunchedHook();
    flightState = Flying;
    flightTimer = 0;
    lingerTimer = 0;
    // Clearing this lets an object that is launched again detonate again. detonationsRefused is
    // left alone and keeps counting across launches.
    detonationsPlayed = 0;
    lastContact = nullptr;
    // A refused flight leaves before the visuals and the warning, so neither is started for it
    // here.
    if (flightRefused_) {
        OnStoppedHook();
        return;
    }
    // The spawn ran before the shot's team and range were known: the team visuals and the warning
    // follow them now.
    const bool flying = spawnElapsed_ < maxFlightTime;
    SetFlightVisuals(flying);
    if (flying) WarnAlongArc(OwnTransform().forward() * speed, range, 5);
}

void BulletProjectileNetworked::OnStartHook() {
    BulletProjectile::OnStartHook();
    if (!IsOwner()) return;
    engine::Transform& own = OwnTransform();
    if (engine::Rigidbody* rb = body.TryGet(); rb && !rb->isKinematic) rb->SetVelocity(own.forward() * speed);
    // Only the AwayFromCamera facing uses this position. Without a main camera the previous value
    // stays.
    if (engine::Camera* camera = engine::Camera::main())
        launchCameraPosition = camera->transform()->position();
    if (detonationTrigger == DetonationTrigger::AnyContact) ProbeAhead();
}

// Looks one unit ahead at the start, for something so close that the body might never report
// entering it. The find still passes through CanHitCollider, so a barrier of the shooter's team
// does not set it off.
void BulletProjectileNetworked::ProbeAhead() {
    engine::Transform& own = OwnTransform();
    if (engine::Physics::Raycast(own.position(), own.forward(), sharedRayHit, 1,
                                 GameConstants::WALLS_HITBOXES_BARRIERS_LAYERS))
        OnProjectileHit(sharedRayHit.collider.TryGet());
}

void BulletProjectileNetworked::FixedTick() {
    if (!isFlying) return;
    const float dt = engine::Time::fixedDeltaTime();
    switch (flightState) {
        case Flying: {
            engine::Transform& own = OwnTransform();
            const Vector3 position = own.position();
            // Measured from where physics really put the body, so it includes bounces and drag.
            // The SurfaceNormal facing reads it again at detonation.
            moveDelta = position - lastPosition;
            lastPosition = position;
            // The first step's lastPosition may be stale.
            if (rotateToMoveDirection && flightTimer > 0 && moveDelta.sqrMagnitude() > 1e-12f)
                own.SetRotation(Quaternion::LookRotation(moveDelta));
            // The world pulls with full gravity; lift the part the factor leaves out.
            if (gravityFactor > 0)
                if (engine::Rigidbody* rb = body.TryGet())
                    rb->AddForce(Vector3::up * ((1 - gravityFactor) * engine::Physics::gravity().magnitude()),
                                 engine::ForceMode::Acceleration);
            if (engine::Transform* spin = rotationCenter.TryGet()) spin->Rotate(projectileRotationSpeed * dt);
            flightTimer += dt;
            // Each client runs this timer, but RequestDetonation acts only for the owner. Another
            // copy hides its flight here and plays the blast when the pose arrives.
            if (flightTimer > flightTimeLimit) {
                flightState = Lingering;
                RequestDetonation(ComputeDetonationRotation(), false);
                SetFlightVisuals(false);
            }
            break;
        }
        case Lingering:
            lingerTimer += dt;
            if (lingerTimer > lingerTimeLimit) {
                // Leaving Lingering makes this request go out once; later ticks fall into the
                // default case.
                flightState = Finished;
                RequestDestroy();
            }
            break;
        default:
            break;
    }
}

void BulletProjectileNetworked::OnTriggerEnter(Collider* other) {
    // hasHit closes the projectile after its first accepted contact, so several colliders entered
    // together cause one request.
    if (!other || !isFlying || hasHit || detonationTrigger == DetonationTrigger::Never || !IsOwner()) return;
    // The Walls trigger is filtered by layer here. The other triggers let any layer through and
    // are narrowed in CanHitCollider.
    if (OnLayers(other, GameConstants::WALLS_LAYERS) || detonationTrigger != DetonationTrigger::Walls) {
        lastContact = other;
        OnProjectileHit(other);
    }
}

// Not limited to the owner, unlike the trigger callback: another copy also stops on the wall and
// notes lastContact for its own Explode, while RequestDetonation keeps the decision with the
// owner.
void BulletProjectileNetworked::OnCollisionEnter(const engine::Collision& collision) {
    Collider* other = collision.collider;
    if (!other || !isFlying || hasHit) return;
    lastContact = other;
    // Comes before the wall branch, so stopOnWallHit has no effect on a projectile whose trigger
    // is Never.
    if (detonationTrigger == DetonationTrigger::Never) return;
    if (OnLayers(other, GameConstants::WALLS_LAYERS)) {
        if (stopOnWallHit)
            if (engine::Rigidbody* rb = body.TryGet()) rb->isKinematic = true;
        OnProjectileHit(other);
    } else if (detonationTrigger != DetonationTrigger::Walls) {
        OnProjectileHit(other);
    }
}

void BulletProjectileNetworked::OnProjectileHit(Collider* other) {
    // Stores the verdict itself, so a refused collider leaves the projectile open to the next
    // contact.
    hasHit = CanHitCollider(other, false);
    if (!hasHit) return;
    RequestDetonation(ComputeDetonationRotation(), true);
}

// HitBoxes is AnyContact with a layer test in front: it falls through to the same barrier and base
// checks. Walls answers by layer alone and consults neither.
bool BulletProjectileNetworked::CanHitCollider(Collider* collider, bool flag) {
    if (!collider) return false;
    switch (detonationTrigger) {
        case DetonationTrigger::Walls:
            return OnLayers(collider, GameConstants::WALLS_LAYERS);
        case DetonationTrigger::HitBoxes:
            if (!OnLayers(collider, GameConstants::HITBOXES_LAYERS)) return false;
            [[fallthrough]];
        case DetonationTrigger::AnyContact:
            // The shooter's own side's barriers let its shots through.
            if (Barrier::IsTeamBarrier(collider, teamId)) return false;
            return BulletProjectile::CanHitCollider(collider, flag);
        default:
            return false;
    }
}

engine::Quaternion BulletProjectileNetworked::ComputeDetonationRotation() {
    engine::Transform& own = OwnTransform();
    const Vector3 position = own.position();
    Vector3 direction;
    switch (detonationFacing) {
        case DetonationFacing::AwayFromCamera: {
            Vector3 camera = launchCameraPosition;
            // Levels the camera with the blast so the effect is not tilted: a camera at (0, 5, 0)
            // and a blast at (0, 1, 10) give the direction (0, 0, 10).
            camera.y = position.y;
            direction = position - camera;
            break;
        }
        case DetonationFacing::SurfaceNormal: {
            // The ray starts one unit back along the movement, because the projectile may already
            // touch or overlap the surface it hit. If nothing is found, the blast faces back along
            // the path.
            const Vector3 d = moveDelta.normalized();
            direction = -d;
            if (d.sqrMagnitude() > 0 && engine::Physics::Raycast(position - d, d, sharedRayHit, range,
                                                                 GameConstants::WALLS_ACTORS_LAYERS))
                direction = sharedRayHit.normal;
            // Covers a projectile that has not moved, where d is zero and LookRotation would get
            // no direction.
            if (direction.sqrMagnitude() < 0.0001f) direction = -own.forward();
            break;
        }
        case DetonationFacing::Up:
            direction = Vector3::up;
            break;
        default:
            return Quaternion::identity;
    }
    return Quaternion::LookRotation(direction, Vector3::up);
}

void BulletProjectileNetworked::RequestDetonation(const Quaternion& rotation, bool byContact) {
    // Only the owner decides; another copy waits for its call (and may own it after a master switch).
    if (!IsOwner()) return;
    if (BulletNetworkAgent* agent = networkAgent.TryGet())
        agent->NetworkDetonate(rotation, byContact);
    else
        OnPoseHook(OwnTransform().position(), rotation, byContact);
}

// Does nothing on a client that is not the owner, so callers need no check of their own.
void BulletProjectileNetworked::RequestDestroy() {
    if (!IsOwner()) return;
    if (BulletNetworkAgent* agent = networkAgent.TryGet())
        agent->NetworkDestroy();
    else
        engine::Destroy(gameObject());
}

void BulletProjectileNetworked::OnPoseHook(const Vector3& position, const Quaternion& rotation,
                                           bool byContact) {
    BulletProjectile::OnPoseHook(position, rotation, byContact);
    // Tested before the launch's one detonation is counted, so a valid pose arriving later can
    // still play.
    if (!Finite(position) || !Finite(rotation)) {
        ++detonationsRefused;
        engine::Debug::LogAlways(engine::LogType::Error, "projectile '" + gameObject()->name() +
                                                             "': a detonation at a non-finite pose; dropped");
        return;
    }
    // One blast per launch, whatever repeats.
    if (detonationsPlayed > 0) {
        ++detonationsRefused;
        engine::Debug::LogAlways(engine::LogType::Error,
                                 "projectile '" + gameObject()->name() + "': a second detonation; dropped");
        return;
    }
    // Counted before Explode runs, so a call that came back in during the blast would be refused.
    ++detonationsPlayed;
    detonationPosition = position;
    Explode(position, rotation, byContact);
    // Every copy hides its flight at once, also one that waits for the owner's removal.
    SetFlightVisuals(false);
    // lingerTimer is not restarted, so a copy that timed out before the pose arrived keeps the
    // time it has already lingered.
    if (lingerAfterDetonation)
        flightState = Lingering;
    else
        RequestDestroy();
}

// The local effect plays on each client. With a networked follow-up set, the area damage below is
// skipped on all of them, also on those that do not create the follow-up.
void BulletProjectileNetworked::Explode(const Vector3& position, const Quaternion& rotation,
                                        bool /*byContact*/) {
    if (detonationEffect) SpawnChildBullet(detonationEffect, position, rotation, effectiveDamage, force);
    if (detonationNetworkedBullet) {
        // The follow-up deals the damage; only the owner makes it.
        BulletNetworkAgent* agent = networkAgent.TryGet();
        if (!IsOwner() || !agent) return;
        agent->NetworkInstantiate(detonationNetworkedBullet->name(), position, rotation,
                                  ShotSpawnData(agent->ownerLevel, detonationBulletDuration).Write());
    }
    // lastContact is empty when the flight time ran out without a touch.
    Bullet::Explode(lastContact.TryGet(), position, rotation, explosionRadius, reduceDamageWithRadius,
                    damageReduceDecreasePow, false);
}

void BulletProjectileNetworked::SetFlightVisuals(bool active) {
    if (engine::Renderer* r = projectileRenderer.TryGet()) r->SetEnabled(active);
    // The team is compared at each call, which is why the launch hook calls this again once teamId
    // is known.
    const bool ownTeam = teamId == Session::LocalTeamId();
    if (engine::GameObject* v = enemyTeamVisual.TryGet()) v->SetActive(active && !ownTeam);
    if (engine::GameObject* v = ownTeamVisual.TryGet()) v->SetActive(active && ownTeam);
    for (engine::ParticleSystem* p : {flightParticles.TryGet(), extraFlightParticles.TryGet()}) {
        if (!p) continue;
        if (active)
            p->Play();
        else
            p->Stop();
    }
    // Hiding also freezes: velocity, gravity and forces no longer move a kinematic body, so trail
    // and particles fade where the flight ended.
    if (engine::Rigidbody* rb = body.TryGet()) rb->isKinematic = !active;
}

void BulletProjectileNetworked::OnStoppedHook() {
    BulletProjectile::OnStoppedHook();
    // Only a template that cannot fly stops this way; its owner removes it from every client.
    RequestDestroy();
}

// lingerAfterDetonation is left out of the template fields because CacheComponents computes it.
VDR_DERIVED_COMPONENT(BulletProjectileNetworked, BulletProjectile, rotateToMoveDirection,
                      projectileRotationSpeed, rotationCenter, reduceDamageWithRadius, explosionRadius,
                      damageReduceDecreasePow, maxFlightTime, stopOnWallHit, detonationTrigger,
                      detonationFacing, projectileRenderer, trail, flightParticles, extraFlightParticles,
                      enemyTeamVisual, ownTeamVisual, detonationEffect, detonationNetworkedBullet,
                      detonationBulletDuration);
VDR_FIELD_RANGE(BulletProjectileNetworked, explosionRadius, 0, 1000);
VDR_FIELD_RANGE(BulletProjectileNetworked, damageReduceDecreasePow, 0, 100);
VDR_FIELD_RANGE(BulletProjectileNetworked, detonationBulletDuration, 0, 3600);
// This bound and the next follow their enums: a new enumerator with a higher value needs the bound
// raised too.
VDR_FIELD_RANGE(BulletProjectileNetworked, detonationTrigger, 0, 3);
VDR_FIELD_RANGE(BulletProjectileNetworked, detonationFacing, 0, 2);

}  // namespace VDR
