/*
 * Selects the active difficulty by its position in the list and remembers it on the shared data
 * component. The selection is null until a valid position has been set, so readers must allow for
 * that. A bad position is logged and changes nothing.
 */
#include "game/data/DifficultyDataContainer.h"

#include "game/core/Singleton.h"
#include "game/data/GameDataContainer.h"
#include "platform/engine/system/Debug.h"

namespace VDR {
namespace {
engine::Ref<DifficultyDataContainer>& Kept() {
    return KeptInstance<DifficultyDataContainer>();
}
}  // namespace

DifficultyDataContainer* DifficultyDataContainer::Instance() {
    return GameDataContainer::Find(Kept());
}

void DifficultyDataContainer::SetActiveDifficulty(std::int32_t position) {
    auto* c = Instance();
    if (position < 0 || static_cast<size_t>(position) >= c->difficulties.size()) {
        engine::Debug::LogError("No difficulty at position " + std::to_string(position));
        return;
    }
    c->activeDifficulty_ = c->difficulties[static_cast<size_t>(position)];
}

const DifficultyData* DifficultyDataContainer::ActiveDifficulty() {
    return Instance()->activeDifficulty_;
}

}  // namespace VDR
