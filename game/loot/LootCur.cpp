#include "game/loot/LootCur.h"

#include "game/core/ServiceHooks.h"
#include "platform/engine/Fields.h"

namespace VDR {

void LootCur::Activate() {
    Loot::Activate();
    amount = 0;
}

void LootCur::Collect() {
    // The wallet shows kind 3 for a gain of 1 or more, kind 2 otherwise.
    if (ServiceHooks::addCurrency) ServiceHooks::addCurrency(amount, true);
}

VDR_DERIVED_COMPONENT(LootCur, Loot);

}  // namespace VDR
