#pragma once
// The armory's rich texts: one line per property, a translated label, a separator and a value,
// coloured and spaced with the named styles of the text style sheet. One reusable buffer; the
// builders are not re-entrant.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/data/ItemData.h"
#include "game/localization/LocalizationData.h"
#include "platform/engine/Component.h"

namespace VDR {

// What the texts read of an equipment set; the progress code's set provides these totals.
struct EquipmentSetTotals {
    std::int32_t cl = 0;
    float staminaMax = 0, manaMax = 0, healthMax = 0;
    float weightTotal = 0, weightTotalMax = 0;
    float dps_0 = 0, dps_1 = 0;
    std::int32_t defencePhysicalTotal = 0;
    std::int32_t defenceArcaneTotal = 0, defenceFireTotal = 0, defenceFrostTotal = 0;
    std::int32_t defenceNatureTotal = 0, defenceHolyTotal = 0, defenceShadowTotal = 0;
};

class ItemsPropsNamesManager : public engine::Component {
public:
    // Label records, assigned on the data object.
    const LocalizationData *levelLabel = nullptr, *levelRequirementLabel = nullptr, *priceLabel = nullptr,
                           *weightLabel = nullptr, *healthMaxLabel = nullptr, *staminaMaxLabel = nullptr,
                           *manaMaxLabel = nullptr, *damageSet1Label = nullptr, *damageSet2Label = nullptr,
                           *strengthBonusLabel = nullptr, *vitalityBonusLabel = nullptr,
                           *dexterityBonusLabel = nullptr, *intelligenceBonusLabel = nullptr,
                           *damageLabel = nullptr, *attackSpeedLabel = nullptr, *staminaPriceLabel = nullptr,
                           *manaPriceLabel = nullptr, *defencePhysicalLabel = nullptr,
                           *resistancesHeaderLabel = nullptr, *defenceArcaneLabel = nullptr,
                           *defenceFireLabel = nullptr, *defenceFrostLabel = nullptr,
                           *defenceNatureLabel = nullptr, *defenceHolyLabel = nullptr,
                           *defenceShadowLabel = nullptr, *weightTotalLabel = nullptr,
                           *emptySlotLabel = nullptr;

    struct LabelField {
        std::string_view name;
        const LocalizationData* ItemsPropsNamesManager::*member;
    };
    static const LabelField kLabels[27];

    static constexpr std::string_view labelSeparator = ": ";
    static constexpr std::string_view lineBreak = "\n";
    static constexpr std::string_view titleStyle = "<style=\"Title\">";
    static constexpr std::string_view nameEpicStyle = "<style=\"NameEpic\">";
    static constexpr std::string_view nameRareStyle = "<style=\"NameRare\">";
    static constexpr std::string_view nameLegendaryStyle = "<style=\"NameLegendary\">";
    static constexpr std::string_view propertyWhiteStyle = "<style=\"PropertyWhite\">";
    static constexpr std::string_view propertyBlueStyle = "<style=\"PropertyBlue\">";
    static constexpr std::string_view propertyGreenStyle = "<style=\"PropertyGreen\">";
    static constexpr std::string_view propertyRedStyle = "<style=\"PropertyRed\">";
    static constexpr std::string_view descriptionStyle = "<style=\"Description\">";
    static constexpr std::string_view spaceStyle = "<style=\"Space\">";
    static constexpr std::string_view underlineOpen = "<u>";
    static constexpr std::string_view underlineClose = "</u>";
    static constexpr std::string_view styleClose = "</style>";
    static constexpr std::string_view diffOpenPositive = " (+";
    static constexpr std::string_view diffOpen = " (";
    static constexpr std::string_view diffClose = ")";

    static ItemsPropsNamesManager* Instance();

    std::string BuildItemTitle(const ItemData& item);
    std::string BuildAbilityTitle(const ItemData& item);
    std::string BuildClassTitle(const EquipmentSetTotals& set);
    std::string BuildTitleValueText(const LocalizationData* label, float value);
    // equippedItem may be absent: the text is then not compared.
    std::string BuildItemDescription(const EquipmentSetTotals& set, const ItemData* equippedItem,
                                     const ItemData& item);
    std::string BuildAbilityDescription(const EquipmentSetTotals& set, const ItemDataAbility& ability);
    std::string BuildSetDamageWeightText(const EquipmentSetTotals& set);
    std::string BuildSetStatsText(const EquipmentSetTotals& set);
    std::string BuildSetDefenceText(const EquipmentSetTotals& set);

    // Line writers, shared by the builders. A negative value is shown with a plus sign (healing)
    // only where asked, which is for damage.
    bool AppendPropertyLine(std::string_view label, std::string_view style, std::string_view colour,
                            float value, bool negativeAsPlus = false);
    bool AppendComparedLine(std::string_view label, std::string_view style, std::string_view colour,
                            bool higherIsBetter, float oldValue, float newValue);
    void AppendCapacityLine(std::string_view label, std::string_view style, std::string_view valueText,
                            float capacity, float load);
    std::int32_t AppendTextBlock(const std::optional<std::string>& text, std::string_view style,
                                 bool underline);
    void AppendSpaceLine();
    // The shared buffer the writers append to, and emptying it (its capacity stays).
    const std::string& buffer() const { return textBuilder_; }
    void ClearBuffer() { textBuilder_.clear(); }

    // The general numeric form: up to seven significant digits, the culture's decimal mark.
    static std::string FormatNumber(float value);
    // Exact halves to the even neighbour.
    static float RoundToTenth(float value);
    static float RoundToHundredth(float value);

    void Awake() override;

private:
    static std::string Label(const LocalizationData* record);
    void Begin() { ClearBuffer(); }
    void Append(std::string_view s) { textBuilder_.append(s); }
    std::string Title(std::string_view style, const std::optional<std::string>& name);
    void PriceAndLevelLines(const EquipmentSetTotals& set, const ItemData& item);
    void CapacityLine(const EquipmentSetTotals& set);

    std::string textBuilder_;
};

}  // namespace VDR
