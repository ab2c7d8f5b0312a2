#pragma once
// Spikes that rise around a point: every damage tick one ray from `spikesOrigin` at each enemy
// found within the shot's range, whatever it strikes first taking a hit that falls off along the
// shot's ballistics curve, a hit effect and a burst of spikes; hit sounds on their own source;
// the area can glide after its owner.
#include "game/combat/bullets/area/AreaQuery.h"
#include "game/combat/bullets/area/BulletStatic.h"
#include "game/core/GameEnums.h"

namespace VDR {

class ComponentFinder;

class BulletStaticAreaSpikes : public BulletStatic {
public:
    // ---- template values ----
    GameEnums::OverlapType overlapType = GameEnums::OverlapType::Sphere;
    bool followActor = false;
    float damageTickTime = 0.25f;
    float spikesOriginDistance = 1;
    engine::Ref<engine::Transform> spikesOrigin;
    engine::Ref<engine::Transform> spikesPsTransform;
    engine::Ref<engine::ParticleSystem> spikesPS;
    int particlesPerHit = 1;
    engine::Ref<engine::AudioSource> audioSourceHit;
    float broadcastDangerTimerMax = 1;

    // ---- run-time state ----
    float dangerTimer = 0;
    float tickDamageFactor = 1;
    float tickTimer = 0;
    Vector3 targetDirection;
    int overlapCount = 0;
    engine::Ref<ComponentFinder> ownerFinder;
    engine::Ref<engine::Transform> ownerTransform;
    float hitDistance = 0, falloffFactor = 1, hitSoundVolume = 1;
    std::shared_ptr<const engine::AudioClip> lastHitClip;

    void OnActivatedHook() override;
    void ApplySpawnTimeOffset(float elapsed, float activeTime) override;
    void OnLaunchedHook() override;
    void Tick() override;
    void OnHitApplied(HitResult result) override;
    std::string ConfigProblem() const override;

    void DamageTick();
    void FollowOwner();

private:
    AreaQuery query_;
};

}  // namespace VDR
