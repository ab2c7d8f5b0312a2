#pragma once
// The envelope of the cloud text of all saved sets: {"esArr":[...]}.
#include <utility>
#include <vector>

#include "game/actor/EquipmentSet.h"

namespace VDR {

struct EquipmentSetContainer {
    std::vector<EquipmentSet> esArr;
    EquipmentSetContainer() = default;
    explicit EquipmentSetContainer(std::vector<EquipmentSet> sets) : esArr(std::move(sets)) {}
};

}  // namespace VDR
