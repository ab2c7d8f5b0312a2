#include "game/loot/LootItem.h"

#include <exception>

#include "game/data/ItemData.h"
#include "game/data/ItemsUnlocksContainer.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

void LootItem::Activate() {
    Loot::Activate();
    item = nullptr;
}

void LootItem::Collect() {
    if (!item) return;
    try {
        ItemsUnlocksContainer::UnlockItem(item->itemType, item->itemId);
    } catch (const std::exception& e) {
        // An item without an unlock table must not stop the frame; the pick-up is spent all the same.
        engine::Debug::LogAlways(engine::LogType::Error,
                                 "loot item " + std::to_string(item->itemId) + " of type " +
                                     std::to_string(static_cast<int>(item->itemType)) +
                                     " cannot be unlocked: " + e.what());
    }
}

VDR_DERIVED_COMPONENT(LootItem, Loot);

}  // namespace VDR
