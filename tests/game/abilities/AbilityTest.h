#pragma once
// Abilities on real characters: a clean world with a floor and the shipped content, characters
// from their templates, and abilities made under a character's abilities root from an item.
#include <gtest/gtest.h>

#include <string>

#include "game/actor/ComponentFinder.h"
#include "game/combat/abilities/Ability.h"
#include "game/data/ItemData.h"
#include "platform/engine/GameObject.h"
#include "tests/game/actor/ActorTest.h"

namespace abilitytest {

using namespace VDR;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

class AbilityTest : public actortest::ActorTest {
protected:
    // An ability of kind A under the actor's abilities root, with `design` applied before it is
    // set up from `item` the way the manager sets it up.
    template <class A, class F>
    static A* MakeAbility(ActorData& actor, const ItemDataAbility& item, F design) {
        ComponentFinder& finder = *actor.components;
        GameObject* go = GameObject::Create("Ability_" + std::to_string(item.itemId));
        go->transform()->SetParent(finder.equipmentRoot.TryGet(), false);
        A* ability = go->AddComponent<A>();
        design(*ability);
        ability->Initialize(item.itemId, finder, &item);
        return ability;
    }
    static ItemDataAbility Item(int id, int damage, float attackSpeed) {
        ItemDataAbility item;
        item.itemType = ItemType::Ability;
        item.itemId = id;
        item.damage = damage;
        item.attackSpeed = attackSpeed;
        return item;
    }
};

}  // namespace abilitytest
