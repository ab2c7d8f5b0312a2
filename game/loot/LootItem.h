#pragma once
// The pick-up of an armory item, unlocked on hand-over with its notice.
#include "game/loot/Loot.h"

namespace VDR {

class ItemData;

class LootItem : public Loot {
public:
    const ItemData* item = nullptr;

    void Activate() override;
    void Collect() override;
};

}  // namespace VDR
