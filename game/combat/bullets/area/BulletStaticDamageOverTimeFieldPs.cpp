/*
 * Shows the field through its own particle systems: caching prepares an interval, a timer and a
 * point index per system, and the active frame walks these lists in step with particleSystems. The
 * systems share one carrier transform, which is moved to a ground point just before a single
 * particle is emitted there.
 */
#include "game/combat/bullets/area/BulletStaticDamageOverTimeFieldPs.h"

#include <limits>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

std::string BulletStaticDamageOverTimeFieldPs::ConfigProblem() const {
    if (std::string problem = BulletStaticDamageOverTimeField::ConfigProblem(); !problem.empty())
        return problem;
    if (!particleSystems.empty() && !particleSystemsTransform)
        return "BulletStaticDamageOverTimeFieldPs.particleSystemsTransform is not set";
    return {};
}

void BulletStaticDamageOverTimeFieldPs::CacheComponents() {
    BulletStaticDamageOverTimeField::CacheComponents();
    const size_t n = particleSystems.size();
    // Infinity stands for an empty slot: no timer exceeds it, so that slot never emits. A rate of
    // 20 gives an interval of 0.05 s.
    emitIntervals.assign(n, std::numeric_limits<float>::infinity());
    for (size_t i = 0; i < n; ++i)
        if (const engine::ParticleSystem* ps = particleSystems[i].TryGet())
            emitIntervals[i] = 1.0f / ps->emission.rateOverTime.constant();
    emitTimers.assign(n, 0.0f);
    emitPointIndexes.assign(n, 0);
}

void BulletStaticDamageOverTimeFieldPs::OnActiveFrame() {
    const float dt = engine::Time::deltaTime();
    engine::Transform* carrier = particleSystemsTransform.TryGet();
    const int points = static_cast<int>(groundPoints.size());
    for (size_t i = 0; i < emitIntervals.size() && i < particleSystems.size(); ++i) {
        emitTimers[i] += dt;
        if (!(emitTimers[i] > emitIntervals[i])) continue;
        engine::ParticleSystem* ps = particleSystems[i].TryGet();
        if (points == 0 || !ps || !carrier) continue;
        // The index may have been left by a longer point list.
        if (emitPointIndexes[i] >= points) emitPointIndexes[i] = 0;
        currentPoint = groundPoints[static_cast<size_t>(emitPointIndexes[i])];
        carrier->SetPositionAndRotation(currentPoint.point, currentPoint.rotation);
        ps->Emit(1);
        // Restarting from 0 drops the overshoot: with an interval of 0.1 s and frames of 0.04 s, a
        // particle comes every third frame, at 0.12 s.
        emitTimers[i] = 0;
        if (++emitPointIndexes[i] >= points) emitPointIndexes[i] = 0;
    }
}

VDR_DERIVED_COMPONENT(BulletStaticDamageOverTimeFieldPs, BulletStaticDamageOverTimeField,
                      particleSystemsTransform);

}  // namespace VDR
