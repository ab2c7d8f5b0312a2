#pragma once
// Minimal form, to be completed by the loot subsystem: the table of droppable items, which follows
// the class level of the character the player plays.
#include <cstdint>
#include <vector>

#include "platform/engine/Runtime.h"

namespace VDR {

class ItemData;

class LootManager {
public:
    static constexpr std::int32_t kLevelWindow = 5;

    // When the current set's class level differs from the last one used, rebuilds the table: every
    // item whose level requirement lies within 5 levels of it, both ends included.
    static void RefreshLevelItems();

    static std::int32_t TableLevel() { return level_; }
    static const std::vector<const ItemData*>& LevelItems() { return items_; }

private:
    static inline std::int32_t level_ = -1;
    static inline std::vector<const ItemData*> items_;
    static inline const bool kResetRegistered = engine::Runtime::OnReset([] {
        level_ = -1;
        items_.clear();
    });
};

}  // namespace VDR
