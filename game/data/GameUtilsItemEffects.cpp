// GameUtils' copy of an ability item's effect activators: it reads the item registry, which sits
// above the core, so it is built beside it.
#include <cmath>

#include "game/core/CollectionUtils.h"
#include "game/core/GameUtils.h"
#include "game/data/ActorEffectActivator.h"
#include "game/data/ItemData.h"
#include "game/data/ItemsStatsContainer.h"

namespace VDR {

void GameUtils::ApplyAbilityItemEffects(bool toSelf, int itemId, float value,
                                        std::vector<ActorEffectActivator>* list) {
    if (itemId < 0 || !list) return;
    const auto* item = dynamic_cast<const ItemDataAbility*>(
        ItemsStatsContainer::GetItem(ItemType::Ability, ItemType::Consumable, itemId));
    if (!item) return;
    const std::vector<ActorEffectActivator>& source =
        toSelf ? item->actorEffectActivatorsSelf : item->actorEffectActivators;
    const int count = static_cast<int>(source.size());
    if (static_cast<int>(list->size()) != count) CollectionUtils::ResizeList(*list, count);
    for (int i = 0; i < count; ++i) {
        ActorEffectActivator& entry = (*list)[static_cast<size_t>(i)];
        source[static_cast<size_t>(i)].CopyTo(entry);
        if (!entry.hasEffectData()) continue;
        if (entry.damageToPowerCoeff > 0) entry.effectPower = std::fabs(entry.damageToPowerCoeff * value);
    }
}

}  // namespace VDR
