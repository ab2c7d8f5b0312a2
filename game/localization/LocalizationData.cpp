/*
 * Answers a record's name and description through the localization manager and caches each answer
 * in the record.
 */
#include "game/localization/LocalizationData.h"

#include "game/localization/LocalizationManager.h"

namespace VDR {
namespace {
template <class Lookup>
std::optional<std::string> KeptOrAsk(std::optional<std::string>& kept, Lookup ask) {
    // An empty kept text does not count as an answer, so a missing or empty translation is asked
    // for again on each call until a non-empty one arrives.
    if (kept && !kept->empty()) return kept;
    kept = ask();
    return kept;
}
}  // namespace

std::optional<std::string> LocalizationData::TranslatedName() const {
    return KeptOrAsk(translatedName, [&] { return LocalizationManager::Translate(key); });
}

std::optional<std::string> LocalizationData::TranslatedDescription() const {
    return KeptOrAsk(translatedDescription, [&] { return LocalizationManager::TranslateDescription(key); });
}

void LocalizationData::ClearKeptTexts() const {
    translatedName.reset();
    translatedDescription.reset();
}

}  // namespace VDR
