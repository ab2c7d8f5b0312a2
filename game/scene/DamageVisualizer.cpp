#include "game/scene/DamageVisualizer.h"

#include "game/core/ObjectPoolExtensions.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace VDR {

void DamageVisualizer::ShowDamage(bool /*attackerIsLocal*/, int actorId, const engine::Vector3& position,
                                  bool visible, float amount, float displayFactor, DamageType type) {
    DamageVisualizer* v = Instance();
    if (!v || !visible) return;
    ++v->numbersShown;
    v->lastActorId = actorId;
    v->lastAmount = amount;
    v->lastDisplayFactor = displayFactor;
    v->lastDamageType = type;
    v->ShowNumber(position, actorId, amount, displayFactor, type);
}

void DamageVisualizer::ShowNumber(const engine::Vector3& point, int actorId, float amount, float sizeFactor,
                                  DamageType type) {
    const DamageNumberHooks& h = numberHooks;
    if (!h.computePlacement || !h.liveCount || !h.show) return;
    const DamageNumberPlacement placement = h.computePlacement(point, type);
    const float now = engine::Time::time();
    for (int i = 0, n = h.liveCount(); i < n; ++i) {
        if (h.ownerId(i) != actorId || h.damageType(i) != type) continue;
        // A number shown this very frame takes the hit wherever it is.
        if (h.startTime(i) >= now || h.isNear(h.screenPosition(i), placement.screenPoint)) {
            h.addValue(i, amount, sizeFactor);
            return;
        }
    }
    if (!damageNumberTemplate) return;
    const PoolTemplate numbers(damageNumberTemplate);
    ObjectPoolExtensions::CreatePool(numbers);  // once; spent numbers go back to it
    engine::GameObject* copy = ObjectPoolExtensions::Spawn(numbers, engine::Vector3{kOffScreenX, 0, 0});
    if (copy && !h.show(copy, actorId, point, amount, sizeFactor, type, placement))
        ObjectPoolExtensions::Recycle(copy);
}

VDR_COMPONENT(DamageVisualizer, damageNumberTemplate);

}  // namespace VDR
