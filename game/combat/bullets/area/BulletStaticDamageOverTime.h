#pragma once
// A static area that hands a share of its damage to every actor inside a sphere or capsule once
// per damage tick, warns the AI around it, and keeps a navigation obstacle on while it is active.
// The area's shape is copied from a switched-off collider on the bullet's own object.
#include "game/combat/bullets/area/AreaQuery.h"
#include "game/combat/bullets/area/BulletStatic.h"

namespace engine {
class NavMeshObstacle;
}

namespace VDR {

class BulletStaticDamageOverTime : public BulletStatic {
public:
    enum class AreaShape : std::int32_t { Sphere = 0, Capsule = 1 };

    // ---- template values ----
    float damageTickTime = 0.25f;
    engine::Ref<engine::Collider> colliderToOverlap;
    engine::Ref<engine::NavMeshObstacle> navMeshObstacle;
    float broadcastDangerTimerMax = 1;

    // ---- run-time state ----
    float dangerTimer = 0;
    float tickDamageFactor = 1;
    float tickTimer = 0;
    int overlapCount = 0;
    AreaShape areaShape = AreaShape::Sphere;
    Vector3 areaCenter, capsuleStart, capsuleEnd;
    float areaRadius = 0;
    // False until a sphere or capsule was measured: an unmeasured area damages nobody.
    bool areaMeasured = false;

    void CacheComponents() override;
    void OnActivatedHook() override;
    void ApplySpawnTimeOffset(float elapsed, float activeTime) override;
    void OnLaunchedHook() override;
    void SetPhase(Phase value) override;
    void Tick() override;
    void OnStoppedHook() override;
    std::string ConfigProblem() const override;

    virtual void OnActiveFrame() {}
    virtual void DamageTick();
    virtual void BroadcastDanger();

protected:
    AreaQuery query_;
    // Whether the area must come from `colliderToOverlap` (the fields lay theirs on the floor).
    virtual bool NeedsColliderArea() const { return true; }

private:
    void MeasureArea();
};

}  // namespace VDR
