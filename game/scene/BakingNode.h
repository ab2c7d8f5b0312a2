#pragma once
// One class's fractional level as the class-level export carries it.
#include <cstdint>

namespace VDR {

struct BakingNode {
    std::int32_t i = 0;  // class id
    float v = 0;         // fractional level
    BakingNode() = default;
    BakingNode(std::int32_t i_, float v_) : i(i_), v(v_) {}
};

}  // namespace VDR
