#pragma once
// The continuous beam: every hitEverySeconds it casts a ray along its forward axis, hands the
// first hit box or wall it meets a hit scaled by the firing item's ballistics, bursts a hit
// effect there and stretches its four-point beam to that point (or to full range).
#include <vector>

#include "game/combat/bullets/stream/BulletStream.h"
#include "platform/engine/math/Gradient.h"

namespace engine {
class LineRenderer;
class ParticleSystem;
}  // namespace engine

namespace VDR {

class BulletStreamRay : public BulletStream {
public:
    static constexpr int kBeamPoints = 4;

    // ---- template values ----
    float fadeTime = 0.5f;
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ref<engine::ParticleSystem> hitPs;
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;

    // ---- run-time state ----
    engine::Ref<engine::Transform> hitEffectTransform;
    float hitDistance = 0;
    float damageCoefficient = 1;
    float beamEndLength = 0;
    std::vector<engine::GradientAlphaKey> initialAlphaKeys;
    std::vector<float> storedAlphas;
    std::vector<engine::GradientAlphaKey> fadeAlphaKeys;
    engine::Gradient lineGradient;
    int alphaKeyCount = 0;
    float fadeFactor = 1;

    void CacheComponents() override;
    bool SpawnHitEffect(const Vector3& point, const Vector3& facing, HitResult hitResult) override;
    void SetStreamActive(bool on) override;
    std::string ConfigProblem() const override;

    virtual void CastRay();
    void RestoreLineAlphas();

protected:
    void RunningTick(float dt) override;
    void OnFade() override;

private:
    // Writes the alphas, each inner key's stored alpha times `factor`, back to the line.
    void WriteLineAlphas(float factor, bool ends);
};

}  // namespace VDR
