/*
 * Drives a fan of ground-following rays through one warm-up tick, an active phase and a fade-out.
 * ApplySpawnTimeOffset lays the complete paths through BuildRays and BuildPath, and it has to run
 * before OnLaunchedHook, which ends a bullet that has no rays. From then on Tick moves the rays
 * first and lets sound, damage and warnings read their new positions. The rays share one carrier
 * for particles, one sound source and one record of actors hit, so an actor reached by two rays is
 * struck once. When no ray is left moving, EndActivePhase chooses between fading out and stopping
 * at once.
 */
#include "game/combat/bullets/area/BulletStaticCrawler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/DamageReciever.h"
#include "game/core/GameConstants.h"
#include "game/core/MatchCamera.h"
#include "game/core/ObjectPoolExtensions.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

namespace {
// Share of the remaining gap closed per second: a frame of 0.02 s moves the sound 0.2 of the way
// to its target.
constexpr float kSoundFollowRate = 10;
constexpr float kSoundFadeShare = 5;  // the sound is silent after the first fifth of the fade-out
constexpr float kObstacleLift = 1;
constexpr float kRangeSlack = 1e-3f;
}  // namespace

// An empty string means no problem. The base's problem is returned first, and a count of 0, which
// the field range lets through, is caught here.
std::string BulletStaticCrawler::ConfigProblem() const {
    if (std::string problem = BulletStatic::ConfigProblem(); !problem.empty()) return problem;
    if (raysAmount < 1)
        return "BulletStaticCrawler.raysAmount is " + std::to_string(raysAmount) + ", must be 1 or more";
    return {};
}

void BulletStaticCrawler::CacheComponents() {
    BulletStatic::CacheComponents();
    if (crawlerDestroyVfxPrefab) ObjectPoolExtensions::CreatePool(PoolTemplate(crawlerDestroyVfxPrefab), 0);
    // Infinity stands for a system that is not there: its timer can never pass the interval.
    emissionIntervals.assign(particleSystems.size(), std::numeric_limits<float>::infinity());
    for (size_t i = 0; i < particleSystems.size(); ++i)
        if (engine::ParticleSystem* ps = particleSystems[i].TryGet()) {
            const float rate = ps->emission.rateOverTime.constant();
            // A rate of 20 gives 0.05 s. A rate of 0 gives infinity, so the timer never wraps
            // round to emit again.
            emissionIntervals[i] = 1.0f / rate;
            // Every ray puts one particle in once an interval: room for all that live at once.
            const double life = ps->main.startLifetime.constant();
            // With a life of 0.5 s and a rate of 20, a ray needs ceil(10) + 1 = 11 places, and six
            // rays need 66. The caps of 1e6 keep the cast to int in range.
            const double perRay = rate > 0 && life > 0 ? std::ceil(std::min(life * rate, 1e6)) + 1 : 1;
            ps->KeepRoom(static_cast<int>(std::min(perRay * std::max(raysAmount, 1), 1e6)));
        }
    emissionTimers.assign(particleSystems.size(), 0.0f);
    rayShake = cameraShakeData;
    // DamageTick adds one shake per moving ray, so the intensity is split: 0.6 over three rays is
    // 0.2 each. The max avoids a division by zero for an empty fan.
    rayShake.shakeIntensity = cameraShakeData.shakeIntensity / static_cast<float>(std::max(raysAmount, 1));
    if (engine::AudioSource* source = audioSource.TryGet()) {
        soundTransform = source->transform();
        soundTransform->SetPosition(OwnTransform().position());
    }
    hitActorIds.clear();
}

void BulletStaticCrawler::ResetHitState() {
    BulletStatic::ResetHitState();
    // Crawlers still out go back to their pool with the bullet.
    for (CrawlerRay& ray : rays) ray.ReleaseObject();
}

// Turns the time already elapsed into distance and lets the rays catch up. At speed 10, 0.04 s is
// 0.4, less than the default corner of 0.5, and the rays stay at their start; 0.1 s is 1 and moves
// them on. A negative or non-finite time counts as zero.
void BulletStaticCrawler::ApplySpawnTimeOffset(float elapsed, float activeTime) {
    BulletStatic::ApplySpawnTimeOffset(elapsed, activeTime);
    BuildRays();
    const float d = speed * (std::isfinite(elapsed) ? std::max(elapsed, 0.0f) : 0.0f);
    if (d < cornerLength) return;
    for (CrawlerRay& ray : rays) ray.ApplySpawnTimeOffset(d, elapsed);
}

// Replaces the whole fan, handing back the objects of the old rays before the list is cleared. The
// fan counts as built even when it comes out empty; OnLaunchedHook tests for that case separately.
void BulletStaticCrawler::BuildRays() {
    for (CrawlerRay& ray : rays) ray.ReleaseObject();
    rays.clear();
    fanBuilt_ = true;
    const int n = raysAmount;
    if (n < 1) return;
    engine::Transform& own = OwnTransform();
    const Vector3 origin = own.position();
    Vector3 forward = own.forward();
    // Straight up or down the forward has no yaw to spread: the fan lies along the bullet's up.
    if (Vector3(forward.x, 0, forward.z).magnitude() < 1e-4f) forward = own.up();
    const float arc = raysArkAngle;
    // The gaps are one fewer than the rays: an arc of 90 with four rays gives a step of 30 and
    // angles of -45, -15, 15 and 45. The max keeps a single ray from dividing by zero.
    const float step = arc / static_cast<float>(std::max(1, n - 1));
    rays.reserve(static_cast<size_t>(n));
    for (int b = 0; b < n; ++b) {
        // The sound follows a central ray. With one or two rays each counts as central; otherwise
        // it is the one at n / 2, index 2 of five.
        const bool central = n < 3 || b == n / 2;
        Vector3 d = Quaternion::AngleAxis(-arc / 2 + step * static_cast<float>(b), Vector3::up) * forward;
        d.y = 0;
        rays.emplace_back(d, cornerLength, central, speed, range, crawlerObjectPrefab, this);
        BuildPath(rays.back(), origin, d);
    }
}

// Walks the surface one corner at a time: check for a wall, cast down from a probe above the
// ground, store the hit, then set the next probe along the slope just found. Any failed step ends
// the path and keeps the points gathered so far, so a path can be short or even empty.
void BulletStaticCrawler::BuildPath(CrawlerRay& ray, const Vector3& origin, const Vector3& d) {
    const Vector3 up = Vector3::up;
    Vector3 probe = origin + d.normalized() * rayStartOffset + up * kProbeLift;
    Vector3 previousProbe = origin;
    Vector3 previousHit;
    Vector3 s = d;
    const Vector3 side = Vector3::Cross(d, up);
    // Sums of corner lengths reach the range a hair short in floats: that is the range reached.
    const float reach = range - kRangeSlack;
    // A range of 5 on flat ground with corners of 0.5 gives eleven points, at 0 to 5. The cap on
    // points also bounds the length: 100 points have 99 gaps, so such a path ends at 49.5 however
    // long the range is.
    for (int i = 0; i < kMaxPathPoints && ray.coveredDistance < reach; ++i) {
        // The first cast guards the way to the first probe; later ones look along the travel
        // direction (-S), so a wall between two probes ends the path.
        const Vector3 castFrom = previousProbe + up * kObstacleLift;
        const bool blocked = i == 0 ? engine::Physics::Raycast(castFrom, s, groundHit, rayStartOffset,
                                                               GameConstants::FLOOR_LAYERS,
                                                               engine::QueryTriggerInteraction::Ignore)
                                    : engine::Physics::Raycast(castFrom, -s, groundHit, cornerLength,
                                                               GameConstants::FLOOR_LAYERS,
                                                               engine::QueryTriggerInteraction::Ignore);
        if (blocked) break;
        // The probe hangs 2 above the expected surface and the cast is 4 long, so ground is found
        // up to 2 higher or 2 lower than expected. A deeper drop ends the path.
        if (!engine::Physics::Raycast(probe, -up, groundHit, kGroundRay, GameConstants::FLOOR_LAYERS,
                                      engine::QueryTriggerInteraction::Ignore))
            break;
        const Vector3 h = groundHit.point;
        const Vector3 normal = groundHit.normal;
        if (i == 0)
            ray.SetStartPoint(h);
        else
            ray.coveredDistance += Vector3::Distance(previousHit, h);
        previousHit = h;
        // From here on S points back along the path, tangent to the surface, which is why -S is
        // the travel direction. Projecting the normal first removes sideways tilt, so the ray
        // keeps its heading. On flat ground with travel along +z, S is (0, 0, -1).
        s = Quaternion::AngleAxis(90, side) * Vector3::ProjectOnPlane(normal, side).normalized();
        ray.crawlerPoints.emplace_back(h, Quaternion::LookRotation(-s, normal), ray.coveredDistance, normal);
        previousProbe = probe;
        probe = h - s * cornerLength + up * kProbeLift;
    }
}

void BulletStaticCrawler::OnLaunchedHook() {
    BulletStatic::OnLaunchedHook();
    SetPhase(Phase::WarmUp);
    damageTimer = dangerTimer = fadeOutTimer = 0;
    // Refused, or without a single ray, it has nothing to do: it ends now rather than never.
    if (refused_ || rays.empty()) OnStoppedHook();
}

// The phases are tested in reverse order, so a change made in one block takes effect on the next
// frame: the warm-up lasts a single tick, and the rays first move on the tick after it.
void BulletStaticCrawler::Tick() {
    if (!fanBuilt_ || refused_) return;
    frameTime = engine::Time::deltaTime();
    engine::AudioSource* source = audioSource.TryGet();
    if (phase == Phase::FadeOut) {
        fadeOutTimer += frameTime;
        if (source) {
            // With a particle lifetime of 2 s the volume reaches zero after 0.4 s. EndActivePhase
            // takes the fade-out only for a lifetime above zero, so the division holds.
            const float t = std::clamp(fadeOutTimer / particlesLifetime * kSoundFadeShare, 0.0f, 1.0f);
            source->SetVolume(audioClipActiveStateVolume * (1 - t));
        }
        if (fadeOutTimer > particlesLifetime) OnStoppedHook();
    }
    if (phase == Phase::Active) {
        allRaysStopped = MoveRays();
        if (allRaysStopped) {
            EndActivePhase();
            return;
        }
        if (moveSFXwithCentralRay) MoveSoundToCentralRay();
        // Tested before they advance: the first scan and warning come past a whole period.
        if (PeriodPassed(damageTimer, damageTickTime)) DamageTick();
        damageTimer += frameTime;
        if (PeriodPassed(dangerTimer, dangerInterval)) BroadcastDangerAlongRays();
        dangerTimer += frameTime;
    }
    if (phase == Phase::WarmUp) {
        SetPhase(Phase::Active);
        SetPhaseEffects(false, false);
        SetPhaseEffects(true, true);
        if (source) source->Play();
    }
}

// Returns true once the rays were already stopped when the frame began; one that stops during its
// move is counted on the next frame. An empty fan also counts as stopped.
bool BulletStaticCrawler::MoveRays() {
    size_t stopped = 0;
    engine::Transform* carrier = particleSystemsTransform.TryGet();
    for (CrawlerRay& ray : rays) {
        if (ray.Stopped()) {
            ++stopped;
            continue;
        }
        ray.Move(frameTime, speed);
        if (!carrier) continue;
        // One carrier serves the whole fan: it is put at each moving ray in turn and the systems
        // emit before it goes on to the next.
        carrier->SetPositionAndRotation(ray.currentPosition, ray.currentRotation);
        for (size_t j = 0; j < emissionTimers.size() && j < particleSystems.size(); ++j)
            if (emissionTimers[j] < 0.001f)
                if (engine::ParticleSystem* ps = particleSystems[j].TryGet()) ps->Emit(1);
    }
    // Advanced after the loop over the rays, so that they all see the same timer; advancing inside
    // it would let only the first ray emit. With an interval of 0.05 s and frames of 0.02 s, the
    // timer wraps after three frames and emission comes on every third.
    for (size_t j = 0; j < emissionTimers.size(); ++j) {
        emissionTimers[j] += frameTime;
        if (emissionTimers[j] > emissionIntervals[j]) emissionTimers[j] = 0;
    }
    return stopped >= rays.size();
}

void BulletStaticCrawler::EndActivePhase() {
    SetPhaseEffects(true, false);
    if (particlesLifetime > 0)
        SetPhase(Phase::FadeOut);
    else
        OnStoppedHook();
}

// Follows the first central ray still moving. When none is left, the old target stays and the
// sound finishes its glide there.
void BulletStaticCrawler::MoveSoundToCentralRay() {
    for (const CrawlerRay& ray : rays)
        if (!ray.Stopped() && ray.centralRay) {
            soundTarget = ray.currentPosition;
            break;
        }
    if (engine::Transform* t = soundTransform.TryGet())
        t->SetPosition(Vector3::Lerp(t->position(), soundTarget, frameTime * kSoundFollowRate));
}

void BulletStaticCrawler::DamageTick() {
    // By index: a hand-off may reach code that rebuilds this bullet's fan.
    for (size_t r = 0; r < rays.size(); ++r) {
        if (rays[r].Stopped()) continue;
        // Taken by value because they are still used after ApplyDamage, when the ray they came
        // from may have been replaced.
        const Vector3 p = rays[r].currentPosition;
        const Quaternion rotation = rays[r].currentRotation;
        const CrawlerPoint point = rays[r].CurrentCrawlerPoint();
        // The one call up to the camera: crawlers shake it from where they are.
        if (rayShake.shakeIntensity > 0) MatchCamera::AddShake(p, &rayShake);
        // With a radius of 1 the capsule covers from 1 behind the crawler to 2 ahead of it.
        overlapCount = query_.Capsule(p, p + (rotation * Vector3::forward).normalized() * damageSphereRadius,
                                      damageSphereRadius, GameConstants::ACTORS_LAYERS);
        for (int i = 0; i < overlapCount; ++i) {
            ActorData* actor = ActorData::FindByCollider(query_[i]);
            if (!actor) continue;
            // Team mates are spared near the start: with a radius of 2, a ray whose point lies at
            // 1.5 skips them. This must stay ahead of RecordHitActor, or a spared team mate would
            // be recorded and could not be hit further along.
            if (actor->teamId == teamId && point.distance < damageSphereRadius) continue;
            if (!RecordHitActor(actor->actorId)) continue;
            DamageReciever* receiver = actor->damageReceiver.TryGet();
            if (!receiver) continue;
            const ComponentFinder* f = actor->components.TryGet();
            const engine::Transform* aim = f ? f->centerPoint.TryGet() : nullptr;
            const Vector3 target = aim ? aim->position() : actor->transform()->position();
            hitDirection = target - p;
            switch (stopForceDirectionType) {
                case GameEnums::StopForceDirectionType::TowardTarget:
                    forceDirection = hitDirection.normalized();
                    break;
                case GameEnums::StopForceDirectionType::SurfaceNormal:
                    forceDirection = point.normal;
                    break;
                default:
                    forceDirection = Vector3::up;
                    break;
            }
            ApplyDamage(*receiver, 1, target, forceDirection * force, hitDirection);
        }
    }
}

// Warns along the stretch a ray covers in one second at its speed, heading the way it moved last,
// which with the default interval of 1 reaches about as far as the next warning.
void BulletStaticCrawler::BroadcastDangerAlongRays() {
    for (size_t r = 0; r < rays.size(); ++r) {
        const CrawlerRay& ray = rays[r];
        if (ray.Stopped()) continue;
        const Vector3 p = ray.currentPosition;
        WarnTargetsOnPath(p, p + (p - ray.previousPosition).normalized() * speed, damageSphereRadius,
                          blockable);
    }
}

void BulletStaticCrawler::SpawnDestroyEffect(const Vector3& position, const Quaternion& rotation) {
    if (!crawlerDestroyVfxPrefab) return;
    engine::GameObject* effect =
        ObjectPoolExtensions::Spawn(PoolTemplate(crawlerDestroyVfxPrefab), position, rotation);
    const float now = engine::Time::time();
    // Kept from before the update, since the test below needs the old time. With the last sound at
    // 10.0, an effect at 10.1 gets playOnAwake off and leaves the time alone, and one at 10.3 gets
    // it on.
    const float previous = lastDestroySoundTime;
    if (now - lastDestroySoundTime > kDestroySoundGap) lastDestroySoundTime = now;
    if (engine::AudioSource* source = effect ? effect->GetComponent<engine::AudioSource>() : nullptr)
        source->playOnAwake = now - previous > kDestroySoundGap;
}

void BulletStaticCrawler::OnStoppedHook() {
    EndOnStop();
}

VDR_DERIVED_COMPONENT(BulletStaticCrawler, BulletStatic, raysArkAngle, raysAmount, rayStartOffset,
                      damageSphereRadius, damageTickTime, cameraShakeData, moveSFXwithCentralRay,
                      stopForceDirectionType, particleSystemsTransform, crawlerObjectPrefab,
                      crawlerSpawnVfxPrefab, crawlerDestroyVfxPrefab);
VDR_FIELD_RANGE(BulletStaticCrawler, raysArkAngle, 0, 360);
// Paths are laid in one go at spawn with up to two casts per point, so 1000 rays of 100 points can
// cost 200,000 casts.
VDR_FIELD_RANGE(BulletStaticCrawler, raysAmount, 0, 1000);
VDR_FIELD_RANGE(BulletStaticCrawler, rayStartOffset, -1000, 1000);
VDR_FIELD_RANGE(BulletStaticCrawler, damageSphereRadius, 0, 1000);
VDR_FIELD_RANGE(BulletStaticCrawler, damageTickTime, 0.001, 3600);
VDR_FIELD_RANGE(BulletStaticCrawler, stopForceDirectionType, 0, 2);

}  // namespace VDR
