#pragma once
// The spell aimed at a point on the ground, the centre of its area. The local player aims with
// the camera's line of sight every frame of the preparation (or at the ground under a target
// actor the target rule gives within the spell's distances), an AI caster at its controller's
// aim point pulled in to the range, at the fire; the marker lies on the ground turned to the
// camera's heading. It makes nothing itself: its forms read aimPoint and projectileRotation.
#include <array>

#include "game/combat/abilities/spells/AbilityMagic.h"
#include "platform/engine/physics/RaycastHit.h"

namespace VDR {

class AbilityMagicAreal : public AbilityMagic {
public:
    static constexpr int kCameraRayHits = 5;

    // ---- design values ----
    float spawnHeightOffset = 1;
    float areaRadius = 1;
    engine::Ref<engine::Transform> upperRaycastPoint;  // required; moved by the AI's aim
    engine::Ref<engine::Transform> projectileSpawnPoint;
    bool spawnProjectileAtOwnerPosition = false;
    bool applyTerrainNormalToProjectile = true;

    // ---- aim state ----
    engine::RaycastHit aimHit;
    engine::Quaternion markerTargetRotation = engine::Quaternion::identity;
    engine::Quaternion projectileRotation = engine::Quaternion::identity;
    engine::Quaternion aimYawRotation = engine::Quaternion::identity;
    engine::Vector3 aimPoint;
    engine::Quaternion surfaceTiltRotation = engine::Quaternion::identity;
    std::array<engine::RaycastHit, kCameraRayHits> cameraRayHits{};
    float nearestHitDistance = 10000;
    bool hasFrontHit = false;
    engine::Vector3 nearestHitPoint;
    engine::Vector3 flatCameraForward;
    engine::Quaternion nearestHitTilt = engine::Quaternion::identity;
    engine::Vector3 dropRayOrigin;
    engine::Ref<ActorData> targetActor;

    void Activate() override;
    void Fire() override;
    void BeginAction() override;
    void Initialize(int itemId, ComponentFinder& finder, const ItemDataAbility* item) override;
    void Tick() override;
    void Reset() override;

    virtual engine::Vector3 GetNpcTargetPoint();
    virtual void AimAsNpc();
    virtual engine::Quaternion ProjectToGround();

    void UpdatePlayerAim();
    // The point and the tilt the camera's line of sight gives.
    void AimFromCamera(engine::Vector3& point, engine::Quaternion& tilt);
    bool AimAtActor(const ActorData* target);

    std::string ConfigProblem() const override;

protected:
    float Heading() const;
    void SetProjectileRotation();
};

// An area spell that names the creature it calls up; it aims like any area spell.
class AbilityMagicArealNPC : public AbilityMagicAreal {
public:
    engine::TemplateRef npcPrefab;
};

}  // namespace VDR
