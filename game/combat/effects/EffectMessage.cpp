#include "game/combat/effects/EffectMessage.h"

#include <cmath>
#include <limits>

namespace VDR::EffectMessage {

std::int16_t Pack(float value) {
    // The product is taken in float, as the sender's own value x 10 is: 2.3 arrives as 23.
    const float scaled = value * 10.0f;
    if (std::isnan(scaled)) return 0;
    if (scaled >= static_cast<float>(std::numeric_limits<std::int16_t>::max()))
        return std::numeric_limits<std::int16_t>::max();
    if (scaled <= static_cast<float>(std::numeric_limits<std::int16_t>::min()))
        return std::numeric_limits<std::int16_t>::min();
    return static_cast<std::int16_t>(std::trunc(scaled));
}

float Unpack(std::int16_t packed) {
    return static_cast<float>(packed) / 10.0f;
}

float UnpackTime(std::int16_t packed) {
    return packed < 0 ? 0.0f : Unpack(packed);
}

}  // namespace VDR::EffectMessage
