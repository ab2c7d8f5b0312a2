/*
 * Draws the shot as a line with particle ribbons and fades the line before the object goes back to
 * its pool. CacheComponents takes a snapshot of the line's alphas, and each launch and each fading
 * frame computes from that snapshot, so pooled reuse does not dim the line further. Tick steps
 * through the ray states: one tick of waiting, one for the cast and the drawing, then the fade.
 */
#include "game/combat/bullets/rays/BulletRaycastRay.h"

#include <algorithm>

#include "game/combat/bullets/rays/RibbonLayout.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

void BulletRaycastRay::CacheComponents() {
    BulletRaycast::CacheComponents();
    RibbonLayout::BuildFlags(ribbonsPS, ribbonFlags);
    RibbonLayout::KeepRoom(ribbonsPS, ribbonFlags, particlesDensity, range, 0);
    // The object stays out until its longest-lived particles have gone.
    for (const auto& ref : ribbonsPS)
        if (const engine::ParticleSystem* system = ref.TryGet())
            fadeTime = std::max(fadeTime, system->main.startLifetime.constant());
    initialAlphaKeys.clear();
    initialAlphas.clear();
    alphaKeyCount = 0;
    const engine::LineRenderer* line = lineRenderer.TryGet();
    // A fade this short is not worth a snapshot. The list stays empty, WriteAlphas then does
    // nothing, and the line keeps its alphas until it is switched off.
    if (!(fadeTime >= kMinFadeTime) || !line) return;
    initialAlphaKeys = line->colorGradient.alphaKeys();
    alphaKeyCount = static_cast<int>(initialAlphaKeys.size());
    initialAlphas.reserve(initialAlphaKeys.size());
    for (const auto& key : initialAlphaKeys) initialAlphas.push_back(key.alpha);
    workingAlphaKeys.reserve(initialAlphaKeys.size());
}

void BulletRaycastRay::OnLaunchedHook() {
    BulletRaycast::OnLaunchedHook();
    engine::LineRenderer* line = lineRenderer.TryGet();
    if (!line) return;
    line->SetEnabled(true);
    // The previous shot left the line faded, so its alphas have to come back before it is seen
    // again.
    if (fadeTime > 0) RestoreAlphas();
}

// A negative factor restores the snapshot; any other scales the inner keys and leaves both ends
// alone. Alphas 0, 1, 1, 0 at factor 0.25 become 0, 0.25, 0.25, 0. The smaller of the two counts
// keeps the loop inside both lists if the gradient has changed since.
void BulletRaycastRay::WriteAlphas(float factor) {
    engine::LineRenderer* line = lineRenderer.TryGet();
    // Without the snapshot there is nothing to fade from.
    if (!line || initialAlphas.empty()) return;
    engine::Gradient& gradient = line->colorGradient;
    workingAlphaKeys.assign(gradient.alphaKeys().begin(), gradient.alphaKeys().end());
    const std::size_t count = std::min(workingAlphaKeys.size(), initialAlphas.size());
    for (std::size_t j = 0; j < count; ++j) {
        const bool inner = j > 0 && j + 1 < count;
        workingAlphaKeys[j].alpha = factor >= 0 && inner ? initialAlphas[j] * factor : initialAlphas[j];
    }
    gradient.SetKeys(gradient.colorKeys(), workingAlphaKeys);
}

// Relies on -1 being outside the fade's values: ApplyAlphaFactor clamps at 0, so a fade cannot
// turn into a restore.
void BulletRaycastRay::RestoreAlphas() {
    WriteAlphas(-1);
}

void BulletRaycastRay::ApplyAlphaFactor(float factor) {
    // The last fading frame may go a little below 0: the keys stop at 0.
    WriteAlphas(std::max(factor, 0.0f));
}

// Places the points on the local forward axis. Taking at most half the length for a cap keeps
// points 1 and 2 in order: on a short ray they meet in the middle instead of crossing. A line with
// too few points is left as it is.
void BulletRaycastRay::SetLinePoints(float length) {
    engine::LineRenderer* line = lineRenderer.TryGet();
    if (!line || line->positionCount() < kLinePoints) return;
    capLength = std::min(length * 0.5f, kMaxCapLength);
    // Point 0 stays where the template has it, at the origin.
    line->SetPosition(1, {0, 0, capLength});
    line->SetPosition(2, {0, 0, length - capLength});
    line->SetPosition(3, {0, 0, length});
}

void BulletRaycastRay::EmitRibbons(float length) {
    RibbonLayout::EmitRibbons(ribbonsPS, ribbonFlags, particlesDensity, length, 0);
}

void BulletRaycastRay::Tick() {
    switch (rayState) {
        case Launched:
            rayState = ReadyToCast;
            break;
        case ReadyToCast:
            // The length comes first, since both the line and the ribbons are laid out from it.
            rayLength = CastRay();
            SetLinePoints(rayLength);
            EmitRibbons(rayLength);
            rayState = Done;
            break;
        case Done:
            if (timeSinceCast < fadeTime) {
                timeSinceCast += engine::Time::deltaTime();
                if (fadeTime > 0) {
                    // After 0.3 of 1.2 seconds the fraction is 0.75.
                    fadeFraction = 1 - timeSinceCast / fadeTime;
                    ApplyAlphaFactor(fadeFraction);
                }
                break;
            }
            // Switched off before the object is handed back; OnLaunchedHook switches it on again.
            if (engine::LineRenderer* line = lineRenderer.TryGet()) line->SetEnabled(false);
            OnStoppedHook();
            break;
        default:
            break;
    }
}

VDR_DERIVED_COMPONENT(BulletRaycastRay, BulletRaycast, fadeTime, lineRenderer, ribbonsPS, particlesDensity);
// Limits the configured value only; CacheComponents may still raise it to a longer particle
// lifetime.
VDR_FIELD_RANGE(BulletRaycastRay, fadeTime, 0, 60);
VDR_FIELD_RANGE(BulletRaycastRay, particlesDensity, 0, 1000);

}  // namespace VDR
