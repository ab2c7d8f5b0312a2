#pragma once
// Every game mode, found by id, and the active mode: the mode of the match being played or about
// to be played. The active mode stays set across scene loads until another is set.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "game/data/GameModeData.h"
#include "platform/engine/Component.h"

namespace VDR {

class GameModeDataContainer : public engine::Component {
public:
    const GameModeData* defaultGameModeData = nullptr;
    std::vector<const GameModeData*> gameModes;

    static GameModeDataContainer* Instance();
    // The active mode; with none, the current room's "m" is made active first. The default mode
    // when none could be made active (outside a room, or without "m").
    static const GameModeData* GetActiveGameMode();
    // An id no mode has logs an error and makes the first mode active.
    static void SetActiveGameMode(std::int32_t gameModeId);
    static void SetActiveGameMode(const GameModeData* mode);
    // The mode with the id, else the mode with id 0.
    static const GameModeData* GetGameModeData(std::int32_t gameModeId);

    void BuildIndex();
    void Awake() override;

private:
    const GameModeData* activeGameModeData_ = nullptr;
    std::unordered_map<std::int32_t, const GameModeData*> gameModesById_;
    bool indexBuilt_ = false;
};

}  // namespace VDR
