/*
 * Fills a screen with pooled ability buttons and reports the one clicked. Configure stores the
 * request, OnShown returns the previous buttons to the pool and spawns new ones, and Update ticks
 * their displays. A click raises the ability selected event with the stored request and then hides
 * the screen.
 */
#include "game/ui/armory/UISingleScreenAbilitySelection.h"

#include "game/actor/Actor.h"
#include "game/combat/abilities/Ability.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/core/EventsManager.h"
#include "game/core/ObjectPool.h"
#include "game/data/ItemData.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/match/PlayerSpawner.h"
#include "game/ui/input/ButtonAbility.h"
#include "platform/engine/Fields.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/RectTransform.h"

namespace VDR {

namespace {
// The local character's abilities manager while that character lives; none otherwise.
ActorAbilitiesManager* LiveLocalAbilities() {
    engine::GameObject* local = PlayerSpawner::LocalCharacter();
    if (!local || !local->activeInHierarchy()) return nullptr;
    // A character without an Actor component is not taken for dead; its abilities manager is still
    // returned.
    if (const Actor* actor = local->GetComponent<Actor>(); actor && actor->isDead()) return nullptr;
    return local->GetComponent<ActorAbilitiesManager>();
}
}  // namespace

// The click listeners read these two fields when clicked, not when the buttons are built, so the
// latest request is the one answered.
void UISingleScreenAbilitySelection::Configure(std::int32_t itemType, std::int32_t slot) {
    requestedItemType = static_cast<ItemType>(itemType);
    slotIndex = slot;
}

void UISingleScreenAbilitySelection::OnShown() {
    UISingleScreenBase::OnShown();
    // Recycling comes before clearing, since this list is what still refers to the old buttons. It
    // also precedes the early return, so an opening without a live character shows none of them.
    for (const auto& b : spawnedButtons)
        if (engine::GameObject* go = b.TryGet()) ObjectPool::Recycle(go);
    spawnedButtons.clear();
    abilityButtons.clear();
    ActorAbilitiesManager* manager = LiveLocalAbilities();
    if (!manager || !buttonTemplate) return;
    engine::Transform* parent = buttonContainer.TryGet();
    if (!parent) parent = transform();
    for (const ItemData* item : ItemsStatsContainer::GetItemsOfType(ItemType::Consumable)) {
        if (!dynamic_cast<const ItemDataAbility*>(item)) continue;
        Ability* ability = manager->GetAbility(item->itemId, false);
        if (!ability) continue;
        engine::GameObject* go = ObjectPool::Spawn(PoolTemplate(buttonTemplate), parent);
        if (!go) continue;
        auto* display = go->GetComponent<ButtonAbility>();
        auto* button = go->GetComponent<engine::Button>();
        // A template lacking either component gives no usable button, so the spawned object goes
        // back to the pool before it is listed.
        if (!display || !button) {
            ObjectPool::Recycle(go);
            continue;
        }
        display->SetAbility(ability);
        spawnedButtons.emplace_back(go);
        abilityButtons.emplace_back(display);
        AddListenerToButton(*button, item->itemId);
    }
}

void UISingleScreenAbilitySelection::AddListenerToButton(engine::Button& button, std::int32_t abilityId) {
    engine::Ref<UISingleScreenAbilitySelection> self(this);
    // A pooled button may still carry the listeners of its last use; without this, one click would
    // also announce the earlier ability.
    button.onClick.RemoveAllListeners();
    button.onClick.AddListener([self, abilityId] {
        if (UISingleScreenAbilitySelection* s = self.TryGet())
            EventsManager::RaiseAbilitySelected(s->requestedItemType, abilityId, s->slotIndex);
    });
    // Added after the announcing listener so that the choice is raised before the screen is
    // hidden.
    button.onClick.AddListener([self] {
        if (UISingleScreenAbilitySelection* s = self.TryGet()) s->Hide();
    });
}

void UISingleScreenAbilitySelection::Update() {
    for (const auto& b : abilityButtons)
        if (ButtonAbility* display = b.TryGet()) display->Tick();
}

VDR_DERIVED_COMPONENT(UISingleScreenAbilitySelection, UISingleScreenBase, buttonTemplate, buttonContainer);

}  // namespace VDR
