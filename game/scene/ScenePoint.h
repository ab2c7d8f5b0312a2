#pragma once
// Minimal form, to be completed by the scene-dressing subsystem: a scene marker by actor type and
// team (a king's place is type 4), with the capture area a domination point writes into it.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace engine {
class Collider;
}

namespace VDR {

class ScenePoint : public engine::Behaviour {
public:
    std::int32_t actorType = 0;
    std::int32_t teamId = 0;
    engine::Ref<engine::Transform> scenePointTransform;  // its place; its own object's when unset
    engine::Ref<engine::Collider> scenePointArea;

    engine::Transform* Place() {
        if (engine::Transform* t = scenePointTransform.TryGet()) return t;
        return transform();
    }
};

}  // namespace VDR
