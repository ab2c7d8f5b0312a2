#pragma once
// The spells whose projectile the local player aims by hand. The base hands the owner's weapons
// manager the projectile's flight, shows the marker from the start to the fire, gives the
// controller the manual aim point, and runs the forms' per-frame aim for the local player while a
// use prepares or acts. The direction form aims along the camera's heading with a ground marker a
// fixed distance ahead; the line form draws the predicted arc up to the first surface. Both make
// their projectile by networked instantiation, with no target.
#include <vector>

#include "game/combat/abilities/spells/AbilityMagic.h"
#include "platform/engine/physics/RaycastHit.h"

namespace engine {
class LineRenderer;
}

namespace VDR {

class AbilityMagicProjectileManualAim : public AbilityMagic {
public:
    engine::TemplateRef projectilePrefab;
    float areaRadius = 1;
    engine::Ref<engine::Transform> upperRaycastPoint;
    engine::Ref<engine::Transform> projectileSpawnPoint;

    engine::Vector3 aimPoint;
    engine::RaycastHit aimHit;
    float projectileSpeed = 0;
    engine::Vector3 projectileGravity;

    void Activate() override;
    void Fire() override;
    void SetWeaponAiming(bool on) override;
    void BeginAction() override;
    void Tick() override;
    void Reset() override;
    virtual void UpdateAim() {}
    std::string ConfigProblem() const override;

protected:
    // The camera's line of sight up to twice the range: the hit, else that far ahead. Headless,
    // the caster's aim (or own) transform looks instead.
    engine::Vector3 CameraTarget();
    void SetControllerAim(bool on, const engine::Vector3& point);
};

class AbilityMagicProjectileManualAimDirection : public AbilityMagicProjectileManualAim {
public:
    float diration = 0;  // the projectile's lifetime
    float aimEffectDistance = 5;
    bool applyTerrainNormalToProjectile = true;
    engine::Quaternion markerTargetRotation = engine::Quaternion::identity;
    engine::Quaternion projectileRotation = engine::Quaternion::identity;
    engine::Quaternion aimYawRotation = engine::Quaternion::identity;
    engine::Quaternion surfaceTiltRotation = engine::Quaternion::identity;
    engine::Vector3 horizontalAimOffset;
    engine::Vector3 groundProbeOrigin;

    void Fire() override;
    void Initialize(int itemId, ComponentFinder& finder, const ItemDataAbility* item) override;
    void UpdateAim() override;
};

class AbilityMagicProjectileManualAimLine : public AbilityMagicProjectileManualAim {
public:
    engine::Ref<engine::LineRenderer> lineRenderer;
    std::int32_t maxPointCount = 10;
    float pointSpacing = 1;
    std::int32_t pointCount = 0;
    float timeStep = 0;
    std::vector<engine::Vector3> linePoints;
    engine::Quaternion markerTargetRotation = engine::Quaternion::identity;

    void Initialize(int itemId, ComponentFinder& finder, const ItemDataAbility* item) override;
    void ShowAimingEffect(engine::Transform* parent, float radius, float height) override;
    void HideAimingEffect() override;
    void Fire() override;
    void UpdateAim() override;
    std::string ConfigProblem() const override;
};

}  // namespace VDR
