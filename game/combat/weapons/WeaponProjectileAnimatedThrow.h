#pragma once
// A thrown weapon: the model in the hand hides while thrown (bow state 2) and shows again at the
// next state, and the projectile each throw spawns takes the model's mesh and material.
#include <memory>

#include "game/combat/weapons/WeaponProjectileAnimated.h"

namespace engine {
class Material;
class Mesh;
}  // namespace engine

namespace VDR {

class WeaponProjectileAnimatedThrow : public WeaponProjectileAnimated {
public:
    bool alignModelWhileDrawn = false;

    void OnBowAnimationEvent(int state) override;
    void ConsumeShot() override;
    void SpawnNetworkProjectile(float elapsed, const engine::Vector3& position,
                                const engine::Quaternion& rotation, int targetActorId) override;
    void InitTransform() override;
    void Tick() override;

    int throwState() const { return throwState_; }
    const std::shared_ptr<engine::Mesh>& thrownMesh() const { return thrownMesh_; }
    const std::shared_ptr<engine::Material>& thrownMaterial() const { return thrownMaterial_; }

private:
    // Re-skins the projectile only when this call spawned one: the last one of an earlier
    // throw may be back in the pool and flying for someone else.
    void SkinSpawnedSince(int volleysBefore);

    int throwState_ = 0;
    std::shared_ptr<engine::Mesh> thrownMesh_;
    std::shared_ptr<engine::Material> thrownMaterial_;
};

}  // namespace VDR
