#pragma once
// The one owner of what loot is made of: the four pick-up templates the spawners take their
// pick-ups from (through the object pool), on the shared "GameDataContainer" object, and the drop
// list, the armory items that may drop for the local player. The list is class-wide: it follows
// the class level of the current character, rebuilt when the local player spawns at another level.
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"

namespace VDR {

class ItemData;

class LootManager : public engine::Component {
public:
    static constexpr std::int32_t kLevelWindow = 5;
    static constexpr const char* kTemplateName = "GameDataContainer";

    engine::TemplateRef currencyLootTemplate;
    engine::TemplateRef itemLootTemplate;
    engine::TemplateRef consumableLootTemplate;
    engine::TemplateRef ammoLootTemplate;

    // The live manager, else one in the loaded scenes, else the one on a new copy of the shared
    // data template. None when that template has no manager.
    static LootManager* GetInstance();

    // When the current character's class level differs from the list's, rebuilds the list: every
    // item not marked notUnlockable whose level requirement lies within 5 levels of it, both ends
    // included, in the order of the item types and their lists.
    static void RebuildDropList();
    // One item of the list, each equally likely; none when it is empty. Builds the list first when
    // none was built yet.
    static const ItemData* PickDropItem();

    // The current character's class and its level.
    static std::int32_t CurrentClassId();
    static std::int32_t CurrentClassLevel();

    static std::int32_t DropListLevel() { return dropListLevel; }
    static const std::vector<const ItemData*>& DropItems() { return dropItems; }

    void Awake() override;

private:
    static inline std::vector<const ItemData*> dropCandidates;
    static inline std::vector<const ItemData*> dropItems;
    static inline bool dropListBuilt = false;
    static inline std::int32_t dropListLevel = -1;
    static const bool kResetRegistered;
};

}  // namespace VDR
