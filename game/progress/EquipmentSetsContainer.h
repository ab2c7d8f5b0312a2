#pragma once
// Minimal form, to be completed by the equipment-set subsystem: the local player's current set.
#include "game/progress/EquipmentSet.h"
#include "platform/engine/Runtime.h"

namespace VDR {

class EquipmentSetsContainer {
public:
    static EquipmentSet& GetCurrentSet() { return Current(); }

private:
    static EquipmentSet& Current() {
        static EquipmentSet current;
        return current;
    }
    static inline const bool kResetRegistered = engine::Runtime::OnReset([] { Current() = EquipmentSet(); });
};

}  // namespace VDR
