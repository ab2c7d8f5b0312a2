#pragma once
// Base of every melee hit volume. Its owner places it and calls one of the Strike forms at the hit
// moments of a swing; the form finds its targets with a physics query of its own shape and hands
// each to the bullet's hit pipeline. This base keeps the swing's struck targets (ResetHits), plays
// the hit or blocked sound a hit answers, and the impact sound with a varied pitch.
#include <cstdint>
#include <memory>

#include "game/combat/bullets/Bullet.h"
#include "platform/engine/Object.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/render/ParticleSystem.h"

namespace engine {
struct AudioClip;
class AudioSource;
}  // namespace engine

namespace VDR {

class ComponentFinder;

class BulletMelee : public Bullet {
public:
    engine::Ref<engine::AudioSource> impactAudioSource;
    std::int32_t struckTargetCount = 0;
    float impactBasePitch = 1.0f;
    engine::EmitParams hitEmitParams;

    // The ray form: one ray of `distance` along the bullet's forward axis.
    virtual void Strike(float /*distance*/, const engine::Vector3& /*hitDirection*/) {}
    // The form without arguments: a whole swing of its own.
    virtual void Strike() { ResetHits(); }
    virtual void ResetHits() { hitActorIds.clear(); }
    // The fan form: a fan of rays swept from `origin` over `bladeTime`.
    virtual void Strike(ComponentFinder* /*owner*/, const engine::Vector3& /*origin*/,
                        bool /*applyHitDirectionAsBladeDirection*/, bool /*pierceThroughTargets*/,
                        float /*bladeRollAngle*/, float /*bladeFanAngle*/, float /*bladeReach*/,
                        float /*bladeTime*/) {
        ResetHits();
    }

    void CacheComponents() override;
    void OnHitApplied(HitResult hitResult) override;

    // Once the swing has struck a target: the impact sound, unless it is still playing.
    void PlayImpactSound();

    // The clip and volume of the last hit or blocked sound played, for the HUD and tests.
    const engine::AudioClip* lastHitClip() const { return lastHitClip_.get(); }

protected:
    // Scratch of the forms: the candidate being tested and its actor.
    engine::Ref<engine::Collider> currentCollider;
    std::int32_t lastTargetActorId = -1;

private:
    std::shared_ptr<const engine::AudioClip> lastHitClip_;
};

}  // namespace VDR
