/*
 * Emits one particle per reported hit, turned to match the camera. The enabled indicator keeps
 * itself in a shared slot, through which the static ShowDamage finds it. Tick prepares what an
 * emission reads, the mark's rotation and angleOffset, so EmitIndicator works with the values of
 * the latest tick.
 */
#include "game/ui/hud/ScreenDamageIndicator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/core/GameUtils.h"
#include "game/core/Singleton.h"
#include "game/core/UpdateManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Transform.h"

namespace VDR {

void ScreenDamageIndicator::ShowDamage(float angle, float intensity) {
    if (ScreenDamageIndicator* s = KeptInstance<ScreenDamageIndicator>().TryGet())
        s->EmitIndicator(angle, intensity);
}

void ScreenDamageIndicator::OnEnable() {
    KeptInstance<ScreenDamageIndicator>() = this;
    UpdateManager::RegisterUpdate(this);
}

void ScreenDamageIndicator::OnDisable() {
    // Clears the slot only if it still holds this object, so disabling an older indicator does not
    // remove a newer one.
    if (KeptInstance<ScreenDamageIndicator>().TryGet() == this) KeptInstance<ScreenDamageIndicator>().Reset();
    UpdateManager::UnregisterUpdate(this);
}

void ScreenDamageIndicator::Tick() {
    // A pivot at x = 1 and a camera at z = -1 give atan2(1, 1), 45 degrees, so angleOffset is -45.
    const float x = pivot.TryGet() ? pivot->localPosition().x : 0.0f;
    const float z = cameraTransform.TryGet() ? cameraTransform->localPosition().z : 0.0f;
    // atan2 stays finite where x / z is not; with the camera at the pivot there is no offset.
    angleOffset = x == 0 && z == 0 ? 0.0f : -std::atan2(x, -z) * 180 / std::numbers::pi_v<float>;
    if (engine::Transform* mark = damageIndicatorTransform.TryGet()) {
        const float heading = cameraBaseTransform.TryGet() ? cameraBaseTransform->eulerAngles().y : 0.0f;
        mark->SetLocalEulerAngles({0, 0, GameUtils::NormalizeAngle(heading)});
    }
}

void ScreenDamageIndicator::EmitIndicator(float angle, float intensity) {
    emitParams_.position = engine::Vector3{0, 0, 0};
    engine::Color c = damageColor;
    // The opacity replaces damageColor's own alpha: 0.2 becomes 0.5, 0.8 stays and 1.5 becomes 1.
    // NaN needs its own test because std::clamp would pass it through.
    c.a = std::isnan(intensity) ? 0.5f : std::clamp(intensity, 0.5f, 1.0f);
    emitParams_.startColor = engine::Color32(c);
    const float z = damageIndicatorTransform.TryGet() ? damageIndicatorTransform->localEulerAngles().z : 0.0f;
    // With a normalized mark angle of 30, a hit angle of 90 and an offset of -45, the particle is
    // turned to -105 degrees.
    emitParams_.rotation3D = engine::Vector3{0, 0, GameUtils::NormalizeAngle(z) - angle + angleOffset};
    if (engine::ParticleSystem* ps = damageIndicatorPS.TryGet()) ps->Emit(emitParams_, 1);
}

VDR_COMPONENT(ScreenDamageIndicator, damageIndicatorPS, damageIndicatorTransform, cameraBaseTransform,
              cameraTransform, pivot, damageColor);

}  // namespace VDR
