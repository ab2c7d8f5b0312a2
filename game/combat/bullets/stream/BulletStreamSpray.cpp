/*
 * Keeps a spray going while its stream is on, sending out projectiles and fitting the particles to
 * the space ahead. CacheComponents settles the fade time and makes the projectile pool, and the
 * launch sizes the particles for the full range. From then on, each hit that falls due in
 * RunningTick first spawns a projectile and then casts a ray, whose length SetSprayDistance turns
 * into particle lifetimes. SetStreamActive starts and stops the particles and starts the sound,
 * which OnFade later lowers.
 */
#include "game/combat/bullets/stream/BulletStreamSpray.h"

#include <cmath>

#include "game/combat/bullets/Barrier.h"
#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/core/GameConstants.h"
#include "game/core/ObjectPoolExtensions.h"
#include "platform/engine/Fields.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

namespace {
constexpr float kMinFade = 0.1f;
// ConfigProblem's message spells this limit out as text, so a new value has to be written there
// too.
constexpr float kMaxDragFactor = 100;

// Reports the first bad entry by field and index, such as particleSystems[2], and returns an empty
// string when the list passes. An empty list passes too.
std::string SystemsProblem(const char* field, const std::vector<engine::Ref<engine::ParticleSystem>>& systems,
                           bool needSpeed) {
    for (size_t i = 0; i < systems.size(); ++i) {
        const std::string at = std::string("BulletStreamSpray.") + field + "[" + std::to_string(i) + "]";
        const engine::ParticleSystem* ps = systems[i].TryGet();
        if (!ps) return at + " is empty";
        const float speed = ps->main.startSpeed.constant();
        // The refit divides by it.
        if (needSpeed && !(speed > 0 && std::isfinite(speed)))
            return at + ": start speed is " + std::to_string(speed) + ", must be above 0";
    }
    return {};
}
}  // namespace

std::string BulletStreamSpray::ConfigProblem() const {
    if (std::string problem = BulletStream::ConfigProblem(); !problem.empty()) return problem;
    if (std::string problem = ProjectileProblem("BulletStreamSpray.projectilePrefab", projectilePrefab);
        !problem.empty())
        return problem;
    // Written as a negated range so that NaN, which fails both comparisons, is reported as well.
    if (!(dragFactor > 0 && dragFactor <= kMaxDragFactor))
        return "BulletStreamSpray.dragFactor is " + std::to_string(dragFactor) +
               ", must be above 0 and at most 100";
    if (std::string problem = SystemsProblem("particleSystems", particleSystems, false); !problem.empty())
        return problem;
    if (std::string problem =
            SystemsProblem("particleSystemsSetSprayDistance", particleSystemsSetSprayDistance, true);
        !problem.empty())
        return problem;
    // A late joiner would replay a spray that lives on its caster's client only.
    if (gameObject()->GetComponentInChildren<BulletNetworkAgent>(true))
        return "BulletNetworkAgent: a spray lives on one client and must carry none";
    return {};
}

void BulletStreamSpray::CacheComponents() {
    BulletStream::CacheComponents();
    // Settled once: the spray-distance refits change lifetimes later, not this fade.
    fadeDuration = LongestLifetime(kMinFade, particleSystems);
    if (projectilePrefab) ObjectPoolExtensions::CreatePool(PoolTemplate(projectilePrefab), 0);
}

void BulletStreamSpray::OnLaunchedHook() {
    BulletStream::OnLaunchedHook();
    // No ray has been cast yet, so the particles reach the full range until the first hit measures
    // the way ahead.
    SetSprayDistance(range);
}

void BulletStreamSpray::SetStreamActive(bool on) {
    BulletStream::SetStreamActive(on);
    if (!on) {
        // Particles already out live on; the sound fades in Tick.
        for (const auto& ref : particleSystems)
            if (engine::ParticleSystem* ps = ref.TryGet()) ps->Stop();
        return;
    }
    for (const auto& ref : particleSystems)
        if (engine::ParticleSystem* ps = ref.TryGet()) ps->Play();
    if (engine::AudioSource* source = audioSource.TryGet()) {
        // An earlier fade may have left the source quiet, so the volume goes back to defaultVolume
        // before it plays.
        source->SetVolume(defaultVolume);
        source->Play();
    }
}

void BulletStreamSpray::RunningTick(float dt) {
    if (!CountDownHit(dt)) return;
    EmitProjectile();
    MeasureSprayDistance();
}

void BulletStreamSpray::OnFade() {
    FadeVolume();
}

void BulletStreamSpray::EmitProjectile() {
    // The shake comes before the refusal check, so a refused stream still shakes the camera but
    // spawns nothing.
    ShakeCamera();
    if (refused()) return;
    engine::Transform& own = OwnTransform();
    SpawnChildBullet(projectilePrefab, own.position(), own.rotation(), effectiveDamage, force);
}

void BulletStreamSpray::MeasureSprayDistance() {
    engine::Transform& own = OwnTransform();
    // Stays at the full range when the ray meets nothing; sharedRayHit is read only after a hit.
    float distance = range;
    {
        // Through the caster's own team's barriers, as its projectiles go.
        BarrierScope ownBarriersOff(teamId);
        if (engine::Physics::Raycast(own.position(), own.forward(), sharedRayHit, range,
                                     GameConstants::WALLS_BARRIERS_LAYERS))
            distance = sharedRayHit.distance;
    }
    SetSprayDistance(distance);
}

void BulletStreamSpray::SetSprayDistance(float distance) {
    // A range from a broken set-up must not turn into an endless or NaN lifetime.
    if (!(distance >= 0 && std::isfinite(distance))) return;
    for (const auto& ref : particleSystemsSetSprayDistance) {
        engine::ParticleSystem* ps = ref.TryGet();
        if (!ps) continue;
        const float speed = ps->main.startSpeed.constant();
        // A still system has no flight to fit (and would divide by zero).
        if (!(speed > 0)) continue;
        // With dragFactor 2, distance 10 and speed 20, the undragged flight takes 0.5 s and the
        // particles live 2 * 10 / 20 = 1 s.
        ps->main.startLifetime.SetConstant(dragFactor * distance / speed);
        cachedMainModule = ps->main;
    }
}

VDR_DERIVED_COMPONENT(BulletStreamSpray, BulletStream, projectilePrefab, particleSystems,
                      particleSystemsSetSprayDistance, dragFactor);
VDR_FIELD_RANGE(BulletStreamSpray, dragFactor, 0, 1000);

}  // namespace VDR
