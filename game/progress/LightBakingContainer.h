#pragma once
// The class-level export of the cloud record: one node per class in class-table order.
#include <vector>

#include "game/scene/BakingNode.h"

namespace VDR {

struct LightBakingContainer {
    std::vector<BakingNode> d;
};

}  // namespace VDR
