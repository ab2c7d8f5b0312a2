#pragma once
// The pick-up of an amount of currency, paid into the wallet with its notice.
#include "game/loot/Loot.h"

namespace VDR {

class LootCur : public Loot {
public:
    int amount = 0;

    void Activate() override;
    void Collect() override;
};

}  // namespace VDR
