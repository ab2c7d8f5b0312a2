/*
 * Walks a crawler along its surface points, one Move per frame, until its time or its path runs
 * out. The crawlerPoints list has to be filled before the first Move, which otherwise stops the
 * ray, and SetStartPoint or ApplySpawnTimeOffset raises nextWaypoint_ so that Move picks a target.
 * The visible object is spawned by Move and goes back to its pool through ReleaseObject, which
 * SetStopped also uses.
 */
#include "game/combat/bullets/area/CrawlerRay.h"

#include <algorithm>

#include "game/combat/bullets/area/BulletStaticCrawler.h"
#include "game/core/ObjectPoolExtensions.h"
#include "platform/engine/GameObject.h"

namespace VDR {

CrawlerRay::CrawlerRay(const Vector3& dir, float cornerLength, bool central, float speed, float range,
                       const engine::TemplateRef& crawlerTemplate, BulletStaticCrawler* owner)
    : direction(dir), centralRay(central), trajectoryCornerLenght_(cornerLength) {
    // A range of 20 at speed 8 gives 2.5 s; without speed the division is avoided and a fixed time
    // is used.
    lifeTimeLeft_ = speed > 0 ? range / speed : kNoSpeedLifetime;
    SetStopped(false);
    bulletStaticCrawler_ = owner;
    if (crawlerTemplate) {
        ObjectPoolExtensions::CreatePool(PoolTemplate(crawlerTemplate), 0);
        cravlerObjectPrefab_ = crawlerTemplate;
    }
}

void CrawlerRay::ReleaseObject() {
    engine::Transform* t = cravlerObjectTransform_.TryGet();
    // Cleared first: the object enters its pool once, whatever its disable hooks do.
    cravlerObjectTransform_ = nullptr;
    if (t) ObjectPoolExtensions::Recycle(t->gameObject());
}

void CrawlerRay::SetStopped(bool value) {
    stopped_ = value;
    ReleaseObject();
    // A ray that never found ground has no place of its own for the effect.
    if (value && !crawlerPoints.empty())
        if (BulletStaticCrawler* b = bulletStaticCrawler_.TryGet())
            b->SpawnDestroyEffect(currentPosition, currentRotation);
}

void CrawlerRay::SetStartPoint(const Vector3& position) {
    currentPosition = position;
    nextWaypoint_ = true;
}

void CrawlerRay::Move(float dt, float speed) {
    if (stopped_) return;
    if (crawlerPoints.empty()) {
        SetStopped(true);
        return;
    }
    lifeTimeLeft_ -= dt;
    if (lifeTimeLeft_ < 0) {
        SetStopped(true);
        return;
    }
    currentCrawlerPoint_ = crawlerPoints[static_cast<size_t>(currentTrajectoryCurveIndex)];
    if (nextWaypoint_) {
        currentWaypointDistanceCovered = 0;
        ++currentTrajectoryCurveIndex;
        nextTrajectoryCurveIndex = currentTrajectoryCurveIndex + 1;
        // The path ends when no point is left to head for: with 5 points index 4 is the last
        // target, and the call that would need index 5 stops the ray.
        if (nextTrajectoryCurveIndex > static_cast<int>(crawlerPoints.size()) - 1) {
            SetStopped(true);
            return;
        }
        nextCrawlerPoint_ = crawlerPoints[static_cast<size_t>(nextTrajectoryCurveIndex)];
        nextWaypointPosition_ = nextCrawlerPoint_.point;
        nextWaypointRotation_ = nextCrawlerPoint_.rotation;
    }
    const float step = dt * speed;
    previousPosition = currentPosition;
    currentPosition = Vector3::MoveTowards(currentPosition, nextWaypointPosition_, step);
    currentWaypointDistanceCovered += (currentPosition - previousPosition).magnitude();
    // A waypoint counts as done when it is less than one step away, or once the corner length has
    // been covered on the way to it. With a corner length of 1 and a point 3 units off, the ray
    // turns to the next point after a little more than 1 unit, cutting the corner.
    nextWaypoint_ = Vector3::Distance(currentPosition, nextWaypointPosition_) < step ||
                    currentWaypointDistanceCovered > trajectoryCornerLenght_;
    // The cap keeps long frames from turning past the target: 0.02 s gives a factor of 0.2, and
    // 0.1 s or more turns fully.
    currentRotation =
        Quaternion::Lerp(currentRotation, nextWaypointRotation_, std::min(dt * kRotationRate, 1.0f));
    if (engine::Transform* t = cravlerObjectTransform_.TryGet()) {
        t->SetPositionAndRotation(currentPosition, nextWaypointRotation_);
    } else if (cravlerObjectPrefab_) {
        // Spawned on the first moving call, and tried again on a later one if no object came back.
        if (engine::GameObject* go = ObjectPoolExtensions::Spawn(PoolTemplate(cravlerObjectPrefab_),
                                                                 currentPosition, currentRotation))
            cravlerObjectTransform_ = go->transform();
    }
}

void CrawlerRay::ApplySpawnTimeOffset(float distance, float elapsed) {
    lifeTimeLeft_ = std::max(lifeTimeLeft_ - elapsed, 0.0f);
    // Searches from the end for the furthest point already passed: with distances 0, 1, 2 and 3
    // and 2.5 covered, it resumes at index 2. If no point lies below the distance, position and
    // index stay as they were.
    for (int k = static_cast<int>(crawlerPoints.size()) - 1; k >= 0; --k) {
        crawlerPoint_ = crawlerPoints[static_cast<size_t>(k)];
        if (crawlerPoint_.distance < distance) {
            currentTrajectoryCurveIndex = k;
            currentPosition = crawlerPoint_.point;
            currentRotation = crawlerPoint_.rotation;
            nextWaypoint_ = true;
            return;
        }
    }
}

}  // namespace VDR
