#pragma once
// A networked bullet that strikes one named target and jumps on to the nearest reachable enemies,
// each within half its range of the previous link, with less damage per link. The owner works
// out the whole chain at launch, shows and damages it, and tells the other clients the ids.
#include <cstdint>
#include <utility>
#include <vector>

#include "game/combat/bullets/Bullet.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

class BulletChainNetworked : public Bullet {
public:
    static constexpr float kLinkFactor = 0.75f;
    static constexpr float kSoundDistanceSqr = 100000;

    engine::TemplateRef chainElement;
    engine::Ref<engine::Transform> sfx;
    std::int32_t maxHits = 0;
    float maxLifeTime = 1.0f;
    std::vector<engine::Ref<engine::ParticleSystem>> hitEffectParticleSystems;

    float lifeTime = 1.0f;
    float elapsedTime = 0;
    // Links in chain order: actor id and hit point.
    std::vector<std::pair<std::int32_t, Vector3>> chain;
    Vector3 linkStart;
    Vector3 linkDirection;
    engine::EmitParams emitParams;
    // The ids the owner sent, as the other clients received them.
    std::vector<std::int32_t> receivedIds;
    // Damage factors handed over, link by link (the owner's last chain).
    std::vector<float> appliedFactors;

    void CacheComponents() override;
    void PrewarmHitEffects() override;
    void ApplySpawnTimeOffset(float elapsed, float lifetime) override;
    void OnLaunchedHook() override;
    void FixedTick() override;
    void ResetHitState() override;

    void BuildChain();
    bool FindClosestTargetActorId(const Vector3& searchPoint, std::int32_t& actorId, Vector3& hitPoint,
                                  Vector3& nextSearchPoint);
    bool CanHitTarget(const Vector3& start, ActorData& target, float reach, Vector3& hitPoint);
    void PlayChain();
    void EmitHitParticles(const Vector3& point);
    void SendChain();
    void ReceiveChain(const std::vector<std::int32_t>& actorIds);

private:
    bool InChain(std::int32_t actorId) const;
    bool inFixedList_ = false;
    std::vector<std::int32_t> sendIds_;
};

}  // namespace VDR
