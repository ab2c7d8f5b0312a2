#pragma once
// A fan of crawlers sent out over the ground from where the bullet was spawned: each ray finds a
// path of surface points at spawn, then creeps along it showing a pooled object, scans a short
// capsule ahead every damage tick (one hit per actor per shot), shakes the camera, warns the AI
// ahead, trails particles, and leaves a destroy effect where it stops.
#include <vector>

#include "game/combat/bullets/area/AreaQuery.h"
#include "game/combat/bullets/area/BulletStatic.h"
#include "game/combat/bullets/area/CrawlerRay.h"
#include "game/core/GameEnums.h"
#include "game/scene/CameraShakeData.h"

namespace VDR {

class BulletStaticCrawler : public BulletStatic {
public:
    static constexpr int kMaxPathPoints = 100;
    static constexpr float kProbeLift = 2;
    static constexpr float kGroundRay = 4;
    static constexpr float kDestroySoundGap = 0.25f;

    // ---- template values ----
    float raysArkAngle = 0;
    int raysAmount = 1;
    float rayStartOffset = 0;
    float damageSphereRadius = 1;
    float damageTickTime = 0.25f;
    CameraShakeData cameraShakeData;
    bool moveSFXwithCentralRay = true;
    GameEnums::StopForceDirectionType stopForceDirectionType =
        GameEnums::StopForceDirectionType::TowardTarget;
    engine::Ref<engine::Transform> particleSystemsTransform;
    engine::TemplateRef crawlerObjectPrefab;
    engine::TemplateRef crawlerSpawnVfxPrefab;
    engine::TemplateRef crawlerDestroyVfxPrefab;

    // ---- run-time state ----
    std::vector<float> emissionIntervals;
    std::vector<float> emissionTimers;
    std::vector<CrawlerRay> rays;
    engine::RaycastHit groundHit;
    Vector3 hitDirection, forceDirection, soundTarget;
    engine::Ref<engine::Transform> soundTransform;
    float cornerLength = 0.5f;
    float fadeOutTimer = 0;
    CameraShakeData rayShake;
    float damageTimer = 0;
    float dangerTimer = 0;
    float dangerInterval = 1;
    float frameTime = 0;
    bool allRaysStopped = false;
    int overlapCount = 0;
    float lastDestroySoundTime = 0;

    void CacheComponents() override;
    void ResetHitState() override;
    void ApplySpawnTimeOffset(float elapsed, float activeTime) override;
    void OnLaunchedHook() override;
    void Tick() override;
    void OnStoppedHook() override;
    std::string ConfigProblem() const override;

    void BuildRays();
    bool MoveRays();
    void EndActivePhase();
    void MoveSoundToCentralRay();
    void DamageTick();
    void BroadcastDangerAlongRays();
    void SpawnDestroyEffect(const Vector3& position, const Quaternion& rotation);

private:
    void BuildPath(CrawlerRay& ray, const Vector3& origin, const Vector3& direction);
    // False until the first fan is built: the tick waits for it.
    bool fanBuilt_ = false;
    AreaQuery query_;
};

}  // namespace VDR
