#pragma once
// Abilities given straight to a character's manager from items made here, without a template:
// a base Ability on a child object, set up and listed the way the manager lists what it creates.
#include <deque>
#include <string>

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/abilities/Ability.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/data/ItemData.h"
#include "platform/engine/GameObject.h"

namespace abilitytest {

struct AbilityKit {
    std::deque<VDR::ItemDataAbility> items;  // the abilities keep pointers to them

    VDR::ItemDataAbility& Item(int itemId, VDR::AbilityType type = VDR::AbilityType::Attack,
                               float attackSpeed = 0) {
        VDR::ItemDataAbility& item = items.emplace_back();
        item.itemType = VDR::ItemType::Ability;
        item.itemId = itemId;
        item.abilityType = static_cast<int>(type);
        item.attackSpeed = attackSpeed;
        item.infiniteAmaunt = true;
        return item;
    }
    // A ready-to-set-up ability for the item on the character (not yet ticked ready).
    template <class A = VDR::Ability>
    static VDR::Ability& Give(VDR::ActorData& actor, const VDR::ItemDataAbility& item, int minCharges = 1) {
        VDR::ActorAbilitiesManager& m = *actor.components->abilitiesManager;
        if (VDR::Ability* had = m.GetAbility(item.itemId, false)) return *had;  // made from its template
        engine::GameObject* go = engine::GameObject::Create("Ability_" + std::to_string(item.itemId));
        go->transform()->SetParent(m.transform(), false);
        VDR::Ability* a = go->AddComponent<A>();
        m.AdoptAbility(*a, item, minCharges, true);
        return *a;
    }
    VDR::Ability& Give(VDR::ActorData& actor, int itemId, VDR::AbilityType type = VDR::AbilityType::Attack,
                       float attackSpeed = 0) {
        return Give(actor, Item(itemId, type, attackSpeed));
    }
};

}  // namespace abilitytest
