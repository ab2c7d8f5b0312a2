/*
 * Each override runs the base step first and then passes the whole list of systems to one helper,
 * so start, restart and fade treat systems and renderers alike.
 */
#include "game/scene/VisualEffectPS.h"

#include <algorithm>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace VDR {

void VisualEffectPS::Initialize() {
    // The base goes first, then fadeTime is raised where a system lives longer: 0.5 with lifetimes
    // of 1.2 and 0.8 ends at 1.2.
    VisualEffectBase::Initialize();
    // A system gone before creation is skipped rather than read.
    for (const auto& ref : particleSystems)
        if (const engine::ParticleSystem* ps = ref.TryGet())
            fadeTime = std::max(fadeTime, ps->main.startLifetime.constant());
}

void VisualEffectPS::Play() {
    VisualEffectBase::Play();
    SetParticlesPlaying(true);
}

void VisualEffectPS::Restart(float duration) {
    VisualEffectBase::Restart(duration);
    SetParticlesPlaying(true);
}

void VisualEffectPS::BeginFade() {
    VisualEffectBase::BeginFade();
    SetParticlesPlaying(false);
}

void VisualEffectPS::SetParticlesPlaying(bool playing) {
    for (const auto& ref : particleSystems) {
        engine::ParticleSystem* ps = ref.TryGet();
        if (!ps) continue;
        engine::ParticleSystemRenderer* r =
            keepRenderersEnabled ? nullptr : ps->gameObject()->GetComponent<engine::ParticleSystemRenderer>();
        if (playing) {
            if (r) r->SetEnabled(true);
            ps->Play(true);
        } else {
            // Living particles run out their lifetime, but they stay visible only while their
            // renderer is left enabled.
            ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
            if (r) r->SetEnabled(false);
        }
    }
}

VDR_DERIVED_COMPONENT(VisualEffectPS, VisualEffectBase, keepRenderersEnabled, particleSystems);

}  // namespace VDR
