#pragma once
// The ray-cast bullet that shows its shot: a line from its position along its forward axis to
// where the ray ended, and particle ribbons laid along the same segment and fired once. It waits
// one frame, casts on its second tick, then fades the line's inner alpha keys over `fadeTime` and
// goes back to its pool.
#include <vector>

#include "game/combat/bullets/rays/BulletRaycast.h"
#include "platform/engine/math/Gradient.h"

namespace engine {
class LineRenderer;
class ParticleSystem;
}  // namespace engine

namespace VDR {

class BulletRaycastRay : public BulletRaycast {
public:
    static constexpr int kLinePoints = 4;
    static constexpr float kMinFadeTime = 0.001f;
    static constexpr float kMaxCapLength = 1.0f;

    float fadeTime = 1;
    engine::Ref<engine::LineRenderer> lineRenderer;
    std::vector<engine::Ref<engine::ParticleSystem>> ribbonsPS;
    float particlesDensity = 5;

    std::vector<bool> ribbonFlags;
    float capLength = 0;
    // The line's alpha keys as authored; empty when the fade is too short to show or there is no line.
    std::vector<engine::GradientAlphaKey> initialAlphaKeys;
    int alphaKeyCount = 0;
    std::vector<float> initialAlphas;
    std::vector<engine::GradientAlphaKey> workingAlphaKeys;

    void Tick() override;
    void OnLaunchedHook() override;
    void CacheComponents() override;

    void SetLinePoints(float length);
    void EmitRibbons(float length);
    // Scales the inner alpha keys; the first and last keep their authored alpha.
    void ApplyAlphaFactor(float factor);
    void RestoreAlphas();

private:
    // factor < 0: every key back to its authored alpha.
    void WriteAlphas(float factor);
};

}  // namespace VDR
