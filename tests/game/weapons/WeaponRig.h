#pragma once
// A bare owner (finder, data, weapons manager, network agent) carrying one weapon that fires at
// once when its shot begins, ticked every frame by a small driver, for the fire cycle's timing.
#include <gtest/gtest.h>

#include "tests/support/EngineTest.h"

#include <vector>

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/Weapon.h"
#include "game/data/ItemDataWeapon.h"
#include "game/match/PlayerSpawner.h"
#include "game/network/ActorNetworkAgent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace weapontest {

using namespace VDR;
inline constexpr double kFrame = 0.02;

// Begins and releases each shot at once, recording when.
class InstantWeapon : public Weapon {
public:
    std::vector<float> shots;
    void BeginShot() override {
        shots.push_back(engine::Time::time());
        ConsumeShot();
    }
};

class WeaponDriver : public engine::Component {
public:
    Weapon* weapon = nullptr;
    void Update() override {
        if (weapon) weapon->Tick();
    }
};

struct Rig {
    engine::GameObject* owner = nullptr;
    ComponentFinder* finder = nullptr;
    ActorData* data = nullptr;
    ActorWeaponsManager* manager = nullptr;
    ActorNetworkAgent* agent = nullptr;
    InstantWeapon* weapon = nullptr;
    ItemDataWeapon item;

    // `configure` sets the editor values before set-up.
    template <class F>
    void Build(bool mine, bool localPlayer, float attackSpeed, F configure) {
        owner = engine::GameObject::Create("Owner");
        finder = owner->AddComponent<ComponentFinder>();
        data = owner->AddComponent<ActorData>();
        manager = owner->AddComponent<ActorWeaponsManager>();
        agent = owner->AddComponent<ActorNetworkAgent>();
        finder->actorData = data;
        finder->weaponsManager = manager;
        finder->networkAgent = agent;
        data->isMine = mine;
        if (localPlayer) PlayerSpawner::SetLocalPlayer(data);
        manager->Initialize(*finder);
        agent->Initialize(*finder);
        item.itemId = 7;
        item.itemName = "Test Gun";
        item.damage = 10;
        item.attackSpeed = attackSpeed;
        auto* go = engine::GameObject::Create("Gun");
        weapon = go->AddComponent<InstantWeapon>();
        configure(*weapon);
        weapon->Setup(*finder, &item, WeaponHand::Primary);
        weapon->Mount(true, owner->transform());
        go->AddComponent<WeaponDriver>()->weapon = weapon;
    }

    // Runs `frames` frames with the trigger held as `held` says before each one.
    void Run(int frames, bool held = true) {
        for (int i = 0; i < frames; ++i) {
            weapon->SetTriggerHeld(held);
            engine::Runtime::Step(kFrame);
        }
    }
};

}  // namespace weapontest
