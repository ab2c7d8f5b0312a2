#pragma once
// The particle-system form of the visual effects: its systems start when the effect starts (or is
// restarted) and stop emitting when it fades, and its fade lasts at least the longest particle
// lifetime, so the last particles die before the object goes back to the pool. Renderers are
// switched with the systems unless `keepRenderersEnabled`.
//
// Like the base, its play time and release mode are template values as well as code values.
#include <vector>

#include "game/scene/VisualEffectBase.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

class VisualEffectPS : public VisualEffectBase {
public:
    bool keepRenderersEnabled = true;
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;

    void Initialize() override;
    void Play() override;
    void Restart(float duration) override;
    void BeginFade() override;

private:
    void SetParticlesPlaying(bool playing);
};

}  // namespace VDR
