/*
 * A mode is supported unless its id is listed; ids are copied at the first query, so fill the list
 * before that.
 */
#include "game/data/SceneData.h"

namespace VDR {

bool SceneData::IsGameModeSupported(std::int32_t gameModeId) const {
    if (!unsupportedGameModes.empty() && unsupportedGameModesDict.empty())
        for (const GameModeData* mode : unsupportedGameModes)
            if (mode) unsupportedGameModesDict.emplace(mode->id, mode->id);
    return !unsupportedGameModesDict.count(gameModeId);
}

}  // namespace VDR
