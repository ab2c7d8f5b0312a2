#pragma once
// A potion bottle model: the potion ability and the consumable pick-up tint its liquid with the
// potion record's bottle colour, on the renderer's own material so no other bottle changes.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Color.h"

namespace engine {
class Renderer;
}

namespace VDR {

class PotionColorAssigner : public engine::Component {
public:
    engine::Ref<engine::Transform> handleCorrector;  // read by the consumable pick-up
    engine::Ref<engine::Renderer> potionRenderer;
    engine::Color assignedColor = engine::Color::white;  // the last colour given

    void AssignColor(const engine::Color& color);
};

}  // namespace VDR
