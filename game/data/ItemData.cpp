/*
 * Turns an item's localization key into display text and its base price into the price the player
 * is asked to pay.
 */
#include "game/data/ItemData.h"

#include <algorithm>
#include <cmath>

#include "game/data/DataServices.h"
#include "game/localization/LocalizationManager.h"
#include "platform/engine/math/Mathf.h"

namespace VDR {

std::optional<std::string> ItemData::TranslatedName() const {
    if (itemLocalisationKey.empty()) return std::nullopt;
    return LocalizationManager::Translate(itemLocalisationKey);
}

std::optional<std::string> ItemData::TranslatedDescription() const {
    if (itemLocalisationKey.empty()) return std::nullopt;
    return LocalizationManager::TranslateDescription(itemLocalisationKey);
}

std::int32_t ItemData::PriceFinal() const {
    float coefficient = DataServices::PriceCoefficient();
    // std::clamp would let NaN through, since every comparison with it is false, so it is replaced
    // first.
    if (std::isnan(coefficient)) coefficient = 1.0f;
    coefficient = std::clamp(coefficient, kMinPriceCoefficient, kMaxPriceCoefficient);
    // A price of 25 at coefficient 0.5 gives 12.5, which becomes 12.
    return engine::Mathf::RoundToInt(static_cast<float>(price) * coefficient);
}

}  // namespace VDR
