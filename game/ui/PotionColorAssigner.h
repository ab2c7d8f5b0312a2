#pragma once
// Minimal form, to be completed with the armory's customization: a potion bottle that takes the
// colour of its potion on its renderer's own material.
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
    engine::Ref<engine::Transform> handleCorrector;
    engine::Ref<engine::Renderer> potionRenderer;
    engine::Color assignedColor = engine::Color::white;

    void AssignColor(const engine::Color& color);
};

}  // namespace VDR
