/*
 * Each enabling starts a new wait of `lifetime` seconds in a coroutine, which then hands the
 * object to the pool instead of destroying it.
 */
#include "game/combat/bullets/RecycleAfterLifetime.h"

#include "game/core/ObjectPoolExtensions.h"
#include "platform/engine/Fields.h"

namespace VDR {

void RecycleAfterLifetime::OnEnable() {
    StartCoroutine(RecycleLater());
}

engine::Coroutine RecycleAfterLifetime::RecycleLater() {
    co_await engine::WaitForSeconds{lifetime};
    ObjectPoolExtensions::Recycle(gameObject());
}

VDR_COMPONENT(RecycleAfterLifetime, lifetime);
VDR_FIELD_RANGE(RecycleAfterLifetime, lifetime, 0, 3600);

}  // namespace VDR
