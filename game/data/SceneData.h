#pragma once
// One playable scene: which engine scene to load, its pictures, where it is offered, its player
// limits, ground surface, whether bots may jump and which modes it cannot host.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/core/GameEnums.h"
#include "game/data/GameData.h"
#include "game/data/GameModeData.h"
#include "platform/engine/math/Vector2.h"

namespace VDR {

class SceneData : public GameData {
public:
    std::string sceneFileName;
    std::string sceneSprite;
    bool multiplayer = false;
    bool singleplayer = false;
    std::string minimapSprite;
    float minimapScale = 1.0f;
    engine::Vector2 minimapOffset{0, 0};
    SurfaceType surfaceType = static_cast<SurfaceType>(2);
    std::int32_t maxPlayersSingleplayer = 12;
    std::int32_t maxPlayersMultiplayer = 8;
    bool aiCanJump = false;
    std::vector<const GameModeData*> unsupportedGameModes;

    bool IsGameModeSupported(std::int32_t gameModeId) const;
    size_t unsupportedMapSize() const { return unsupportedGameModesDict.size(); }

private:
    // Built on first use from unsupportedGameModes.
    mutable std::unordered_map<std::int32_t, std::int32_t> unsupportedGameModesDict;
};

}  // namespace VDR
