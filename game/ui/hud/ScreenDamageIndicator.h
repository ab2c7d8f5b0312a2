#pragma once
// A mark on the screen that points to the side a hit on the local player came from: one particle
// per hit, turned by the hit's angle relative to the camera, more opaque the harder the hit.
#include "game/core/IUpdatable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

class ScreenDamageIndicator : public engine::Behaviour, public IUpdatable {
public:
    engine::Ref<engine::ParticleSystem> damageIndicatorPS;
    engine::Ref<engine::Transform> damageIndicatorTransform;
    engine::Ref<engine::Transform> cameraBaseTransform;
    engine::Ref<engine::Transform> cameraTransform;
    engine::Ref<engine::Transform> pivot;
    engine::Color damageColor = engine::Color::red;
    float angleOffset = 0;  // degrees: the pivot's sideways angle seen from the camera

    // angle: degrees from -180 to 180 between the reversed hit direction and the camera's
    // forward; intensity: the damage over 100. Nothing without an enabled indicator.
    static void ShowDamage(float angle, float intensity);
    void EmitIndicator(float angle, float intensity);

    void OnEnable() override;
    void OnDisable() override;
    void Tick() override;

private:
    engine::EmitParams emitParams_;
};

}  // namespace VDR
