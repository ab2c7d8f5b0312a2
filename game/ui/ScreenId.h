#pragma once
// Minimal form, to be completed by the UI framework: the full-screen ids (23 values, 0 to 22),
// declared here without their names.
#include <cstdint>

namespace VDR {

enum class ScreenId : std::int32_t;

}  // namespace VDR
