#pragma once
// The name and icon of one item type; the armory's slot buttons show its default sprite.
#include <string>

#include "game/core/GameEnums.h"
#include "game/data/GameData.h"

namespace VDR {

class ItemTypeData : public GameData {
public:
    ItemType itemType = ItemType::None;
    std::string defaultSprite;
};

}  // namespace VDR
