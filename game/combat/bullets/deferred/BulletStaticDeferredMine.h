#pragma once
// A networked deferred bullet that lies armed until an enemy comes near: the owner's client looks
// for actors of other, non-neutral teams at a fixed period and detonates the mine on every client
// through its network agent. Laying a mine detonates the owner's older mines it overlaps and keeps
// the owner to GameConstants::MINES_MAX; the owner's team sees it with one material, others with
// another until it goes off.
#include <memory>
#include <vector>

#include "game/combat/bullets/deferred/BulletStaticDeferred.h"
#include "platform/engine/Runtime.h"

namespace engine {
class Material;
class Renderer;
class SphereCollider;
}  // namespace engine

namespace VDR {

class BulletStaticDeferredMine : public BulletStaticDeferred {
public:
    // The most colliders one of its queries looks at.
    static constexpr int kQuerySlots = 5;

    // ---- template values ----
    float detectionRange = 0.5f;
    float checkEnemiesInRangeTime = 0.5f;
    float explosionRadius = 5;
    bool reduceDamageWithRadius = true;
    float damageReduceDecreasePow = 0;
    std::vector<engine::Ref<engine::Renderer>> mineRenderers;
    std::shared_ptr<engine::Material> visibleMaterial;
    std::shared_ptr<engine::Material> invisibleMaterial;
    engine::Ref<engine::SphereCollider> overlapingCollider;

    // ---- run-time state ----
    float detectionTimer = 0;
    float spawnTime = 0;

    // Every enabled mine on this client, in the order they were enabled.
    static const std::vector<engine::Ref<BulletStaticDeferredMine>>& ActiveMines() { return activeMines_; }

    void OnActivatedHook() override;
    void ResetHitState() override;
    void ApplySpawnTimeOffset(float elapsed, float activeTime) override;
    void OnLaunchedHook() override;
    void OnLifetimeFrame() override;
    // The detonation, on every client when "DetonateRPC" arrives.
    void OnPoseHook(const Vector3& position, const Quaternion& rotation, bool detonation) override;
    std::string ConfigProblem() const override;
    virtual void RequestDetonation();

    void SetMineVisible(bool visible);
    void DetonateOverlappedMines();
    void DestroyMinesOverLimit();
    void CheckEnemiesInRange();

private:
    bool OwnsView() const;
    static void Detonate(BulletStaticDeferredMine& mine);

    static inline std::vector<engine::Ref<BulletStaticDeferredMine>> activeMines_;
    struct OwnedMine {
        BulletStaticDeferredMine* mine;
        size_t order;
    };
    static inline std::vector<OwnedMine> ownerMinesScratch_;
    static inline const bool kResetRegistered = engine::Runtime::OnReset([] {
        activeMines_.clear();
        ownerMinesScratch_.clear();
    });
};

}  // namespace VDR
