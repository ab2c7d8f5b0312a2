#pragma once
// The player's ten saved characters, one scrambled JSON text per slot in stored preferences, and
// the selected slot. Every edit of the selected set is stored at once; the cloud text of all sets
// is exported on demand and taken back once per installation.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/actor/EquipmentSet.h"
#include "game/core/GameConstants.h"
#include "game/progress/EquipmentSetContainer.h"
#include "platform/engine/Component.h"
#include "platform/engine/math/Color.h"

namespace VDR {

class EquipmentSetsContainer : public engine::Behaviour {
public:
    static constexpr std::int32_t kSlots = GameConstants::EQUIPMENT_SETS_AMOUNT_MAX;
    static constexpr std::string_view setKey = "zq";
    static constexpr std::string_view activeSetKey = "activeEquipmentSet";
    static constexpr std::string_view restoredFlagKey = "equipmentSetDataRestored";

    std::array<EquipmentSet, kSlots> sets;
    std::array<std::string, kSlots> storedTexts;
    std::int32_t selectedIndex = 0;
    EquipmentSet* currentSet = nullptr;
    bool initialised = false;
    std::string lastExportText;

    static EquipmentSetsContainer* Instance();
    void Awake() override;
    void Initialise();

    // A new set read from the slot's stored text (slot 0's for an index outside the table),
    // uninitialised; changing it stores nothing.
    static EquipmentSet GetSet(std::int32_t index);
    static EquipmentSet GetCurrentSetCopy();
    static EquipmentSet& GetCurrentSet();
    // The table entry itself; entry 0 for an index outside the table.
    static EquipmentSet& GetSetByIndex(std::int32_t index);
    static std::int32_t GetSelectedIndex();
    static void SelectSet(std::int32_t index);
    static void CreateCharacter(bool male, std::int32_t classId);
    static void SetItem(ItemSlot slot, std::int32_t id);
    static void SetColour(ItemSlot slot, const engine::Color& colour);
    static std::string ExportSets();

    void SetStats(std::int32_t str, std::int32_t vit, std::int32_t dex, std::int32_t inl);
    void ResetStats();
    std::int32_t GetLastCreatedIndex() const;
    // Once per installation. False, changing no set, for a cloud text that does not read; a set
    // or field failing the check every stored set passes is named and left out.
    bool ImportSets(std::string_view text);

    void SaveSet(std::int32_t index);
    void LoadSet(std::int32_t index, std::int32_t unlocked);
    EquipmentSet ParseStoredSet(std::int32_t index);
    EquipmentSet& GetTableSet(std::int32_t index);
    std::int32_t GetUnlockedCount() const { return kSlots; }

    static std::string SlotKey(std::int32_t index) { return std::string(setKey) + std::to_string(index); }

private:
    // The slot's set from its stored text; none when it does not unscramble or parse.
    std::optional<EquipmentSet> ReadStored(std::int32_t index, std::string_view scrambled, bool log);
    void StoreText(std::int32_t index, EquipmentSet& set);
};

}  // namespace VDR
