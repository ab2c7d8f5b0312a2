/*
 * Builds the armory's styled text: titles, item and ability descriptions, and the totals of an
 * equipment set. A builder calls Begin(), has the line writers append to the shared textBuilder_,
 * and returns a copy of it, so one builder must not be called in the middle of another. The
 * property and compared line writers report whether they wrote anything, which the item
 * description uses to leave out empty sections. Labels come from localization records that must be
 * assigned before any text is built, and colours depend on the set's totals and the player's
 * wallet and level.
 */
#include "game/data/ItemsPropsNamesManager.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "game/core/Singleton.h"
#include "game/data/ClassesDataContainer.h"
#include "game/data/DataServices.h"
#include "game/data/GameDataContainer.h"
#include "game/localization/LanguageHelper.h"
#include "platform/engine/math/Mathf.h"

namespace VDR {
namespace {
engine::Ref<ItemsPropsNamesManager>& Kept() {
    return KeptInstance<ItemsPropsNamesManager>();
}
}  // namespace

// The entry's text is the field's own name, so renaming a field also renames its entry.
#define VDR_LABEL(f) \
    { #f, &ItemsPropsNamesManager::f }
// The size is fixed: one entry more does not compile, while one fewer leaves an empty entry at the
// end unless the size is lowered too.
const ItemsPropsNamesManager::LabelField ItemsPropsNamesManager::kLabels[27] = {
    VDR_LABEL(levelLabel),
    VDR_LABEL(levelRequirementLabel),
    VDR_LABEL(priceLabel),
    VDR_LABEL(weightLabel),
    VDR_LABEL(healthMaxLabel),
    VDR_LABEL(staminaMaxLabel),
    VDR_LABEL(manaMaxLabel),
    VDR_LABEL(damageSet1Label),
    VDR_LABEL(damageSet2Label),
    VDR_LABEL(strengthBonusLabel),
    VDR_LABEL(vitalityBonusLabel),
    VDR_LABEL(dexterityBonusLabel),
    VDR_LABEL(intelligenceBonusLabel),
    VDR_LABEL(damageLabel),
    VDR_LABEL(attackSpeedLabel),
    VDR_LABEL(staminaPriceLabel),
    VDR_LABEL(manaPriceLabel),
    VDR_LABEL(defencePhysicalLabel),
    VDR_LABEL(resistancesHeaderLabel),
    VDR_LABEL(defenceArcaneLabel),
    VDR_LABEL(defenceFireLabel),
    VDR_LABEL(defenceFrostLabel),
    VDR_LABEL(defenceNatureLabel),
    VDR_LABEL(defenceHolyLabel),
    VDR_LABEL(defenceShadowLabel),
    VDR_LABEL(weightTotalLabel),
    VDR_LABEL(emptySlotLabel),
};
#undef VDR_LABEL

void ItemsPropsNamesManager::Awake() {
    Kept() = this;
}

ItemsPropsNamesManager* ItemsPropsNamesManager::Instance() {
    return GameDataContainer::Find(Kept());
}

std::string ItemsPropsNamesManager::Label(const LocalizationData* record) {
    // An unassigned record throws, but a record without a translation gives an empty label, and a
    // property line using it is still written.
    if (!record) throw std::logic_error("ItemsPropsNamesManager: a label record is not assigned");
    return record->TranslatedName().value_or("");
}

std::string ItemsPropsNamesManager::FormatNumber(float value) {
    char buf[32];
    // Gives at most seven significant digits without trailing zeros: 12.5 stays 12.5, while
    // 12345678 becomes 1.234568e+07, shown with a capital E after the loop below.
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    std::string s(buf);
    const char mark = LanguageHelper::CultureDecimalMark();
    for (char& c : s) {
        // With a comma as the culture's mark, 12.5 is shown as 12,5.
        if (c == '.') c = mark;
        if (c == 'e') c = 'E';
    }
    return s;
}

float ItemsPropsNamesManager::RoundToTenth(float value) {
    // 12.34 becomes 123.4, then 123, then 12.3.
    return engine::Mathf::Round(value * 10.0f) / 10.0f;
}
float ItemsPropsNamesManager::RoundToHundredth(float value) {
    return engine::Mathf::Round(value * 100.0f) / 100.0f;
}

// ---- line writers ----

bool ItemsPropsNamesManager::AppendPropertyLine(std::string_view label, std::string_view style,
                                                std::string_view colour, float value, bool negativeAsPlus) {
    // A value of zero gets no line, and the false result tells the caller so.
    if (engine::Mathf::Approximately(value, 0.0f)) return false;
    Append(style);
    Append(label);
    Append(labelSeparator);
    if (!colour.empty()) Append(colour);
    // Lets a negative amount read as a gain: -20 is shown as +20. The sign does not affect the
    // colour, which the caller picks.
    if (value < 0 && negativeAsPlus) {
        Append("+");
        Append(FormatNumber(-value));
    } else {
        Append(FormatNumber(value));
    }
    if (!colour.empty()) Append(styleClose);
    Append(styleClose);
    Append(lineBreak);
    return true;
}

bool ItemsPropsNamesManager::AppendComparedLine(std::string_view label, std::string_view style,
                                                std::string_view colour, bool higherIsBetter, float oldValue,
                                                float newValue) {
    // The row is dropped only when neither side is positive. Going from 15 to 0 still shows 0 with
    // a difference of -15, whereas two negative values show nothing, unlike in AppendPropertyLine.
    if (oldValue <= 0 && newValue <= 0) return false;
    // Differences that round to zero get no bracket: 1.004 against 1 counts as equal.
    const float diff = RoundToHundredth(newValue - oldValue);
    Append(style);
    Append(label);
    Append(labelSeparator);
    if (!colour.empty()) Append(colour);
    Append(FormatNumber(newValue));
    if (!colour.empty()) Append(styleClose);
    Append(styleClose);
    // The sign picks the bracket and higherIsBetter picks the colour, so a weight going from 10 to
    // 8 shows -2 in green. The minus of a drop is written by FormatNumber.
    if (diff > 0) {
        Append(higherIsBetter ? propertyGreenStyle : propertyRedStyle);
        Append(diffOpenPositive);
        Append(FormatNumber(diff));
        Append(diffClose);
        Append(styleClose);
    } else if (diff < 0) {
        Append(higherIsBetter ? propertyRedStyle : propertyGreenStyle);
        Append(diffOpen);
        Append(FormatNumber(diff));
        Append(diffClose);
        Append(styleClose);
    }
    Append(lineBreak);
    return true;
}

void ItemsPropsNamesManager::AppendCapacityLine(std::string_view label, std::string_view style,
                                                std::string_view valueText, float capacity, float load) {
    // Rounding before the test forgives a tiny overload: 50.04 carried against a capacity of 50
    // leaves -0.04, which rounds to zero and stays green.
    const float margin = RoundToTenth(capacity - load);
    Append(style);
    Append(label);
    Append(labelSeparator);
    Append(styleClose);
    Append(margin >= 0 ? propertyGreenStyle : propertyRedStyle);
    Append(valueText);
    Append(styleClose);
    Append(lineBreak);
}

std::int32_t ItemsPropsNamesManager::AppendTextBlock(const std::optional<std::string>& text,
                                                     std::string_view style, bool underline) {
    // Returning 0 for missing text means a caller that cuts the block off again removes nothing.
    if (!text || text->empty()) return 0;
    const size_t before = textBuilder_.size();
    if (underline) Append(underlineOpen);
    Append(style);
    Append(*text);
    Append(styleClose);
    if (underline) Append(underlineClose);
    Append(lineBreak);
    // Counts the style marks and the line break as well as the text, so the caller can remove
    // exactly this block.
    return static_cast<std::int32_t>(textBuilder_.size() - before);
}

void ItemsPropsNamesManager::AppendSpaceLine() {
    Append(spaceStyle);
    // The break sits inside the style, so spaceStyle applies to the gap itself.
    Append(lineBreak);
    Append(styleClose);
}

// ---- titles ----

std::string ItemsPropsNamesManager::Title(std::string_view style, const std::optional<std::string>& name) {
    Begin();
    Append(style);
    // A missing name still gives a styled line, only an empty one.
    Append(name.value_or(""));
    Append(styleClose);
    Append(lineBreak);
    return textBuilder_;
}

std::string ItemsPropsNamesManager::BuildItemTitle(const ItemData& item) {
    return Title(nameEpicStyle, item.TranslatedName());
}

std::string ItemsPropsNamesManager::BuildAbilityTitle(const ItemData& item) {
    return Title(nameRareStyle, item.TranslatedName());
}

std::string ItemsPropsNamesManager::BuildClassTitle(const EquipmentSetTotals& set) {
    const std::string level = Label(levelLabel);
    Begin();
    Append(nameLegendaryStyle);
    // The class of the set must have a record, because the result is used directly.
    Append(ClassesDataContainer::GetClassData(set.cl)->TranslatedName().value_or(""));
    Append(", ");
    Append(level);
    Append(" ");
    // One is added for display: a result of 4 is shown as level 5.
    Append(std::to_string(DataServices::ClassLevelForXp(set.cl) + 1));
    Append(styleClose);
    Append(lineBreak);
    return textBuilder_;
}

std::string ItemsPropsNamesManager::BuildTitleValueText(const LocalizationData* label, float value) {
    // The label is fetched before the text is begun, so an unassigned one throws with the buffer
    // untouched.
    const std::string text = Label(label);
    Begin();
    Append(titleStyle);
    Append(text);
    Append(labelSeparator);
    // Unlike a property line, a title shows its value even when it is zero.
    Append(FormatNumber(value));
    Append(styleClose);
    Append(lineBreak);
    return textBuilder_;
}

// ---- descriptions ----

void ItemsPropsNamesManager::PriceAndLevelLines(const EquipmentSetTotals& set, const ItemData& item) {
    const std::int32_t price = item.PriceFinal();
    // Turns red only when the price exceeds the balance; an exact match stays white. A final price
    // of 0 gives no price line.
    AppendPropertyLine(Label(priceLabel), propertyWhiteStyle,
                       price > DataServices::WalletBalance() ? propertyRedStyle : propertyWhiteStyle,
                       static_cast<float>(price));
    // Requirements and level indexes are compared as they are and shown one higher: requirement 4
    // reads as 5 and is red for a class at index 3. Because of the added one, requirement 0 still
    // gets a line, showing 1.
    AppendPropertyLine(
        Label(levelRequirementLabel), propertyWhiteStyle,
        item.levelRequirement > DataServices::ClassLevelIndex(set.cl) ? propertyRedStyle : propertyWhiteStyle,
        static_cast<float>(item.levelRequirement + 1));
}

std::string ItemsPropsNamesManager::BuildItemDescription(const EquipmentSetTotals& set,
                                                         const ItemData* equipped, const ItemData& item) {
    Begin();
    // Red marks an item whose single use costs more than the set's full stamina; the mana colour
    // below follows the same rule.
    const std::string_view staminaColour =
        item.staminaPrice > set.staminaMax ? propertyRedStyle : propertyWhiteStyle;
    const std::string_view manaColour = item.manaPrice > set.manaMax ? propertyRedStyle : propertyWhiteStyle;
    // One row: compared with the equipped item when there is one, else the item's own value.
    const auto row = [&](const LocalizationData* label, std::string_view style, std::string_view colour,
                         bool higherIsBetter, auto field, bool negativeAsPlus = false) {
        // field is a pointer to a member, so the same row code reads integer and float stats, and
        // takes the same stat from both items.
        const float value = static_cast<float>(item.*field);
        // Label() runs before the writer tests the value, so an unassigned label throws even for a
        // row that would be left out. When comparing, negativeAsPlus has no effect.
        if (equipped)
            return AppendComparedLine(Label(label), style, colour, higherIsBetter,
                                      static_cast<float>(equipped->*field), value);
        return AppendPropertyLine(Label(label), style, colour, value, negativeAsPlus);
    };
    row(damageLabel, propertyWhiteStyle, "", true, &ItemData::damage, true);
    row(attackSpeedLabel, propertyWhiteStyle, "", true, &ItemData::attackSpeed);
    row(staminaPriceLabel, propertyWhiteStyle, staminaColour, false, &ItemData::staminaPrice);
    row(manaPriceLabel, propertyWhiteStyle, manaColour, false, &ItemData::manaPrice);
    row(defencePhysicalLabel, propertyWhiteStyle, "", true, &ItemData::defencePhysical);
    AppendSpaceLine();
    // Written before it is known whether any resistance row will follow; the length is kept so the
    // header can be taken back.
    const std::int32_t header = AppendTextBlock(Label(resistancesHeaderLabel), propertyWhiteStyle, true);
    bool anyResistance = false;
    // The |= form calls row every time. A short-circuiting || would stop writing rows after the
    // first one that succeeded.
    anyResistance |= row(defenceArcaneLabel, propertyWhiteStyle, "", true, &ItemData::defenceArcane);
    anyResistance |= row(defenceFireLabel, propertyWhiteStyle, "", true, &ItemData::defenceFire);
    anyResistance |= row(defenceFrostLabel, propertyWhiteStyle, "", true, &ItemData::defenceFrost);
    anyResistance |= row(defenceNatureLabel, propertyWhiteStyle, "", true, &ItemData::defenceNature);
    anyResistance |= row(defenceHolyLabel, propertyWhiteStyle, "", true, &ItemData::defenceHoly);
    anyResistance |= row(defenceShadowLabel, propertyWhiteStyle, "", true, &ItemData::defenceShadow);
    // With no row written, the header is still the last thing in the buffer, so cutting its length
    // removes it alone. The space line before it stays.
    if (anyResistance)
        AppendSpaceLine();
    else
        textBuilder_.resize(textBuilder_.size() - static_cast<size_t>(header));
    // The bonuses have no header to take back, so only the gap after them depends on whether a row
    // was written.
    bool anyBonus = false;
    anyBonus |= row(strengthBonusLabel, propertyBlueStyle, "", true, &ItemData::strengthBonus);
    anyBonus |= row(vitalityBonusLabel, propertyBlueStyle, "", true, &ItemData::vitalityBonus);
    anyBonus |= row(dexterityBonusLabel, propertyBlueStyle, "", true, &ItemData::dexterityBonus);
    anyBonus |= row(intelligenceBonusLabel, propertyBlueStyle, "", true, &ItemData::intelligenceBonus);
    if (anyBonus) AppendSpaceLine();
    // A lighter item is the better one.
    row(weightLabel, propertyWhiteStyle, "", false, &ItemData::weight);
    AppendSpaceLine();
    PriceAndLevelLines(set, item);
    return textBuilder_;
}

std::string ItemsPropsNamesManager::BuildAbilityDescription(const EquipmentSetTotals& set,
                                                            const ItemDataAbility& ability) {
    Begin();
    // Damage below zero is shown as a green plus, so -30 reads as +30. Zero damage gets no line.
    AppendPropertyLine(Label(damageLabel), propertyWhiteStyle,
                       ability.damage > 0 ? propertyWhiteStyle : propertyGreenStyle,
                       static_cast<float>(ability.damage), true);
    AppendPropertyLine(Label(attackSpeedLabel), propertyWhiteStyle, "", ability.attackSpeed);
    AppendPropertyLine(Label(staminaPriceLabel), propertyWhiteStyle,
                       ability.staminaPrice > set.staminaMax ? propertyRedStyle : propertyWhiteStyle,
                       ability.staminaPrice);
    AppendPropertyLine(Label(manaPriceLabel), propertyWhiteStyle,
                       ability.manaPrice > set.manaMax ? propertyRedStyle : propertyWhiteStyle,
                       ability.manaPrice);
    AppendSpaceLine();
    // The gap is added only after a description that was really written, so a missing one does not
    // leave two gaps in a row.
    if (AppendTextBlock(ability.TranslatedDescription(), descriptionStyle, false) > 0) AppendSpaceLine();
    PriceAndLevelLines(set, ability);
    return textBuilder_;
}

void ItemsPropsNamesManager::CapacityLine(const EquipmentSetTotals& set) {
    // The text shows the totals without rounding to tenths, while the colour follows the rounded
    // margin, so 50.04 / 50 can appear in green.
    AppendCapacityLine(Label(weightTotalLabel), propertyWhiteStyle,
                       FormatNumber(set.weightTotal) + " / " + FormatNumber(set.weightTotalMax),
                       set.weightTotalMax, set.weightTotal);
}

std::string ItemsPropsNamesManager::BuildSetDamageWeightText(const EquipmentSetTotals& set) {
    Begin();
    // The first weapon set's damage is the one the set keeps current.
    AppendPropertyLine(Label(damageSet1Label), propertyWhiteStyle, "", RoundToTenth(set.dps_0));
    CapacityLine(set);
    return textBuilder_;
}

std::string ItemsPropsNamesManager::BuildSetStatsText(const EquipmentSetTotals& set) {
    Begin();
    // Rounding comes before the zero test, so a damage of 0.04 becomes 0 and its line is left out.
    // The second set's line follows the same rule.
    AppendPropertyLine(Label(damageSet1Label), propertyWhiteStyle, "", RoundToTenth(set.dps_0));
    AppendPropertyLine(Label(damageSet2Label), propertyWhiteStyle, "", RoundToTenth(set.dps_1));
    AppendSpaceLine();
    AppendPropertyLine(Label(healthMaxLabel), propertyWhiteStyle, "", set.healthMax);
    AppendPropertyLine(Label(staminaMaxLabel), propertyWhiteStyle, "", set.staminaMax);
    AppendPropertyLine(Label(manaMaxLabel), propertyWhiteStyle, "", set.manaMax);
    AppendSpaceLine();
    CapacityLine(set);
    return textBuilder_;
}

std::string ItemsPropsNamesManager::BuildSetDefenceText(const EquipmentSetTotals& set) {
    Begin();
    AppendPropertyLine(Label(defencePhysicalLabel), propertyWhiteStyle, "",
                       static_cast<float>(set.defencePhysicalTotal));
    AppendSpaceLine();
    // This header stays even when every resistance is zero and no row follows, unlike in
    // BuildItemDescription.
    AppendTextBlock(Label(resistancesHeaderLabel), propertyWhiteStyle, true);
    // Same order as the resistance rows of an item description, so the two texts can be read side
    // by side; keep them in step.
    const std::pair<const LocalizationData*, std::int32_t> rows[] = {
        {defenceArcaneLabel, set.defenceArcaneTotal}, {defenceFireLabel, set.defenceFireTotal},
        {defenceFrostLabel, set.defenceFrostTotal},   {defenceNatureLabel, set.defenceNatureTotal},
        {defenceHolyLabel, set.defenceHolyTotal},     {defenceShadowLabel, set.defenceShadowTotal},
    };
    // Totals of zero are skipped by the line writer, while negative ones are shown with their
    // minus.
    for (const auto& [label, value] : rows)
        AppendPropertyLine(Label(label), propertyWhiteStyle, "", static_cast<float>(value));
    return textBuilder_;
}

}  // namespace VDR
