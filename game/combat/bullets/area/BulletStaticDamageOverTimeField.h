#pragma once
// A damage-over-time area laid on the floor: a centre point and two rings of points found by
// short ground rays at each spawn, a small hit sphere on each, one hit per actor per tick pushed
// away from the point that caught it, and one impact particle per active frame.
#include <vector>

#include "game/combat/bullets/area/BulletStaticDamageOverTime.h"
#include "game/combat/bullets/area/CrawlerPoint.h"

namespace VDR {

class BulletStaticDamageOverTimeField : public BulletStaticDamageOverTime {
public:
    // ---- template values ----
    float hitRadiusTotal = 5;
    bool useWorldUp = false;
    int outerRingPoints = 1;
    int innerRingPoints = 1;
    engine::Ref<engine::ParticleSystem> impactParticleSystem;

    // ---- run-time state ----
    engine::Ref<engine::Transform> impactTransform;
    std::vector<CrawlerPoint> groundPoints;
    CrawlerPoint currentPoint;
    engine::RaycastHit groundHit;
    Vector3 pointOffset, rayOrigin;
    Quaternion pointRotation;
    Vector3 hitDirection;
    Vector3 upAxis = Vector3::up;
    float innerPointRadius = 0, outerPointRadius = 0, innerRingDistance = 0, outerRingDistance = 0;
    int impactPointIndex = 0;

    void CacheComponents() override;
    void ApplySpawnTimeOffset(float elapsed, float activeTime) override;
    void OnActiveFrame() override;
    void DamageTick() override;
    void BroadcastDanger() override;

    void BuildGroundPoints();
    void AddGroundPoint(float angle, float distance, float radius);

protected:
    bool NeedsColliderArea() const override { return false; }
};

}  // namespace VDR
