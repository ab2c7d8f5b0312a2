#pragma once
// The shared hit particle systems that bullets emit into with explicit emit parameters instead of
// spawning an effect object per hit.
#include "game/core/Singleton.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

class ParticleSystemsContainer : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleSystem> hitParticlesSingle;
    engine::Ref<engine::ParticleSystem> hitParticlesWide;
    engine::Ref<engine::ParticleSystem> hitParticlesNarrow;
    engine::Ref<engine::ParticleSystem> hitParticlesBurst;

    // The scene's container, else one made from the "SceneParticleSystems" template, kept across
    // scene loads. A template that fails is logged once and not tried again: a bare container
    // stands in, and its empty systems emit nothing.
    static ParticleSystemsContainer* Instance() {
        engine::Ref<ParticleSystemsContainer>& kept = KeptInstance<ParticleSystemsContainer>();
        if (ParticleSystemsContainer* c = FindSingleton(kept)) return c;
        kept = CreateSingletonFromTemplate<ParticleSystemsContainer>("SceneParticleSystems",
                                                                     "VDR.ParticleSystemsContainer");
        return kept.Get();
    }
};

}  // namespace VDR
