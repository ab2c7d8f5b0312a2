#pragma once
// What the armory's screen, lists, switches and skill tree share: the views, panels and
// action-button groups of the screen, an item's availability for the shown character, and the
// small look-ups they all make.
#include <cstdint>
#include <memory>
#include <string>

#include "game/core/GameEnums.h"
#include "game/data/ItemsPropsNamesManager.h"
#include "platform/engine/Records.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace VDR {

class EquipmentSet;

// How far a selection frame reaches beyond the cell it marks: its line hugs the cell, so a cell at
// the edge of a clipped list keeps its whole frame.
inline constexpr float kSelectionFrameMargin = 6;

// Moves `frame` onto `cell`, drawn over the cell's images, reaching kSelectionFrameMargin beyond
// each of its edges; `keepWorld` keeps the frame's world position while it moves.
void FrameAround(engine::RectTransform& frame, engine::Transform& cell, bool keepWorld);

// A slot button stores one in the scene, so the numbers are fixed.
enum class ArmoryView : std::int32_t { Character = 0, Items = 1, Skills = 2 };
enum class ArmoryPanel : std::int32_t { None = 0, Equipment = 1, Appearance = 2, Skills = 3 };
enum class ArmoryButtonMode : std::int32_t { CreateCharacter, Character, ItemActions, None };

// An item's or skill's availability for the shown character.
enum class ItemState : std::int32_t {
    None = 0,
    Unlocked = 1,           // owned or learned: unlock value 2 or more
    Purchasable = 2,        // not owned, requirements met
    LevelLocked = 3,        // the class level is below the item's level requirement
    RequirementLocked = 4,  // a prerequisite skill is not learned
    InOtherSlot = 5,        // the skill is in another skill slot
};

// A record of the design data named by a scene. The menu scene may be the first thing that
// names one (a tool or a test loads it straight away), so reading the field reads the design
// data first (DataRecordField.h); a missing record still fails the load, naming file and field.
template <class T>
class DataRecordRef : public engine::RecordRef<T> {
public:
    using engine::RecordRef<T>::RecordRef;
};

namespace armory {

// Unlock values of 2 and above mean owned.
inline constexpr std::int32_t kOwned = 2;

// The unlock value of an item (0 when the table has no entry).
std::int32_t UnlockValue(ItemType type, std::int32_t itemId);
// The cached level of the class of the container's current set (0 when it has none).
std::int32_t CurrentClassLevel();
std::int32_t ClassLevel(std::int32_t classId);
// What the item texts read of a set.
EquipmentSetTotals Totals(const EquipmentSet& set);

}  // namespace armory
}  // namespace VDR
