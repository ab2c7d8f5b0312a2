/*
 * Fills a player character's ability and consumable slots, creates the abilities behind them and
 * ties them to the on-screen buttons. Initialize fits the slot list first, because CreateAbilities
 * writes its entries by index, and rebuilds the ability array only after both creation steps. An
 * owned actor then sends its ammo and cooldowns, while any other copy applies its charge and
 * cooldown states. BindAbilityButtons and OnAbilitySelected later look up the created abilities by
 * item id and pass them to PlayerInput.
 */
#include "game/combat/abilities/ActorAbilitiesManagerPlayer.h"

#include <unordered_set>

#include "game/actor/Actor.h"
#include "game/actor/ActorData.h"
#include "game/actor/ActorNetworkLink.h"
#include "game/actor/EquipmentSet.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/abilities/Ability.h"
#include "game/combat/abilities/AbilityProgressVisualizer.h"
#include "game/core/PlayerInput.h"
#include "game/data/ClassData.h"
#include "game/data/ClassesDataContainer.h"
#include "game/data/ConsumablesContainer.h"
#include "game/data/ItemData.h"
#include "game/data/ItemsStatsContainer.h"
#include "platform/engine/Fields.h"

namespace VDR {

namespace {
// Gives null for an id of 0 or less, for an unknown id and for an item that is not an
// ItemDataAbility, so callers need only one null test to recognise an empty slot.
const ItemDataAbility* FindItem(ItemType type, std::int32_t id) {
    if (id <= 0) return nullptr;
    return dynamic_cast<const ItemDataAbility*>(ItemsStatsContainer::GetItem(type, id));
}
}  // namespace

const ItemDataAbility* ActorAbilitiesManagerPlayer::SlotItem(int slot) const {
    // An index outside the list counts as an empty slot, so callers get null instead of reading
    // past the end.
    if (slot < 0 || slot >= int(abilitiesInSlots.size())) return nullptr;
    return FindItem(ItemType::Ability, abilitiesInSlots[size_t(slot)]);
}

const ItemDataAbility* ActorAbilitiesManagerPlayer::ConsumableItem(int slot) const {
    if (slot < 0 || slot >= int(consumablesInSlots.size())) return nullptr;
    return FindItem(ItemType::Consumable, consumablesInSlots[size_t(slot)]);
}

void ActorAbilitiesManagerPlayer::FitSlots() {
    // The fill reads slots 0 to 2 directly: a design list of another length is held to three.
    abilitiesInSlots.resize(kAbilitySlots, 0);
}

void ActorAbilitiesManagerPlayer::Initialize() {
    if (const ActorData* d = actorData.TryGet(); d && d->IsLocalPlayer())
        AbilityProgressVisualizer::ShowIndicator(false);
    FitSlots();
    CreateAbilities();
    CreateConsumables();
    RebuildAbilityArray();
    ActorData* data = actorData.TryGet();
    ActorNetworkLink* agent = networkAgent.TryGet();
    if (data && data->isMine) {
        if (agent) {
            agent->SendAbilitiesAmmo();
            agent->SendAbilitiesCooldown();
        }
    } else {
        ApplyChargeStates();
        ApplyCooldownStates();
    }
    initialized = true;
}

void ActorAbilitiesManagerPlayer::CreateAbilities() {
    const ActorData* data = actorData.TryGet();
    if (data && data->actorArchetype == ActorArchetype::Player) {
        const EquipmentSet* set = data->equipmentSet.get();
        // Without an equipment set each choice is -1, which FindItem turns into no item, so the
        // slots stay as they are.
        const std::int32_t chosen[kAbilitySlots] = {set ? set->s0 : -1, set ? set->s1 : -1,
                                                    set ? set->s2 : -1};
        for (int i = 0; i < kAbilitySlots; ++i) {
            // A slot that already names a real ability keeps it; the equipment set fills only the
            // others. With slots {8, 0, 0} and a set of 3, 4, 5, the result is {8, 4, 5} if all
            // these ids exist.
            if (SlotItem(i)) continue;
            scratchItem = FindItem(ItemType::Ability, chosen[i]);
            if (scratchItem) abilitiesInSlots[size_t(i)] = scratchItem->itemId;
        }
        // Only slot 0 has a last resort, the class's default skill, so that a player with an empty
        // set still gets an ability. Slots 1 and 2 may stay empty.
        if (!SlotItem(0))
            if (const ClassData* cls = ClassesDataContainer::GetClassData(set ? set->cl : 0))
                if (const ItemDataAbility* def = cls->DefaultSkill_0()) abilitiesInSlots[0] = def->itemId;
    }
    // Runs for other archetypes too, with the slots exactly as designed, since the filling above
    // is for players only.
    for (int i = 0; i < int(abilitiesInSlots.size()); ++i)
        if (const ItemDataAbility* item = SlotItem(i)) AddAbility(item, 1, false);
    AddAbility(FindItem(ItemType::Ability, reviveAbility), 1, false);
    scratchItem = nullptr;
}

void ActorAbilitiesManagerPlayer::CreateConsumables() {
    const ActorData* data = actorData.TryGet();
    if (!data || data->actorArchetype != ActorArchetype::Player) return;
    // The actor's start hands control to this device's player only after this set-up: the
    // character it will hand to counts as player-controlled here already.
    const Actor* actor = data->actor.TryGet();
    // A character controlled by a player, or about to be, takes the stored amounts; other
    // player-archetype characters get one of each consumable.
    if (actor && (actor->isPlayerControlled() || (!actor->IsStarted() && actor->playerControlledOnStart)))
        AddStoredConsumables();
    else
        AddSingleConsumables();
}

void ActorAbilitiesManagerPlayer::AddStoredConsumables() {
    ConsumablesContainer::Init();
    const ActorData* data = actorData.TryGet();
    for (int i = 0; i < int(consumablesInSlots.size()); ++i) {
        scratchItem = ConsumableItem(i);
        if (!scratchItem) continue;
        int count = 1;
        // Stored amounts are read only for the owned actor; a copy of someone else's character
        // starts with a count of 1.
        if (data && data->isMine) {
            count = ConsumablesContainer::LoadConsumableAmount(*scratchItem);
            // A stored amount of 0 or less is raised to 1 and written back, so the store and the
            // ability created below agree on the count.
            if (count < 1) {
                ConsumablesContainer::SetConsumableAmount(*scratchItem, 1);
                count = 1;
            }
        }
        AddAbility(scratchItem, count, false);
    }
    scratchItem = nullptr;
}

void ActorAbilitiesManagerPlayer::AddSingleConsumables() {
    for (int i = 0; i < int(consumablesInSlots.size()); ++i)
        if (const ItemDataAbility* item = ConsumableItem(i)) AddAbility(item, 1, false);
}

void ActorAbilitiesManagerPlayer::BindAbilityButtons() {
    if (!PlayerInput::Present()) return;  // headless: no controls to bind
    for (int i = 0; i < int(abilitiesInSlots.size()); ++i) {
        // Empty slots are assigned as well, using id -1 for the lookup, so a button left over from
        // an earlier binding is overwritten.
        const ItemDataAbility* item = SlotItem(i);
        PlayerInput::AssignAbilityButton(int(ItemType::Ability), GetAbility(item ? item->itemId : -1, false),
                                         i);
    }
    // The loop below skips empty and repeated slots, so without this clearing their buttons would
    // keep what they showed before.
    PlayerInput::ClearConsumableButtons();
    std::unordered_set<std::int32_t> seen;
    for (int i = 0; i < int(consumablesInSlots.size()); ++i) {
        const ItemDataAbility* item = ConsumableItem(i);
        // Only the first slot naming an item gets a button: with slots {12, 12, 30}, buttons 0 and
        // 2 are assigned and button 1 stays clear. The button index remains the slot index, so
        // gaps are not closed up.
        if (!item || !seen.insert(item->itemId).second) continue;
        if (Ability* a = GetAbility(item->itemId, false))
            PlayerInput::AssignAbilityButton(int(ItemType::Consumable), a, i);
    }
}

void ActorAbilitiesManagerPlayer::OnAbilitySelected(int itemType, int itemId, int slotIndex) {
    const bool input = PlayerInput::Present();
    Ability* ability = GetAbility(itemId, false);
    if (itemType == int(ItemType::Ability)) {
        // A slot the selection screen cannot have been opened for changes nothing.
        if (slotIndex < 0 || slotIndex >= kAbilitySlots) return;
        // The chosen ability's present buttons are emptied before the new one is set. Choosing the
        // ability of slot 0 for slot 2 clears button 0 here, and the last line of the method then
        // fills button 2. Reversing that order could wipe the new button when the same slot is
        // chosen again.
        if (input)
            for (int i = 0; i < int(abilitiesInSlots.size()); ++i)
                if (const ItemDataAbility* item = SlotItem(i); item && item->itemId == itemId)
                    PlayerInput::AssignAbilityButton(int(ItemType::Ability), nullptr, i);
        // Without a created ability the slot keeps its old id. The slot list is updated even when
        // no input is present.
        if (ability && ability->itemData) abilitiesInSlots[size_t(slotIndex)] = ability->itemData->itemId;
    }
    if (input) PlayerInput::AssignAbilityButton(itemType, ability, slotIndex);
}

bool ActorAbilitiesManagerPlayer::CanUseAbilities() {
    if (const ActorAnimationManager* anim = animationManager.TryGet(); anim && !anim->CanStartAction())
        return false;
    // Unlike the NPC manager, this one has no stages, so the whole ability array is put forward.
    return CollectUsableAbilities(abilityArray);
}

VDR_DERIVED_COMPONENT(ActorAbilitiesManagerPlayer, ActorAbilitiesManager, abilitiesInSlots, reviveAbility,
                      consumablesInSlots);
// The lower bound of 0 keeps an empty slot a valid design value.
VDR_FIELD_RANGE(ActorAbilitiesManagerPlayer, abilitiesInSlots, 0, 32767);
VDR_FIELD_RANGE(ActorAbilitiesManagerPlayer, reviveAbility, 0, 32767);
VDR_FIELD_RANGE(ActorAbilitiesManagerPlayer, consumablesInSlots, 0, 32767);

}  // namespace VDR
