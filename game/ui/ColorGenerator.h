#pragma once
// Minimal form, to be completed by the armory subsystem: random colours by colour item type, from
// the four palettes the scene sets on the generator that registered itself when it woke.
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/math/Color.h"

namespace VDR {

class ColorGenerator : public engine::Behaviour {
public:
    std::vector<engine::Color> palette1;  // skin (types 16 and 20)
    std::vector<engine::Color> palette2;  // hair (type 18)
    std::vector<engine::Color> palette3;  // metal (types 22 to 24)
    std::vector<engine::Color> palette4;  // leather and cloth (types 25 to 30)

    // Draws a brightness factor first, then by type. Without a registered generator (or with an
    // empty palette) a palette type gives white.
    static engine::Color GetRandomColor(std::int32_t itemType);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace VDR
