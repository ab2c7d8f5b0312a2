#include "game/scene/VisualEffectBase.h"

#include "game/core/ObjectPool.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace VDR {

void VisualEffectBase::Update() {
    elapsed += engine::Time::deltaTime();
    if (elapsed < delay + lifeTime) return;
    elapsed = 0;
    switch (endAction) {
        case VisualEffectEndAction::Recycle:
            ObjectPool::Recycle(gameObject());
            break;
        case VisualEffectEndAction::Disable:
            gameObject()->SetActive(false);
            break;
        default:
            engine::Destroy(gameObject());
            break;
    }
}

VDR_COMPONENT(VisualEffectBase, delay, lifeTime, fadeTime, endAction);

}  // namespace VDR
