/*
 * Joins the update loop when enabled and leaves it when disabled, counting frame time in between.
 */
#include "game/scene/ObjectLifeTimer.h"

#include "game/core/MatchCamera.h"
#include "game/core/ObjectPoolExtensions.h"
#include "game/core/UpdateManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"

namespace VDR {

void ObjectLifeTimer::OnEnable() {
    // A recycled object comes back with its old count, so each activation starts from 0.
    elapsed = 0;
    if (cameraShakeData.shakeIntensity > 0) MatchCamera::AddShake(transform()->position(), &cameraShakeData);
    UpdateManager::RegisterUpdate(this);
}

void ObjectLifeTimer::OnDisable() {
    UpdateManager::UnregisterUpdate(this);
}

void ObjectLifeTimer::Tick() {
    elapsed += engine::Time::deltaTime();
    // Strictly greater: with a lifeTime of 2 and frames of 0.5, the fourth tick reaches 2 and the
    // fifth recycles.
    if (elapsed > lifeTime) ObjectPoolExtensions::Recycle(gameObject());
}

}  // namespace VDR

namespace VDR {

VDR_COMPONENT(ObjectLifeTimer, lifeTime, cameraShakeData);
VDR_FIELD_RANGE(ObjectLifeTimer, lifeTime, 0, 3600);

}  // namespace VDR
