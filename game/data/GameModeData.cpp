/*
 * Works out the score that wins a match from the mode's settings and the number of players.
 */
#include "game/data/GameModeData.h"

#include <algorithm>
#include <limits>

namespace VDR {

std::int16_t GameModeData::GetMaxScore(std::int32_t players) const {
    if (maxScoreType != MaxScoreType::PerPlayer) return maxScore;
    // Multiplied in 64 bits so the product itself can't overflow: 12 players at 3000 give 36000,
    // which is held to 32767.
    const std::int64_t score = static_cast<std::int64_t>(players) * maxScore;
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(score, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}

}  // namespace VDR
