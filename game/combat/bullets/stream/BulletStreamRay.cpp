/*
 * Casts a ray at a fixed period while the stream runs, deals the hit and redraws the beam to where
 * the ray ended. RunningTick keeps its own countdown and calls CastRay, which passes the hit on,
 * bursts the effect through SpawnHitEffect and moves the line's points. The authored alphas are
 * stored in CacheComponents; OnFade scales from them and the next turn-on writes them back. A
 * fadeTime of zero or less skips both the alpha and the volume fade.
 */
#include "game/combat/bullets/stream/BulletStreamRay.h"

#include <algorithm>

#include "game/combat/bullets/Barrier.h"
#include "game/combat/weapons/BallisticsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/MatchCamera.h"
#include "platform/engine/Fields.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

namespace {
constexpr float kMaxFadeTime = 60;
constexpr float kBeamEndMax = 1;
constexpr float kBurstOffset = 0.25f;
constexpr int kBurstParticles = 2;
}  // namespace

std::string BulletStreamRay::ConfigProblem() const {
    if (std::string problem = BulletStream::ConfigProblem(); !problem.empty()) return problem;
    // Zero and negative values pass and mean no fade; NaN is refused by the negated test.
    if (!(fadeTime <= kMaxFadeTime))
        return "BulletStreamRay.fadeTime is " + std::to_string(fadeTime) + ", must be at most 60";
    const engine::LineRenderer* line = lineRenderer.TryGet();
    if (!line) return "BulletStreamRay.lineRenderer is not set";
    // CastRay writes points 1 to 3, so the line must have at least four.
    if (line->positionCount() < kBeamPoints)
        return "BulletStreamRay.lineRenderer has " + std::to_string(line->positionCount()) +
               " points, the beam needs 4";
    for (size_t i = 0; i < particleSystems.size(); ++i)
        if (!particleSystems[i]) return "BulletStreamRay.particleSystems[" + std::to_string(i) + "] is empty";
    return {};
}

void BulletStreamRay::CacheComponents() {
    BulletStream::CacheComponents();
    if (engine::ParticleSystem* ps = hitPs.TryGet()) hitEffectTransform = ps->transform();
    // This value stands only when fadeTime is not positive. With fadeTime 0 and a particle
    // lifetime of 2, the stream stays listed 2 s after turn-off; with fadeTime 0.5, the line
    // further down sets 0.5 whatever the lifetimes are.
    fadeDuration = LongestLifetime(fadeTime, particleSystems);
    // The working copies of the line's keys take their size now, not as the stream first runs.
    if (const engine::LineRenderer* line = lineRenderer.TryGet()) {
        lineGradient = line->colorGradient;
        fadeAlphaKeys = lineGradient.alphaKeys();
    }
    if (!(fadeTime > 0)) return;
    fadeDuration = fadeTime;
    if (const engine::LineRenderer* line = lineRenderer.TryGet()) {
        initialAlphaKeys = line->colorGradient.alphaKeys();
        alphaKeyCount = static_cast<int>(initialAlphaKeys.size());
        // Emptied first so that caching again does not add the alphas a second time.
        storedAlphas.clear();
        for (const auto& key : initialAlphaKeys) storedAlphas.push_back(key.alpha);
    }
}

void BulletStreamRay::SetStreamActive(bool on) {
    BulletStream::SetStreamActive(on);
    engine::LineRenderer* line = lineRenderer.TryGet();
    if (on) {
        if (line) {
            lineGradient = line->colorGradient;
            line->SetEnabled(true);
            // The last fade left the inner keys near zero. The stored alphas are filled only when
            // fadeTime is positive, hence the same test here.
            if (fadeTime > 0) RestoreLineAlphas();
        }
        for (const auto& ref : particleSystems)
            if (engine::ParticleSystem* ps = ref.TryGet()) ps->Play();
        if (engine::AudioSource* source = audioSource.TryGet()) {
            source->SetVolume(defaultVolume);
            source->Play();
        }
        // Makes the first running tick with any time in it cast at once, unlike a countdown that
        // keeps what was left.
        hitTimer = 0;
        return;
    }
    // The line is hidden and the emitters stopped straight away; the sound is left to OnFade and
    // Tick.
    if (line) line->SetEnabled(false);
    for (const auto& ref : particleSystems)
        if (engine::ParticleSystem* ps = ref.TryGet()) ps->Stop();
}

void BulletStreamRay::RunningTick(float dt) {
    // Counts down before testing, so from 0 the very next tick casts. Each cast restarts the full
    // period and drops the overshoot.
    hitTimer -= dt;
    if (!(hitTimer < 0)) return;
    hitTimer = hitEverySeconds;
    CastRay();
}

void BulletStreamRay::OnFade() {
    if (!(fadeTime > 0)) return;
    // fadeDuration equals fadeTime here, so it is above zero. With 0.5, 0.2 s in gives 0.6; the
    // last step may fall below 0, which both calls clamp.
    fadeFactor = 1 - fadeElapsed / fadeDuration;
    WriteLineAlphas(fadeFactor, false);
    SetVolume(defaultVolume * fadeFactor);
}

// Scales from the stored alphas, not the current ones, so repeated calls do not compound: stored
// 0, 1, 1, 0 at factor 0.6 gives 0, 0.6, 0.6, 0. With `ends` false the first and last keys are
// left as the line has them; with true they get their stored alpha, unscaled.
void BulletStreamRay::WriteLineAlphas(float factor, bool ends) {
    engine::LineRenderer* line = lineRenderer.TryGet();
    if (!line) return;
    lineGradient = line->colorGradient;
    fadeAlphaKeys = lineGradient.alphaKeys();
    // Keeps the index inside both lists if the line's gradient now has another number of keys.
    const size_t n = std::min(fadeAlphaKeys.size(), storedAlphas.size());
    for (size_t i = 0; i < n; ++i) {
        const bool end = i == 0 || i + 1 == fadeAlphaKeys.size();
        if (end && !ends) continue;
        fadeAlphaKeys[i].alpha = storedAlphas[i] * (end ? 1 : std::max(factor, 0.0f));
    }
    lineGradient.SetKeys(lineGradient.colorKeys(), fadeAlphaKeys);
    // lineGradient is a working copy, so the change reaches the line only through this assignment.
    line->colorGradient = lineGradient;
}

void BulletStreamRay::RestoreLineAlphas() {
    WriteLineAlphas(1, true);
}

void BulletStreamRay::CastRay() {
    ShakeCamera();
    engine::Transform& own = OwnTransform();
    const Vector3 origin = own.position();
    {
        // Lives to the end of this block, so it covers the cast, the damage hand-off and the hit
        // effect, and is gone before the line is drawn.
        BarrierScope ownBarriersOff(teamId);
        if (engine::Physics::Raycast(origin, own.forward(), sharedRayHit, range,
                                     GameConstants::WALLS_HITBOXES_BARRIERS_LAYERS)) {
            hitDistance = sharedRayHit.distance;
            // The curve is read at the fraction of range travelled: a hit at 10 with range 40
            // reads 0.25. A zero range reads 0 instead of dividing by it.
            const float share = range > 0 ? hitDistance / range : 0;
            damageCoefficient =
                BallisticsManager::GetInstance()->GetBallisticsCurve(ballisticsId).Evaluate(share);
            // The hit record may be refilled by what the hand-off sets off.
            const Vector3 point = sharedRayHit.point, normal = sharedRayHit.normal;
            ProcessColliderHit(sharedRayHit.collider.TryGet(), origin, origin, point, damageCoefficient,
                               false);
            SpawnHitEffect(point, normal, HitResult::Damaged);
        } else {
            // A miss draws the beam to full range and leaves damageCoefficient at its last value.
            hitDistance = range;
        }
    }
    engine::LineRenderer* line = lineRenderer.TryGet();
    // The hit has been dealt by now, so a line that is missing or too short costs only the
    // drawing.
    if (!line || line->positionCount() < kBeamPoints) return;
    // The end sections are at most 1 long and never more than half the beam, so the points cannot
    // cross: distance 10 puts them at 1, 9 and 10, distance 1.2 at 0.6, 0.6 and 1.2.
    beamEndLength = std::min(hitDistance * 0.5f, kBeamEndMax);
    line->SetPosition(1, {0, 0, beamEndLength});
    line->SetPosition(2, {0, 0, hitDistance - beamEndLength});
    line->SetPosition(3, {0, 0, hitDistance});
}

bool BulletStreamRay::SpawnHitEffect(const Vector3& point, const Vector3& facing, HitResult /*hitResult*/) {
    engine::ParticleSystem* ps = hitPs.TryGet();
    engine::Transform* t = hitEffectTransform.TryGet();
    // False means no burst was made: the effect is not set, or the camera does not see the point.
    if (!ps || !t || !MatchCamera::IsPointVisible(point)) return false;
    // Lifts the effect off the surface. The position must be set before LookAt, which turns from
    // where the transform stands; with a unit normal the target is then 0.75 ahead along it.
    t->SetPosition(point + facing * kBurstOffset);
    t->LookAt(point + facing);
    ps->Emit(kBurstParticles);
    return true;
}

VDR_DERIVED_COMPONENT(BulletStreamRay, BulletStream, fadeTime, lineRenderer, hitPs, particleSystems);
VDR_FIELD_RANGE(BulletStreamRay, fadeTime, 0, 3600);

}  // namespace VDR
