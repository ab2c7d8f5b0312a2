#pragma once
// Change-flag bytes of the network streams (flag i in bit i) and the saturation of the numbers
// they pack.
#include <cmath>
#include <cstdint>
#include <limits>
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
    // Truncated and clamped into T (NaN: 0), so a wild value cannot wrap on the wire.
    template <class T>
    static T Saturate(double v) {
        if (std::isnan(v)) return 0;
        v = std::trunc(v);
        if (v <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
        if (v >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
        return static_cast<T>(v);
    }
};

}  // namespace VDR
