#pragma once
// The instant bullet: told to cast, it settles the whole shot at once along its own forward axis
// from its own position, and returns how long the ray was so its forms can draw it. A single ray
// stops at the first wall, hit box or barrier; a piercing one passes through up to
// `hitTargetsCount` different actors, each hit once per cast. It casts and ends only through its
// forms (drawn ray, curse, fake projectile), and lives on one client: it sends nothing.
#include <cstdint>
#include <utility>
#include <vector>

#include "game/combat/bullets/Bullet.h"

namespace VDR {

class ActorData;
class DamageReciever;

class BulletRaycast : public Bullet {
public:
    // Past this each next actor of a piercing ray takes 15 % less of its falloff.
    static constexpr float kPierceFalloffStep = 0.15f;
    static constexpr int kMaxSegments = 10;
    static constexpr int kMaxTargets = kMaxSegments;
    // How far past a hit box's surface the next segment starts, so it does not meet it again.
    static constexpr float kSegmentStartOffset = 0.001f;
    static constexpr float kEffectOffset = 0.5f;

    enum RayState : int { Launched = 0, ReadyToCast = 1, Done = 2 };

    bool turnToTargetActorAtSpawn = false;
    std::int32_t hitTargetsCount = 1;

    int rayState = Done;
    float timeSinceCast = 0;
    float fadeFraction = 1;
    float rayLength = 0;
    engine::Ref<ActorData> targetActor;
    // Actors the current piercing cast has hit, by actor id; kept storage, cleared per cast.
    std::vector<std::pair<std::int32_t, engine::Ref<DamageReciever>>> hitReceivers;

    BulletRaycast();

    void OnStoppedHook() override;
    void OnLaunchedHook() override;
    void ResetHitState() override;

    virtual float CastPiercingRay();
    virtual float CastRay();
    virtual float CastSingleRay();

protected:
    // The ballistics curve of the shot at distance ÷ range; 1 without a range.
    float FalloffAt(float distance) const;
    void SpawnEffectBefore(const Vector3& point, const Vector3& forward, const Vector3& normal);

private:
    bool HasHitReceiver(std::int32_t actorId) const;
    bool inUpdateList_ = false;
};

}  // namespace VDR
