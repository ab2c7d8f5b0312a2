/*
 * Turns the stamina coefficient group into a GameConstants multiplier. Groups of 3 and above share
 * the default branch, so a group of 7 gives the wizard price instead of an error.
 */
#include "game/data/ClassData.h"

#include "game/core/GameConstants.h"

namespace VDR {

float ClassData::ActionsStaminaPriceMultiplier() const {
    switch (actionsStaminaPriceCoeffGroup) {
        case 0:
            return GameConstants::STAMINA_ACTION_PRICE_MULTIPLIER_ARCHER;
        case 1:
            return GameConstants::STAMINA_ACTION_PRICE_MULTIPLIER_MELEE;
        case 2:
            return GameConstants::STAMINA_ACTION_PRICE_MULTIPLIER_ROGUE;
        default:
            return GameConstants::STAMINA_ACTION_PRICE_MULTIPLIER_WIZARD;
    }
}

}  // namespace VDR
