#pragma once
// Controls divide by sizes read from the screen and the layout; a size of zero (a window not yet
// laid out, a collapsed rect) would publish infinities, so such a write is skipped.

namespace VDR {

inline constexpr float kMinDivisor = 1e-4f;

// out = numerator / divisor when the divisor is above kMinDivisor; otherwise out is left alone.
inline bool DivideIfSized(float numerator, float divisor, float& out) {
    if (!(divisor > kMinDivisor)) return false;
    out = numerator / divisor;
    return true;
}

}  // namespace VDR
