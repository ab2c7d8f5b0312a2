/*
 * Finds game modes by id and keeps the active one in a single component that the static calls
 * reach through Instance(). The index is built once, by Awake or the first Instance() call, so
 * gameModes has to be filled before either runs. Reading the active mode can also set it, from the
 * current room.
 */
#include "game/data/GameModeDataContainer.h"

#include <string>

#include "game/core/Singleton.h"
#include "game/data/DataServices.h"
#include "game/data/GameDataContainer.h"
#include "platform/engine/system/Debug.h"

namespace VDR {
namespace {
engine::Ref<GameModeDataContainer>& Kept() {
    return KeptInstance<GameModeDataContainer>();
}
}  // namespace

void GameModeDataContainer::Awake() {
    Kept() = this;
    BuildIndex();
}

GameModeDataContainer* GameModeDataContainer::Instance() {
    auto* c = GameDataContainer::Find(Kept());
    c->BuildIndex();
    return c;
}

void GameModeDataContainer::BuildIndex() {
    if (indexBuilt_) return;
    // emplace keeps the first of two modes with the same id. Modes added to the list after this
    // pass are not found by id.
    for (const GameModeData* m : gameModes) gameModesById_.emplace(m->id, m);
    indexBuilt_ = true;
}

void GameModeDataContainer::SetActiveGameMode(std::int32_t gameModeId) {
    auto* c = Instance();
    if (auto it = c->gameModesById_.find(gameModeId); it != c->gameModesById_.end()) {
        c->activeGameModeData_ = it->second;
        return;
    }
    engine::Debug::LogError("No game mode data exists with id " + std::to_string(gameModeId) + " " +
                            std::to_string(c->gameModesById_.size()));
    // Falls back to the first mode in the list, not to defaultGameModeData. With an empty list the
    // active mode becomes null, so GetActiveGameMode asks the room again on its next call.
    c->activeGameModeData_ = c->gameModes.empty() ? nullptr : c->gameModes.front();
}

void GameModeDataContainer::SetActiveGameMode(const GameModeData* mode) {
    Instance()->activeGameModeData_ = mode;
}

const GameModeData* GameModeDataContainer::GetActiveGameMode() {
    auto* c = Instance();
    if (!c->activeGameModeData_)
        if (auto roomMode = DataServices::RoomGameModeId()) SetActiveGameMode(*roomMode);
    return c->activeGameModeData_ ? c->activeGameModeData_ : c->defaultGameModeData;
}

const GameModeData* GameModeDataContainer::GetGameModeData(std::int32_t gameModeId) {
    auto* c = Instance();
    if (auto it = c->gameModesById_.find(gameModeId); it != c->gameModesById_.end()) return it->second;
    // This fallback logs nothing, and the result is null when no mode has id 0 either.
    auto zero = c->gameModesById_.find(0);
    return zero == c->gameModesById_.end() ? nullptr : zero->second;
}

}  // namespace VDR
