#pragma once
// Change-flag bytes of the network streams: flag i in bit i.
#include <cstdint>
#include <span>

namespace VDR {

class BitPacking {
public:
    BitPacking() = delete;

    // Exactly eight flags pack into a byte; any other count gives 0.
    static std::uint8_t PackBoolsToByte(std::span<const bool> flags);
    // The index is taken modulo 32.
    static bool IsBitSet(std::int32_t mask, std::int32_t index) {
        return (static_cast<std::uint32_t>(mask) >> (index & 31)) & 1u;
    }
};

}  // namespace VDR
