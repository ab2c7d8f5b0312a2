#pragma once
// A character's footprint kind: the scene's particle packs hold one footprint emitter per kind.
#include <cstdint>
#include <string>

#include "platform/engine/FieldList.h"

namespace VDR {

struct FootStepData {
    std::string name;  // the asset: packs match on it
    std::int32_t id = 0;

    bool operator==(const FootStepData& o) const { return name == o.name; }
};
VDR_STRUCT(FootStepData, name, id);

}  // namespace VDR
