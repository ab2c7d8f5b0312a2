#include "game/loot/LootConsumable.h"

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/abilities/Ability.h"
#include "game/combat/abilities/AbilityPotion.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/core/GameConstants.h"
#include "game/data/ConsumablesContainer.h"
#include "game/data/ItemData.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"

namespace VDR {

void LootConsumable::Setup(const ItemDataAbility& item) {
    consumable = &item;
    const auto* potion = dynamic_cast<const ItemDataAbilityPotion*>(&item);
    if (!potion || potion->bottleTemplate.empty()) return;
    DropBottle();
    auto t = engine::Resources::Load(potion->bottleTemplate);
    engine::GameObject* go = t ? engine::Instantiate(*t, transform()) : nullptr;
    if (!go) return;
    bottle = go;
    colorAssigner = AbilityPotion::TintBottle(*go, potion->bottleColor);
    if (engine::Transform* handle = AbilityPotion::BottleHandle(*go)) {
        handle->SetLocalScale({2, 2, 2});
        handle->SetLocalPosition(engine::Vector3::zero);
        handle->SetLocalRotation(engine::Quaternion::identity);
    }
}

void LootConsumable::Activate() {
    Loot::Activate();
    // Nothing of the last life carries over: a pick-up launched without a potion stays empty.
    DropBottle();
    consumable = nullptr;
}

void LootConsumable::OnDeactivated() {
    DropBottle();
}

void LootConsumable::DropBottle() {
    // Hidden at once and gone at the end of the frame, so a reuse in the same frame shows one
    // bottle; a bottle already destroyed is simply forgotten.
    if (engine::GameObject* go = bottle.TryGet()) {
        go->SetActive(false);
        engine::Destroy(go);
    }
    bottle.Reset();
    colorAssigner.Reset();
}

bool LootConsumable::CanCollect(ActorData& /*actor*/) {
    return consumable &&
           ConsumablesContainer::GetConsumableAmount(*consumable) < GameConstants::MAX_CONSUMABLES;
}

void LootConsumable::Collect() {
    if (!consumable) return;
    // The stock may have filled during the flight: a unit beyond the most a player holds is lost.
    if (ConsumablesContainer::GetConsumableAmount(*consumable) >= GameConstants::MAX_CONSUMABLES) return;
    ConsumablesContainer::AddConsumableAmount(*consumable, 1);
    const ActorData* local = LocalPlayer();
    const ComponentFinder* finder = local ? local->components.TryGet() : nullptr;
    ActorAbilitiesManager* abilities = finder ? finder->abilitiesManager.TryGet() : nullptr;
    if (!abilities) return;
    if (Ability* ability = abilities->GetAbility(consumable->itemId, false))
        ability->SetCharges(ability->charges + 1);
}

VDR_DERIVED_COMPONENT(LootConsumable, Loot);

}  // namespace VDR
