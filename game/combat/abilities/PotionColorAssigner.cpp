/*
 * Stores the given colour even when there is no renderer or material, and otherwise also writes it
 * to the material's `_Color` property.
 */
#include "game/combat/abilities/PotionColorAssigner.h"

#include "platform/engine/Fields.h"
#include "platform/engine/render/Renderer.h"

namespace VDR {

void PotionColorAssigner::AssignColor(const engine::Color& color) {
    assignedColor = color;
    if (engine::Renderer* r = potionRenderer.TryGet())
        if (auto material = r->material()) material->SetColor("_Color", color);
}

VDR_COMPONENT(PotionColorAssigner, handleCorrector, potionRenderer);

}  // namespace VDR
