/*
 * Packs flags lowest bit first: with only flags 0 and 2 set, the byte is 5.
 */
#include "game/core/BitPacking.h"

namespace VDR {

std::uint8_t BitPacking::PackBoolsToByte(std::span<const bool> flags) {
    if (flags.size() != 8) return 0;
    std::uint8_t b = 0;
    for (size_t i = 0; i < 8; ++i)
        if (flags[i]) b = static_cast<std::uint8_t>(b | (1u << i));
    return b;
}

}  // namespace VDR
