#pragma once
// Colours stored as 0xRRGGBB integers (equipment-set texts, colour screens).
#include <cstdint>

#include "platform/engine/math/Color.h"

namespace VDR {

class ColorUtils {
public:
    ColorUtils() = delete;

    // Channels converted to 8 bits as the engine does (clamped, halves to even); alpha dropped.
    static std::int32_t ColorToPackedRgb(const engine::Color& color) {
        const engine::Color32 c(color);
        return c.r * 65536 + c.g * 256 + c.b;
    }
};

}  // namespace VDR
