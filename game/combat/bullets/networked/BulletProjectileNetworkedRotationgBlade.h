#pragma once
// A networked projectile carrying a spinning blade: two opposite rays from its centre, each as long
// as the blade, cut every actor they touch once per launch and push it along the sweep; a wall
// stops a ray's walk and shows a small hit effect there. Copies that arrive late start at the
// angle the owner's blade has reached, so the blades stay in phase.
#include <array>

#include "game/combat/bullets/networked/BulletProjectileNetworked.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

class BulletProjectileNetworkedRotationgBlade : public BulletProjectileNetworked {
public:
    static constexpr int kMaxBladeHits = 5;

    float bladeLenght = 1;
    float rotationSpeed = 360;  // degrees per second; negative turns the other way
    engine::Ref<engine::Transform> blade;

    float angleStep = 0;
    float bladeAngle = 0;
    Vector3 bladeDirection;
    Vector3 previousDirectionA;
    Vector3 previousDirectionB;
    std::array<engine::RaycastHit, kMaxBladeHits> bladeHits{};
    engine::EmitParams hitEmitParams;

    void CacheComponents() override;
    void ApplySpawnTimeOffset(float elapsed, float duration) override;
    bool SpawnHitEffect(const Vector3& point, const Vector3& direction, HitResult hitResult) override;
    void FixedTick() override;

    void SweepBladeHalf(const Vector3& direction, bool firstHalf);
    // The point a hit at `hitPoint` is pushed from, for a half turning from `previous` to `direction`.
    Vector3 PushFrom(const Vector3& direction, const Vector3& previous, const Vector3& hitPoint) const;
};

}  // namespace VDR
