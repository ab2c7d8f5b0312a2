#pragma once
// Random colours for a bot's look, by colour item type: a pick from a palette, a pick scaled by a
// random brightness, or a random colour in HSV space. The scene's generator holds the palettes.
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/math/Color.h"

namespace VDR {

class ColorGenerator : public engine::Behaviour {
public:
    std::vector<engine::Color> skinPalette;    // skin and lips (types 16 and 20)
    std::vector<engine::Color> hairPalette;    // hair (type 18)
    std::vector<engine::Color> metalPalette;   // the three metals (types 22 to 24)
    std::vector<engine::Color> fabricPalette;  // leathers and cloths (types 25 to 30)

    // A brightness factor is drawn first for every type. Without a woken generator, or with an
    // empty palette, a palette type gives opaque white.
    static engine::Color GetRandomColor(std::int32_t itemType);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace VDR
