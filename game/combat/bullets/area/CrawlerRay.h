#pragma once
// One crawler of a crawler bullet: its path over the ground as surface points, its motion along
// that path at the bullet's speed for a limited time, and the pooled object that shows it. When
// it stops it gives the object back and asks its bullet for a destroy effect.
#include <vector>

#include "game/combat/bullets/area/CrawlerPoint.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"

namespace VDR {

class BulletStaticCrawler;

class CrawlerRay {
public:
    using Vector3 = engine::Vector3;
    using Quaternion = engine::Quaternion;

    static constexpr float kRotationRate = 10;
    static constexpr float kNoSpeedLifetime = 10;

    Vector3 direction;
    float coveredDistance = 0;
    float currentWaypointDistanceCovered = 0;
    int currentTrajectoryCurveIndex = 0;
    int nextTrajectoryCurveIndex = 0;
    Quaternion currentRotation;
    Vector3 currentPosition;
    Vector3 previousPosition;
    std::vector<CrawlerPoint> crawlerPoints;
    bool centralRay = false;

    CrawlerRay(const Vector3& direction, float cornerLength, bool central, float speed, float range,
               const engine::TemplateRef& crawlerTemplate, BulletStaticCrawler* owner);

    bool Stopped() const { return stopped_; }
    void SetStopped(bool value);
    const CrawlerPoint& CurrentCrawlerPoint() const { return currentCrawlerPoint_; }
    void SetStartPoint(const Vector3& position);
    float lifeTimeLeft() const { return lifeTimeLeft_; }

    void Move(float dt, float speed);
    void ApplySpawnTimeOffset(float distance, float elapsed);
    // Gives the crawler object back to its pool without a destroy effect (the bullet is going).
    void ReleaseObject();

private:
    bool stopped_ = false;
    float lifeTimeLeft_ = 0;
    bool nextWaypoint_ = false;
    CrawlerPoint nextCrawlerPoint_;
    CrawlerPoint currentCrawlerPoint_;
    Vector3 nextWaypointPosition_;
    Quaternion nextWaypointRotation_;
    float trajectoryCornerLenght_ = 0;
    CrawlerPoint crawlerPoint_;
    engine::TemplateRef cravlerObjectPrefab_;
    engine::Ref<engine::Transform> cravlerObjectTransform_;
    engine::Ref<BulletStaticCrawler> bulletStaticCrawler_;
};

}  // namespace VDR
