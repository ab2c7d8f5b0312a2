#pragma once
// The ray-fan melee weapon's hit volume: one fan Strike sweeps a fan of rays across the plane of
// the bullet's object, from one edge to the other, a few rays per frame within a budget worked out
// from the blade time, striking each target once. Walls and other teams' barriers stop the rays;
// a capsule test in front of each ray skips two rays wherever nothing is near. Hits show particles
// in the shared hit systems instead of effect objects.
#include <array>
#include <cstdint>
#include <vector>

#include "game/combat/bullets/melee/BulletMelee.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/RaycastHit.h"

namespace VDR {

class ActorStatsManager;

class BulletMeleeRayFan : public BulletMelee {
public:
    static constexpr int kMaxRaysPerFrameBudget = 3;
    static constexpr float kObstacleSetback = 0.1f;
    static constexpr float kNoObstacle = 10000;

    // A sweep's per-frame counts are kept across strikes, with room from the start.
    BulletMeleeRayFan() { raysPerFrame_.reserve(32); }
    static constexpr float kNarrowFan = 30;

    // Template values.
    float rayOriginOffset = 0;
    float maxRayAngleStep = 10;
    engine::Ref<engine::Transform> rayPivot;
    engine::Ref<engine::Transform> rayTip;
    engine::Ref<engine::Transform> fanStart;
    engine::Ref<engine::Transform> fanEnd;

    // State of the current strike.
    bool applyHitDirectionAsBladeDirection = false;
    bool pierceThroughTargets = false;
    engine::CoroutineHandle sweepRoutine;
    float fanAngle = 0;
    engine::Vector3 previousTipPosition;
    engine::Ref<ActorStatsManager> ownerStats;
    std::array<engine::RaycastHit, 5> rayHits;
    std::vector<engine::Ref<engine::Collider>> capsuleHits;
    engine::Vector3 hitSourcePoint;
    float nearestObstacleDistance = kNoObstacle;
    engine::Vector3 effectPoint;

    using BulletMelee::Strike;
    void Strike(ComponentFinder* owner, const engine::Vector3& origin, bool applyHitDirectionAsBladeDirection,
                bool pierceThroughTargets, float bladeRollAngle, float bladeFanAngle, float bladeReach,
                float bladeTime) override;
    void ResetHitState() override;
    bool SpawnHitEffect(const engine::Vector3& point, const engine::Vector3& direction,
                        HitResult hitResult) override;
    void CacheComponents() override;

    void SetFanAngle(float angle);
    // The rays of the next frame for `raysLeft` rays over `timeLeft` seconds, 0 to 3.
    static int GetRaycastsPerFrame(int raysLeft, float timeLeft, float frameTime);
    void CastSingleRay();
    void CastPiercingRay();

    // Rays cast per frame by the current or last sweep, for tests and benchmarks.
    const std::vector<int>& raysPerFrame() const { return raysPerFrame_; }
    bool sweeping() const { return sweeping_; }
    // Capsule tests and rays cast since the last Strike.
    int capsuleTests() const { return capsuleTests_; }
    int raysCast() const { return raysCast_; }
    bool refused() const { return refused_; }

private:
    engine::Coroutine SweepRays(int numberOfRays, float raycastingTime);
    void ComputeHitSourcePoint(const engine::Vector3& hitPoint);
    engine::Vector3 RayOrigin() const;
    void ShowEffects(HitResult result);

    std::vector<int> raysPerFrame_;
    bool sweeping_ = false;
    int capsuleTests_ = 0;
    int raysCast_ = 0;
    bool refused_ = false;
};

}  // namespace VDR
