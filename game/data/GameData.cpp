/*
 * Gives a record's translated texts by asking its shared localization record, or no value when
 * none is set.
 */
#include "game/data/GameData.h"

#include "game/localization/LocalizationData.h"

namespace VDR {

std::optional<std::string> GameData::TranslatedName() const {
    if (!localizationData) return std::nullopt;
    return localizationData->TranslatedName();
}

std::optional<std::string> GameData::TranslatedDescription() const {
    if (!localizationData) return std::nullopt;
    return localizationData->TranslatedDescription();
}

}  // namespace VDR
