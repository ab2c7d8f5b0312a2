/*
 * Initialize resolves the item to its potion data and loads the bottle template, Activate brings a
 * pooled bottle into the left hand, Fire adds the item's effects, and Reset undoes what Activate
 * did. The steps depend on each other only loosely: each tests what it needs and leaves out its
 * own part when the potion data, the bottle, the hand or a manager is missing. The bottle is
 * spawned and recycled with the same template, so it goes back to the pool it came from.
 */
#include "game/combat/abilities/AbilityPotion.h"

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/abilities/PotionColorAssigner.h"
#include "game/combat/effects/ActorEffectsManager.h"
#include "game/combat/effects/EffectsDataContainer.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/core/ObjectPool.h"
#include "game/data/ItemData.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Resources.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

void AbilityPotion::Initialize(int id, ComponentFinder& finder, const ItemDataAbility* item) {
    Ability::Initialize(id, finder, item);
    potionItem = dynamic_cast<const ItemDataAbilityPotion*>(item);
    // The base set-up has run by now, so the ability stays usable; with potionItem null, Activate
    // shows no bottle and Fire adds no effects.
    if (!potionItem) {
        engine::Debug::LogAlways(
            engine::LogType::Error,
            (item ? item->itemName + " (" + std::to_string(item->itemId) + ")" : std::string("no item")) +
                " is not an ItemDataAbilityPotion!");
        return;
    }
    if (!potionItem->bottleTemplate.empty()) {
        if (auto t = engine::Resources::Load(potionItem->bottleTemplate))
            bottleTemplate_ = engine::TemplateRef(t);
    }
    if (bottleTemplate_) ObjectPool::CreatePool(PoolTemplate(bottleTemplate_), 0);
}

void AbilityPotion::Activate() {
    Ability::Activate();
    // Done before the early return below, so a drink without a bottle hides the weapons too. Reset
    // shows them again without asking about a bottle.
    if (ActorWeaponsManager* weapons = weaponsManager.TryGet()) weapons->SetWeaponsVisible(false);
    ComponentFinder* finder = componentFinder.TryGet();
    engine::Transform* hand = finder ? finder->leftHand.TryGet() : nullptr;
    // Headless actors and items without a bottle have no hand or bottle: the drink runs unseen.
    if (!potionItem || !bottleTemplate_ || !hand) return;
    // A bottle still held from an earlier Activate is used again, so two starts without a Reset
    // between them spawn one bottle.
    if (!bottle.TryGet()) {
        engine::GameObject* go = ObjectPool::Spawn(PoolTemplate(bottleTemplate_), transform());
        if (!go) return;
        bottle = go;
        TintBottle(*go, potionItem->bottleColor);
    }
    engine::GameObject* go = bottle.TryGet();
    go->SetActive(true);
    go->transform()->SetParent(hand, false);
    // The local pose is cleared after the parenting, so the bottle sits at the hand's origin
    // whatever pose it came with.
    go->transform()->SetLocalPosition(engine::Vector3::zero);
    go->transform()->SetLocalRotation(engine::Quaternion::identity);
}

engine::Component* AbilityPotion::TintBottle(engine::GameObject& bottle, const engine::Color& color) {
    auto* colour = bottle.GetComponent<PotionColorAssigner>();
    if (colour) colour->AssignColor(color);
    return colour;
}

engine::Transform* AbilityPotion::BottleHandle(engine::GameObject& bottle) {
    const auto* colour = bottle.GetComponent<PotionColorAssigner>();
    return colour ? colour->handleCorrector.TryGet() : nullptr;
}

void AbilityPotion::BeginAction() {
    Ability::BeginAction();
    if (ActorAnimationManager* anim = animationManager.TryGet())
        anim->EnterAction(false, true, ActionIkPolicy::Off, true, potionActionIndex, true);
}

void AbilityPotion::Fire() {
    Ability::Fire();
    ActorData* data = actorData.TryGet();
    ActorEffectsManager* effects = data ? data->effectsManager.TryGet() : nullptr;
    if (!potionItem || !effects) return;
    for (const ActorEffectActivator& activator : potionItem->actorEffectActivators) {
        if (!activator.hasEffectData()) continue;
        // A synced effect reaches copies from the drinker's own client; adding it there too
        // would run it twice.
        if (!data->isMine) {
            // On a copy, an effect without a record is left out as well, because nothing then
            // tells whether it is synced.
            const EffectsDataContainer::Record record =
                EffectsDataContainer::GetEffectData(activator.actorEffectData);
            if (!record || record->NetworkSync()) continue;
        }
        effects->AddEffect(data->actorId, data->playerId, data->teamId, activator);
    }
}

void AbilityPotion::Reset() {
    Ability::Reset();
    if (ActorWeaponsManager* weapons = weaponsManager.TryGet()) weapons->SetWeaponsVisible(true);
    ReturnBottle();
}

void AbilityPotion::ReturnBottle() {
    // The reference is cleared afterwards, so a second Reset recycles nothing and the next
    // Activate spawns afresh.
    if (engine::GameObject* go = bottle.TryGet()) ObjectPool::Recycle(go, PoolTemplate(bottleTemplate_));
    bottle = nullptr;
}

VDR_DERIVED_COMPONENT(AbilityPotion, Ability, potionActionIndex);
VDR_FIELD_RANGE(AbilityPotion, potionActionIndex, 0, 9999);

}  // namespace VDR
